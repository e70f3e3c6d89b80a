// The selection program on the Qt runtime (offscreen) with scripted dialogs: the windows
// follow the session, a bar moved on the screen reaches the program, and the end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QImage>
#include <QScrollBar>
#include <cstdlib>
#include <filesystem>

#include "platform/forms/qt/runtime.hpp"
#include "ui/forms/programm.hpp"

namespace {

namespace fs = std::filesystem;
namespace vf = vemora::forms;

struct QtSitzung : testing::Test {
    fs::path ordner = fs::temp_directory_path() /
                      ("vemora_qt_sitzung_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                       std::to_string(::getpid()));
    vf::Application app;
    std::unique_ptr<vf::QtRuntime> runtime;
    vf::ScriptedDialogs dialoge;
    std::unique_ptr<vemora::Auswahlprogramm> programm;

    QtSitzung() {
        fs::create_directories(ordner);
        ::setenv("XDG_CONFIG_HOME", ordner.c_str(), 1);
        app.setPath(VEMORA_BIN_DIR);
        runtime = std::make_unique<vf::QtRuntime>(app);
        app.setDialogs(&dialoge);
        programm = std::make_unique<vemora::Auswahlprogramm>(app);
        programm->starte();
    }
    ~QtSitzung() override { fs::remove_all(ordner); }
    void tue(const std::function<void()>& aktion) {
        app.handle(aktion);
        QCoreApplication::processEvents();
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

    // The tc bar on the screen: opened by pointing, moved by the user, shown in its display.
    tue([&] { p.f.option2.userMouseMove(0, 0, 10, 10); });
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
