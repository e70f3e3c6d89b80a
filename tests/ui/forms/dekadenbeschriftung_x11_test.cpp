// The caption " 10  1   0,1" over the three digit bars of the required capacity, as the X
// server shows it: the user points at the capacity field on an X server of the test's own
// (Xvfb, the pointer moved through XTest by xdotool), and the caption's pixels are read back
// from the screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/forms/qt/image_surface.hpp"
#include "tests/support/eigener_xserver.hpp"
#include "tests/support/qt_programmsitzung.hpp"
#include "ui/forms/programm.hpp"

namespace {

namespace vf = vemora::forms;
using namespace std::chrono_literals;

// A column range of the window, in pixels: [links, rechts).
struct Spalten {
    int links, rechts;
    bool ueberlappt(const Spalten& s) const { return links < s.rechts && s.links < rechts; }
};

Spalten spaltenVon(const vf::Control& c) {
    return {int(c.props().left / 15 + 0.5), int((c.props().left + c.props().width) / 15 + 0.5)};
}

class Dekadenbeschriftung : public testing::TestWithParam<bool>, public vemora::test::QtProgrammsitzung {
protected:
    static inline vemora::test::EigenerServer* server = nullptr;
    static void SetUpTestSuite() { server = new vemora::test::EigenerServer("1024x768x24"); }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }

    void SetUp() override {
        if (server->name.empty()) GTEST_SKIP() << "Xvfb could not start";
        ::setenv("DISPLAY", server->name.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        ASSERT_TRUE(zeigeAuf({0, 0})) << "xdotool failed";
        starte();
    }

    // Moves the real pointer to a point of the screen.
    static bool zeigeAuf(QPoint p) {
        const std::string befehl = "xdotool mousemove " + std::to_string(p.x()) + " " + std::to_string(p.y());
        return std::system(befehl.c_str()) == 0;
    }
    // Lets the program handle what the X server sends until `bedingung` holds or the time is up.
    static bool warteBis(const std::function<bool()>& bedingung, std::chrono::milliseconds zeit = 3s) {
        const auto ende = std::chrono::steady_clock::now() + zeit;
        while (!bedingung()) {
            if (std::chrono::steady_clock::now() > ende) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(10);
        }
        return true;
    }
    static void ruhe() {
        warteBis([] { return false; }, 300ms);
    }
    // The client area of the main window, on which its controls lie.
    QWidget* flaeche() { return runtime->window(programm->f)->widgetOf(programm->f.q10)->parentWidget(); }
    // The pixels of a rectangle of the main window's client area (in pixels), as the X server
    // holds them.
    QImage bildschirm(const QRect& r) {
        const QPoint o = flaeche()->mapToGlobal(r.topLeft());
        return flaeche()->screen()->grabWindow(0, o.x(), o.y(), r.width(), r.height()).toImage().convertToFormat(QImage::Format_RGB32);
    }
};

// Pointing at the capacity field shows the digit bars with their caption: all three groups of
// digits, each over its bar, on one line and with nothing cut at the label's edge.
TEST_P(Dekadenbeschriftung, WholeCaptionShowsOverTheThreeDigitBars) {
    const bool englisch = GetParam();
    waehle(englisch, 6);
    auto& f = programm->f;
    ASSERT_TRUE(warteBis([&] { return flaeche()->isVisible(); }));
    ruhe();
    const auto& d = f.dekade.props();
    ASSERT_EQ(d.text, " 10  1   0,1");
    const QRect label(int(d.left / 15 + 0.5), int(d.top / 15 + 0.5), int(d.width / 15 + 0.5), int(d.height / 15 + 0.5));
    ASSERT_FALSE(f.dekade.visible());
    const QImage vorher = bildschirm(label);

    // The pointer moved across the capacity field (Qo soll), step by step, opens the group.
    for (int x = 5700; x < 7600 && !f.dekade.visible(); x += 150) {
        ASSERT_TRUE(zeigeAuf(flaeche()->mapToGlobal(QPoint(x / 15, 1450 / 15))));
        warteBis([&] { return f.dekade.visible(); }, 200ms);
    }
    ASSERT_TRUE(f.dekade.visible()) << "the capacity group did not open";
    ruhe();
    const QImage nachher = bildschirm(label);

    // The caption's ink: every pixel the opened group changed inside the label.
    std::vector<bool> spalteMitTinte(std::size_t(label.width()), false);
    int untersteZeile = -1;
    for (int y = 0; y < label.height(); ++y)
        for (int x = 0; x < label.width(); ++x)
            if (vorher.pixel(x, y) != nachher.pixel(x, y)) {
                spalteMitTinte[std::size_t(x)] = true;
                untersteZeile = std::max(untersteZeile, y);
            }
    // Groups of glyphs: runs of inked columns, split where three or more columns stay empty
    // (the blanks between the groups; glyphs of one group stand closer).
    std::vector<Spalten> gruppen;
    int leer = 3;
    for (int x = 0; x < label.width(); ++x) {
        if (!spalteMitTinte[std::size_t(x)]) {
            ++leer;
            continue;
        }
        if (leer >= 3) gruppen.push_back({label.left() + x, label.left() + x + 1});
        gruppen.back().rechts = label.left() + x + 1;
        leer = 0;
    }
    std::string gesehen;
    for (const Spalten& g : gruppen) gesehen += " [" + std::to_string(g.links) + "," + std::to_string(g.rechts) + ")";
    SCOPED_TRACE("groups of glyphs:" + gesehen);

    ASSERT_EQ(gruppen.size(), 3u) << "not all of \"10\", \"1\" and \"0,1\" show";
    const vf::ScrollBar* balken[] = {&f.q10, &f.q1, &f.q00};
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(gruppen[std::size_t(i)].ueberlappt(spaltenVon(*balken[i]))) << "group " << i << " is not over its bar";
    // "0,1" has three glyphs, "1" one.
    EXPECT_GT(gruppen[2].rechts - gruppen[2].links, gruppen[1].rechts - gruppen[1].links);
    // Nothing reaches the label's left or right edge, where it would be cut, and the caption
    // stays on its one line (a wrapped second line would ink the rows below it).
    EXPECT_FALSE(spalteMitTinte.front());
    EXPECT_FALSE(spalteMitTinte.back()) << "the caption is cut at the right";
    EXPECT_LT(untersteZeile, int(vf::ScreenMetrics::instance().lineHeight(d.font) / 15)) << "the caption wraps to a second line";
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, Dekadenbeschriftung, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "English" : "German"; });

}  // namespace
