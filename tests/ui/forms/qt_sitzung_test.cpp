// The selection program on the Qt runtime (offscreen) with scripted dialogs: the windows
// follow the session, a bar moved on the screen reaches the program, and the end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <cstdlib>
#include <filesystem>

#include "tests/support/qt_programmsitzung.hpp"

namespace {

namespace fs = std::filesystem;
namespace vf = vemora::forms;

struct QtSitzung : testing::Test, vemora::test::QtProgrammsitzung {
    fs::path ordner = fs::temp_directory_path() /
                      ("vemora_qt_sitzung_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                       std::to_string(::getpid()));

    QtSitzung() {
        fs::create_directories(ordner);
        ::setenv("XDG_CONFIG_HOME", ordner.c_str(), 1);
        starte();
    }
    ~QtSitzung() override {
        programm.reset();
        fs::remove_all(ordner);
    }
};

TEST_F(QtSitzung, WelcomeToMainWindowOnTheScreenAndEnd) {
    auto& p = *programm;
    ASSERT_NE(runtime->window(p.logo), nullptr);
    EXPECT_TRUE(runtime->window(p.logo)->isVisible());
    EXPECT_FALSE(p.start.isLoaded());

    tue([&] { p.logo.befehl2.userClick(); });
    tue([&] { p.logo.kaltemitt[6].userClick(); });
    tue([&] { p.logo.weiter.userClick(); });
    ASSERT_NE(runtime->window(p.f), nullptr);
    EXPECT_TRUE(runtime->window(p.f)->isVisible());
    EXPECT_TRUE(dialoge.messages.empty());

    // Pointing at the fields on the screen opens their groups: the tc field at its label
    // " tc =" (over the fixed text), the capacity field, the to field beside its display.
    auto* flaeche = runtime->window(p.f)->findChild<vf::SurfaceWidget*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(flaeche, nullptr);
    auto zeige = [&](double x, double y) {
        QMouseEvent bewegung(QEvent::MouseMove, QPointF(x / 15, y / 15), QPointF(x / 15, y / 15), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
        QCoreApplication::sendEvent(flaeche, &bewegung);
        QCoreApplication::processEvents();
    };
    zeige(5700, 1400);
    EXPECT_TRUE(p.f.q10.props().visible);
    zeige(1100, 4500);
    EXPECT_TRUE(p.f.t0.props().visible);
    EXPECT_FALSE(p.f.q10.props().visible);
    zeige(4400, 3250);
    EXPECT_TRUE(p.f.dTh.props().visible);
    zeige(700, 150);
    EXPECT_TRUE(p.f.dTu.props().visible);
    EXPECT_FALSE(p.f.dTh.props().visible);
    zeige(2800, 180);
    EXPECT_TRUE(p.f.tc.props().visible);
    EXPECT_FALSE(p.f.t0.props().visible);
    EXPECT_EQ(p.f.befehl1.props().left, 4020);

    // The tc bar: moved by the user, shown in its display.
    auto* balken = qobject_cast<QScrollBar*>(runtime->window(p.f)->widgetOf(p.f.tc));
    ASSERT_NE(balken, nullptr);
    EXPECT_TRUE(balken->isVisible());
    balken->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCoreApplication::processEvents();
    ASSERT_EQ(std::abs(p.f.tc.value() - 80), 1);
    EXPECT_EQ(p.f.textTc.props().text, p.f.tc.value() == 81 ? "40,5" : "39,5");

    // A picture of the main window with its diagram.
    const std::string bild = (ordner / "f.png").string();
    ASSERT_TRUE(vf::saveFormPng(*runtime, p.f, bild));
    QImage gelesen(QString::fromStdString(bild));
    EXPECT_EQ(gelesen.width(), 9555 / 15);

    // Closing the window, answered "Yes": the settings are written and the program ends.
    dialoge.answers.push_back(vf::msgbox::yes);
    tue([&] { p.f.userClose(); });
    EXPECT_TRUE(app.ended());
    EXPECT_TRUE(fs::exists(ordner / "Vemora" / "prot.pro"));
}

}  // namespace
