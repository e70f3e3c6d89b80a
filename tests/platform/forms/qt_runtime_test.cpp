// The Qt runtime: the view follows the model, user input reaches the model's events, no
// exception escapes a handler, the keyboard focus shown, pictures of forms, and the printer
// writing a PDF page.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <filesystem>

#include "platform/forms/demo/demo_form.hpp"
#include "platform/forms/qt/runtime.hpp"

namespace vf = vemora::forms;
namespace fs = std::filesystem;

namespace {

struct QtFixture : testing::Test {
    vf::Application app;
    vf::QtRuntime runtime{app};
    vf::ScriptedDialogs dialogs;
    vf::demo::DemoForm form{app};
    // One folder per test: the tests run in parallel processes.
    fs::path dir = fs::temp_directory_path() /
                   ("vemora_qt_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                    std::to_string(QCoreApplication::applicationPid()));

    QtFixture() {
        app.setDialogs(&dialogs);
        fs::create_directories(dir);
        app.start(form);
    }
    ~QtFixture() override { fs::remove_all(dir); }

    template <class W>
    W* widget(vf::Control& c) { return qobject_cast<W*>(runtime.window(form)->widgetOf(c)); }
};

TEST_F(QtFixture, ScrollBarWidgetFollowsTheModelWithItsEndsInEitherOrder) {
    auto* bar = widget<QScrollBar>(form.bar);
    ASSERT_NE(bar, nullptr);
    // 120 at the top: Qt's bar, whose smaller value is at the top, holds the values negated.
    EXPECT_EQ(bar->minimum(), -120);
    EXPECT_EQ(bar->maximum(), -15);
    EXPECT_FALSE(bar->invertedAppearance());
    form.bar.setValue(30);
    EXPECT_EQ(bar->value(), -30);
    EXPECT_EQ(form.display.caption(), "15,0");

    // A user's step goes through the model: the value and its Change handling. The step
    // towards the top (the up arrow's) raises the value towards the top's 120.
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(form.bar.value(), 31);
    EXPECT_EQ(form.display.caption(), "15,5");
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(form.bar.value(), 30);
    // Graphical controls have no widget of their own.
    EXPECT_EQ(runtime.window(form)->widgetOf(form.display), nullptr);
}

TEST_F(QtFixture, UserClicksRunHandlersAndErrorsStayInsideThem) {
    widget<QPushButton>(form.ok)->click();
    EXPECT_EQ(form.clicks, 1);

    form.ok.onClick = [this] { form.bar.setValue(5000); };  // error 380 in a handler
    EXPECT_NO_THROW(widget<QPushButton>(form.ok)->click());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].text.find("380"), std::string::npos);

    // Moving the mouse over a windowed control reaches its MouseMove.
    std::vector<double> moves;
    form.choice.setOnMouseMove([&](int index, int, int, double x, double) { moves.push_back(index * 1000 + x); });
    QWidget* option = runtime.window(form)->widgetOf(form.choice[2]);
    QMouseEvent move(QEvent::MouseMove, QPointF(4, 3), option->mapToGlobal(QPointF(4, 3)), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(option, &move);
    EXPECT_EQ(moves, std::vector<double>{2000 + 60});

    auto* tick = widget<QCheckBox>(form.tick);
    tick->click();
    EXPECT_EQ(form.tick.value(), 0);
    EXPECT_FALSE(form.drawing.visible());
    EXPECT_FALSE(runtime.window(form)->widgetOf(form.drawing)->isVisibleTo(runtime.window(form)));
}

TEST_F(QtFixture, UnloadHidesTheWindowAndTheNextLoadShowsTheDesignState) {
    form.bar.setValue(20);
    form.tick.setValue(0);
    form.blink.setEnabled(true);
    EXPECT_TRUE(runtime.window(form)->timerActive(form.blink));
    ASSERT_TRUE(form.unload());
    EXPECT_FALSE(runtime.window(form)->isVisible());
    EXPECT_FALSE(runtime.window(form)->timerActive(form.blink));
    form.load();
    form.blink.setEnabled(true);
    EXPECT_TRUE(runtime.window(form)->timerActive(form.blink));  // runs again after a new load
    form.show();
    EXPECT_TRUE(runtime.window(form)->isVisible());
    EXPECT_EQ(widget<QScrollBar>(form.bar)->value(), -80);  // negated: the larger value is at the top
    EXPECT_EQ(widget<QCheckBox>(form.tick)->checkState(), Qt::Checked);
    EXPECT_EQ(form.display.caption(), "40,0");  // Load ran again
}

TEST_F(QtFixture, ModalFormWaitsUntilItIsHiddenAndTheEndLeavesEveryLoop) {
    form.hide();
    QTimer::singleShot(0, [this] { form.hide(); });
    runtime.dialogs().runModal(form);  // returns once hidden
    form.show();
    QTimer::singleShot(0, [this] { app.handle([this] { app.end(); }); });
    runtime.dialogs().runModal(form);  // returns because the program ended
    EXPECT_TRUE(app.ended());
}

TEST_F(QtFixture, SurfacesOfFormsAndPictureBoxesMeasureWithTheScreenFonts) {
    vf::Font font{"MS Sans Serif", 8.25};
    for (vf::Canvas* canvas : {&form.canvas(), &form.drawing.canvas()}) {
        canvas->setFont(font);
        EXPECT_DOUBLE_EQ(canvas->textWidth("Verflüssigungsdruck"), vf::ScreenMetrics::instance().width("Verflüssigungsdruck", font));
        EXPECT_DOUBLE_EQ(canvas->textHeight("x"), 13 * 15);  // 11-pixel type, 13-pixel lines
    }
}

// Whether a form is made before or after the view exists, its picture boxes (nested ones
// too) measure text as the screen draws it: right-aligned values depend on it.
TEST(QtMetrics, PictureBoxesMeasureWithTheScreenFontsWhetherMadeBeforeOrAfterTheView) {
    vf::Font font{"MS Sans Serif", 8.25};
    const double screen = vf::ScreenMetrics::instance().width("Verflüssigungsdruck", font);
    vf::Application app;
    struct Nested : vf::Form {
        vf::PictureBox outer{*this, "outer"};
        vf::PictureBox inner{outer, "inner"};
        explicit Nested(vf::Application& a) : Form(a, "Nested") {}
    };
    auto before = std::make_unique<Nested>(app);
    std::unique_ptr<Nested> after;
    {
        vf::QtRuntime runtime{app};
        after = std::make_unique<Nested>(app);
        for (Nested* form : {before.get(), after.get()})
            for (vf::Container* c : std::initializer_list<vf::Container*>{form, &form->outer, &form->inner}) {
                c->canvasRaw().setFont(font);
                EXPECT_DOUBLE_EQ(c->canvasRaw().textWidth("Verflüssigungsdruck"), screen);
            }
    }
    // Without a view the fixed measure comes back.
    EXPECT_NE(after->inner.canvasRaw().textWidth("Verflüssigungsdruck"), screen);
}

TEST_F(QtFixture, PictureOfAFormShowsItsColoursAndDrawing) {
    auto path = (dir / "demo.png").string();
    ASSERT_TRUE(vf::saveFormPng(runtime, form, path));
    QImage image(QString::fromStdString(path));
    ASSERT_FALSE(image.isNull());
    int menu = image.height() - 4200 / 15;
    EXPECT_EQ(image.size(), QSize(7200 / 15, 4200 / 15 + menu));
    auto at = [&](double x, double y) { return QColor(image.pixel(int(x / 15), int(y / 15) + menu)); };
    EXPECT_EQ(at(60, 3900), QColor(0xB9, 0xE6, 0xFD));            // form background &H00FDE6B9&
    EXPECT_EQ(at(300, 1500), QColor(192, 192, 192));              // framed grey label
    EXPECT_EQ(at(1400, 900 + 270 + 200), QColor(192, 192, 192));  // an option button on it
    EXPECT_EQ(at(3300 + 1800, 480 + 150), QColor(0, 0, 255));     // a blue line of the picture box
}

TEST_F(QtFixture, LineStylesAreDrawnAsTheirPattern) {
    // The demo's guide line runs level from x 2160 to 3300 at y 1400 (one pixel wide).
    struct Case {
        int style;
        int minOn, maxOn;
    };
    const int length = (3300 - 2160) / 15;
    const Case cases[] = {{vf::lineSolid, length, length}, {vf::lineDot, length * 4 / 10, length * 6 / 10}, {vf::lineDash, length * 6 / 10, length * 3 / 4}, {vf::lineTransparent, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        form.guide.setBorderStyle(c.style);
        auto path = (dir / "line.png").string();
        ASSERT_TRUE(vf::saveFormPng(runtime, form, path));
        QImage image(QString::fromStdString(path));
        int menu = image.height() - 4200 / 15;
        int on = 0;
        for (int x = 2160 / 15; x < 3300 / 15; ++x) on += QColor(image.pixel(x, 1400 / 15 + menu)) == QColor(0x80, 0, 0x80);
        EXPECT_GE(on, c.minOn);
        EXPECT_LE(on, c.maxOn);
    }
    // A wide line is always solid.
    form.guide.setBorderWidth(2);
    form.guide.setBorderStyle(vf::lineDot);
    auto path = (dir / "wide.png").string();
    ASSERT_TRUE(vf::saveFormPng(runtime, form, path));
    QImage image(QString::fromStdString(path));
    int menu = image.height() - 4200 / 15, on = 0;
    for (int x = 2160 / 15; x < 3300 / 15; ++x) on += QColor(image.pixel(x, 1400 / 15 + menu)) == QColor(0x80, 0, 0x80);
    EXPECT_GE(on, length - 1);
}

// The keyboard focus shows on every kind of button, also when it came from the program (no key
// was pressed): a command button inside its face, away from the outline that also marks the
// default button, option buttons and check boxes around their captions.
TEST_F(QtFixture, TheFocusShowsOnEveryButtonWhateverBroughtIt) {
    QWidget* fenster = runtime.window(form);
    fenster->activateWindow();
    QCoreApplication::processEvents();
    ASSERT_TRUE(fenster->isActiveWindow());
    for (vf::Control* c : std::initializer_list<vf::Control*>{&form.ok, &form.choice[1], &form.tick}) {
        SCOPED_TRACE(c->name());
        QWidget* w = runtime.window(form)->widgetOf(*c);
        // the face without the two outer pixels of every side
        const QRect innen = w->rect().adjusted(2, 2, -2, -2);
        w->clearFocus();
        const QImage ohne = w->grab(innen).toImage();
        w->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(w->hasFocus());
        EXPECT_FALSE(w->grab(innen).toImage() == ohne) << "no focus shown";
    }
}

TEST_F(QtFixture, PrinterWritesOnePageToAPdfFile) {
    auto path = (dir / "sheet.pdf").string();
    runtime.printer().setPdfFile(path);
    vf::Printer& p = app.printer();
    p.setScaleLeft(-17);
    p.setFont({"Arial", 12, true});
    p.setCurrentX(0);
    p.setCurrentY(13);
    double before = p.currentY();
    p.print("PROJEKT");
    EXPECT_EQ(p.currentX(), 0);
    EXPECT_NEAR(p.currentY() - before, 12 * 25.4 / 72 * 1.15, 1.0);  // one 12-point line
    double width = p.textWidth("Kältemittel");
    EXPECT_GT(width, 15);
    EXPECT_LT(width, 30);
    p.line(0, 18, 168, 18);
    p.setFont({"Arial", 8});
    p.print("a\nb");
    p.endDoc();
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray pdf = file.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "), 1);
}

}  // namespace
