// The rules of the form model: events only on real changes, scroll-bar ends in either order,
// option groups, the design state after unloading, and scripted modal interactions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/forms/forms.hpp"

namespace vf = vemora::forms;

namespace {

// A small form with one control of each kind that has events, recording every event.
class TestForm : public vf::Form {
public:
    vf::ScrollBar bar{*this, "bar", true};
    vf::CheckBox tick{*this, "tick"};
    vf::TextBox box{*this, "box"};
    vf::ControlArray<vf::OptionButton> option{*this, "option", 3};
    vf::PictureBox panel{*this, "panel"};
    vf::OptionButton inner{panel, "inner"};
    vf::Label label{*this, "label"};
    vf::LineControl line{*this, "line"};
    vf::Menu mnuFile{*this, "mnuFile"};
    vf::Menu mnuPrint{mnuFile, "mnuPrint"};
    vf::CommonDialog dialog{*this, "dialog"};
    vf::CommandButton yes{*this, "yes"};

    std::vector<std::string> events;
    int loads = 0;
    int cancelQueryUnload = 0;

    // The setters here make up the design state that unloading brings back (min 120, max 15, value
    // 40, option[1] chosen, label caption "label"). The handlers are attached only after these
    // setters run, and the fixture clears events after load.
    explicit TestForm(vf::Application& app) : Form(app, "test") {
        setCaption("design");
        bar.setMin(120);  // the larger value at the top end
        bar.setMax(15);
        bar.setValue(40);
        inner.setValue(true);
        option[1].setValue(true);
        label.setCaption("label");
        mnuPrint.setCaption("&Print");
        tick.setValue(1);
        box.setText("x");

        // Each handler appends one text line, and the tests compare whole vectors, so both the
        // wording and the order of these entries matter.
        bar.onChange = [this] { events.push_back("bar.Change " + std::to_string(bar.value())); };
        bar.onScroll = [this] { events.push_back("bar.Scroll " + std::to_string(bar.value())); };
        tick.onClick = [this] { events.push_back("tick.Click " + std::to_string(tick.value())); };
        box.onChange = [this] { events.push_back("box.Change " + box.text()); };
        option.onClick = [this](int i) { events.push_back("option.Click " + std::to_string(i)); };
        inner.onClick = [this] { events.push_back("inner.Click"); };
        // Unloading from inside the Click is what lets a modal show of this form return in the
        // modal test.
        yes.onClick = [this] { events.push_back("yes.Click"); unload(); };
        onLoad = [this] { ++loads; events.push_back("Load"); };
        // The mode is recorded as its int value: a plain unload() shows up as 1, and
        // UnloadMode::ControlMenu as 0.
        onQueryUnload = [this](int& cancel, vf::UnloadMode mode) {
            events.push_back("QueryUnload " + std::to_string(int(mode)));
            // Any nonzero cancelQueryUnload keeps the form loaded, as QueryUnloadCanKeepTheForm
            // shows.
            cancel = cancelQueryUnload;
        };
        onUnload = [this](int&) { events.push_back("Unload"); };
    }
};

// Members are built in declaration order, so app exists before form refers to it. The dialogs are
// attached before load, and the events from load are cleared, leaving loads at 1.
struct Fixture : testing::Test {
    vf::Application app;
    vf::ScriptedDialogs dialogs;
    TestForm form{app};
    Fixture() {
        app.setDialogs(&dialogs);
        form.load();
        form.events.clear();
    }
};

using Model = Fixture;

// The cases share one form and run in order, each starting from the state the previous one left.
// For example, the user's click on option[2] finds it already chosen, and the user's tick goes
// from 0 to 1 only because the case before cleared it.
TEST_F(Model, SettingAValueRaisesItsEventOnlyWhenItChanges) {
    struct Case {
        const char* what;
        std::function<void()> set;
        std::vector<std::string> events;
    };
    std::vector<Case> cases = {
        {"bar to its own value", [&] { form.bar.setValue(40); }, {}},
        {"bar to a new value", [&] { form.bar.setValue(41); }, {"bar.Change 41"}},
        {"tick to its own value", [&] { form.tick.setValue(1); }, {}},
        {"tick cleared", [&] { form.tick.setValue(0); }, {"tick.Click 0"}},
        {"text unchanged", [&] { form.box.setText("x"); }, {}},
        {"text changed", [&] { form.box.setText("y"); }, {"box.Change y"}},
        {"chosen option again", [&] { form.option[1].setValue(true); }, {}},
        {"other option chosen", [&] { form.option[2].setValue(true); }, {"option.Click 2"}},
        {"user clicks the chosen option", [&] { form.option[2].userClick(); }, {}},
        {"user ticks the box", [&] { form.tick.userClick(); }, {"tick.Click 1"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        form.events.clear();
        c.set();
        EXPECT_EQ(form.events, c.events);
    }
}

// onChange calls setValue on its own bar. The nested change is recorded after the outer one, and
// the value 30 is not below 30, so no third event follows.
TEST_F(Model, HandlersMayEnforceARuleOnTheirOwnControl) {
    // As a minimum-difference rule does: the handler sets its bar again, which re-enters it.
    form.bar.onChange = [this] {
        form.events.push_back("bar.Change " + std::to_string(form.bar.value()));
        if (form.bar.value() < 30) form.bar.setValue(30);
    };
    form.bar.setValue(20);
    EXPECT_EQ(form.bar.value(), 30);
    EXPECT_EQ(form.events, (std::vector<std::string>{"bar.Change 20", "bar.Change 30"}));
}

struct RangeCase {
    const char* name;
    // changes is the number of events expected while the two ends are set.
    int min, max, value;  // ends set in this order: min, then max
    int expected;
    int changes;
};

void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }

class ScrollRange : public Fixture, public testing::WithParamInterface<RangeCase> {};

TEST_P(ScrollRange, EndsClampTheValue) {
    const auto& c = GetParam();
    // The value is set and the events cleared first, so only the changes caused by setMin and
    // setMax are counted.
    form.bar.setValue(c.value);
    form.events.clear();
    form.bar.setMin(c.min);
    form.bar.setMax(c.max);
    EXPECT_EQ(form.bar.value(), c.expected);
    EXPECT_EQ(int(form.events.size()), c.changes);
}

// For example, EachEndClampsAsItIsSet: min 0 with max still 15 gives the range 0..15, which clamps
// 40 to 15 (one Change). Then max 20 gives 0..20, which keeps 15. LowerTopEndPullsValueDown: min
// 30 with max 15 gives 15..30, which pulls 40 down to 30.
INSTANTIATE_TEST_SUITE_P(Model, ScrollRange, testing::Values(RangeCase{"InvertedRangeKeepsInsideValue", 110, 15, 40, 40, 0}, RangeCase{"LowerTopEndPullsValueDown", 30, 15, 40, 30, 1}, RangeCase{"RaisedBottomEndPullsValueUp", 120, 50, 40, 50, 1}, RangeCase{"EachEndClampsAsItIsSet", 0, 20, 40, 15, 1}, RangeCase{"ValueAtTheNewEndStays", 40, -60, 40, 40, 0}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(Model, ValueOutsideTheEndsIsError380AndChangesNothing) {
    // 14 and 121 lie one step outside each end of 15..120. Both ends themselves are accepted, as
    // the checks after the loop show.
    for (int bad : {14, 121, -1}) {
        SCOPED_TRACE(bad);
        try {
            form.bar.setValue(bad);
            ADD_FAILURE() << "no error";
        } catch (const vemora::forms::RuntimeError& e) {
            EXPECT_EQ(e.number(), 380);
        }
        EXPECT_EQ(form.bar.value(), 40);
    }
    EXPECT_TRUE(form.events.empty());
    EXPECT_NO_THROW(form.bar.setValue(15));
    EXPECT_NO_THROW(form.bar.setValue(120));
}

// A border style that is not known raises 380 and leaves the dot style in place, and unloading
// brings back the solid style of the design.
TEST_F(Model, LinesAreSolidAtDesignAndTakeOnlyKnownStyles) {
    EXPECT_EQ(form.line.borderStyle(), vf::lineSolid);
    form.line.setBorderStyle(vf::lineDot);
    EXPECT_EQ(form.line.borderStyle(), vf::lineDot);
    for (int bad : {-1, 7}) {
        try {
            form.line.setBorderStyle(bad);
            ADD_FAILURE() << bad;
        } catch (const vemora::forms::RuntimeError& e) {
            EXPECT_EQ(e.number(), 380);
        }
    }
    EXPECT_EQ(form.line.borderStyle(), vf::lineDot);
    ASSERT_TRUE(form.unload());
    EXPECT_EQ(form.line.props().borderStyle, vf::lineSolid);
}

// Each drag step raises a Scroll event, and the end of a drag raises one Change only if the value
// differs from where the drag began. The arrow step of 200 is clamped to the end 120 and raises
// its Change at once.
TEST_F(Model, DraggingScrollsAndChangesOnceAtTheEnd) {
    form.bar.userScroll(45);
    form.bar.userScroll(50);
    form.bar.userEndScroll();
    form.bar.userScroll(50);  // a drag that ends where it started
    form.bar.userEndScroll();
    form.bar.userStep(200);  // an arrow step never leaves the range
    EXPECT_EQ(form.events, (std::vector<std::string>{"bar.Scroll 45", "bar.Scroll 50", "bar.Change 50", "bar.Change 120"}));
}

// Choosing option[0] clears option[1] but not inner, which sits in panel. Clearing the chosen
// option leaves the group with none chosen.
TEST_F(Model, OptionGroupsBelongToTheirContainerAndCanBeEmpty) {
    form.option[0].setValue(true);
    EXPECT_FALSE(form.option[1].value());
    EXPECT_TRUE(form.inner.value());  // another container, another group
    form.option[0].setValue(false);   // clears without a Click
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(form.option[i].value());
    EXPECT_EQ(form.events, (std::vector<std::string>{"option.Click 0"}));
}

TEST_F(Model, UnloadBringsBackTheDesignStateAndLoadRunsAgain) {
    form.setCaption("changed");
    // With min 120, setMax(100) makes the range 100..120 and clamps 40 to 100. That raises the
    // recorded "bar.Change 100", so the setValue(100) after it changes nothing.
    form.bar.setMax(100);
    form.bar.setValue(100);
    form.label.setVisible(false);
    form.label.setCaption("other");
    form.option[2].setValue(true);
    form.mnuPrint.setEnabled(false);
    form.dialog.fileName = "/tmp/a.NH3";
    form.canvas().line(0, 0, 10, 10);
    form.panel.canvas().print("x");

    ASSERT_TRUE(form.unload());
    EXPECT_FALSE(form.isLoaded());
    // These props() reads leave the form unloaded; only the caption() read further down loads it
    // again.
    const auto& p = form.bar.props();
    EXPECT_EQ(std::tie(p.min, p.max, p.value), std::make_tuple(120, 15, 40));
    EXPECT_TRUE(form.label.props().visible);
    EXPECT_EQ(form.label.props().text, "label");
    EXPECT_EQ(form.option[1].props().value, 1);
    EXPECT_EQ(form.option[2].props().value, 0);
    EXPECT_TRUE(form.mnuPrint.props().enabled);
    // fileName and both canvases are emptied on unload, whatever was assigned or drawn.
    EXPECT_EQ(form.dialog.fileName, "");
    EXPECT_TRUE(form.canvasRaw().ops().empty());
    EXPECT_TRUE(form.panel.canvasRaw().ops().empty());

    // Reading a property loads the form again, in its design state.
    EXPECT_EQ(form.caption(), "design");
    EXPECT_TRUE(form.isLoaded());
    EXPECT_EQ(form.loads, 2);
    // "QueryUnload 1", "Unload" and the final "Load" come from unload() and then the reload by
    // caption(); the reload raises no Change or Click.
    EXPECT_EQ(form.events, (std::vector<std::string>{"bar.Change 100", "option.Click 2", "QueryUnload 1", "Unload", "Load"}));
}

TEST_F(Model, QueryUnloadCanKeepTheForm) {
    form.cancelQueryUnload = 1;
    form.setCaption("changed");
    // With the unload cancelled, no Unload event follows QueryUnload, and the changed caption
    // stays.
    EXPECT_FALSE(form.unload(vf::UnloadMode::ControlMenu));
    EXPECT_TRUE(form.isLoaded());
    EXPECT_EQ(form.caption(), "changed");
    EXPECT_EQ(form.events, (std::vector<std::string>{"QueryUnload 0"}));
}

TEST_F(Model, MessageBoxesAndDialogsAnswerFromTheScript) {
    app.setTitle("Program");
    // Style 36 asks a question and takes its answer from dialogs.answers. A message without its
    // own title takes the application's title.
    dialogs.answers = {vf::msgbox::no};
    EXPECT_EQ(app.msgBox("Really?", 36), vf::msgbox::no);
    EXPECT_EQ(app.msgBox("Done", 64, "Note"), vf::msgbox::ok);  // OK-only needs no script
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[0].title, "Program");
    EXPECT_EQ(dialogs.messages[1].title, "Note");

    form.dialog.fileName = "old.NH3";
    form.dialog.filter = "Ammoniak (*.NH3)|*.NH3|Kältemittel R22 (*.R22)|*.R22";
    form.dialog.filterIndex = 2;
    form.dialog.flags = 4;
    // The files are answered in order: nullopt cancels the open, which raises 32755 and keeps the
    // old fileName. The save then takes both the path and the filter index 1.
    dialogs.files = {std::nullopt, vf::FileAnswer{"/data/Kuehlhaus.NH3", 1}};
    try {
        form.dialog.showOpen();
        ADD_FAILURE() << "a cancel must be an error";
    } catch (const vemora::forms::RuntimeError& e) {
        EXPECT_EQ(e.number(), 32755);
    }
    EXPECT_EQ(form.dialog.fileName, "old.NH3");
    form.dialog.showSave();
    EXPECT_EQ(form.dialog.fileName, "/data/Kuehlhaus.NH3");
    EXPECT_EQ(form.dialog.filterIndex, 1);
    ASSERT_EQ(dialogs.fileRequests.size(), 2u);
    EXPECT_EQ(dialogs.fileRequests[0].kind, vf::FileRequest::Open);
    EXPECT_EQ(dialogs.fileRequests[0].filterIndex, 2);
    EXPECT_EQ(dialogs.fileRequests[1].kind, vf::FileRequest::Save);

    // A false printer answer raises a RuntimeError, and the request records the flags that were
    // passed.
    dialogs.printers = {false};
    form.dialog.flags = 0x100004;
    EXPECT_THROW(form.dialog.showPrinter(), vemora::forms::RuntimeError);
    EXPECT_EQ(dialogs.printerRequests, std::vector<int>{0x100004});

    dialogs.answers = {};
    // A question with no scripted answer left raises a logic_error rather than an answer.
    EXPECT_THROW(app.msgBox("Unscripted question", 36), std::logic_error);
}

TEST_F(Model, ModalFormReturnsAfterTheScriptedUserUnloadsIt) {
    // The script in dialogs.modal plays the user while the form is shown modally. Its Click
    // unloads the form, which lets show return.
    form.hide();
    dialogs.modal.push_back([](vf::Form& f) { static_cast<TestForm&>(f).yes.userClick(); });
    form.show(vf::Modal);
    EXPECT_FALSE(form.isLoaded());
    EXPECT_EQ(dialogs.modalForms, std::vector<std::string>{"test"});
    EXPECT_EQ(form.events, (std::vector<std::string>{"yes.Click", "QueryUnload 1", "Unload"}));
}

TEST_F(Model, HandlerWrapperReportsErrorsAndStopsAfterTheEnd) {
    // handle reports the error as a message with style 16 whose text holds 380, and returns false.
    EXPECT_FALSE(app.handle([&] { form.bar.setValue(1000); }));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].text.find("380"), std::string::npos);
    EXPECT_EQ(dialogs.messages[0].style, 16);

    // A skipped statement gives its error number and the handler goes on.
    EXPECT_EQ(vf::resumeNext([&] { form.bar.setValue(1000); }), 380);
    EXPECT_EQ(vf::resumeNext([] {}), 0);

    bool after = false;
    // After app.end() the rest of that handler does not run, and every later handle call runs
    // nothing.
    EXPECT_FALSE(app.handle([&] { app.end(); after = true; }));
    EXPECT_FALSE(after);
    EXPECT_TRUE(app.ended());
    EXPECT_FALSE(app.handle([&] { after = true; }));
    EXPECT_FALSE(after);
}

TEST(ModelDesign, ControlsWithoutAFontOfTheirOwnTakeTheirContainers) {
    vf::Application app;
    vf::Form form(app, "f");
    vf::PictureBox box(form, "box");
    vf::Label inBox(box, "inBox");
    vf::Label plain(form, "plain");
    vf::Label own(form, "own");
    form.setFont({"MS Sans Serif", 8.25, true});
    box.setFont({"Arial", 10});
    own.setFont({"symbol", 9.75});
    // A label's font is read after load. A control with no font of its own takes its container's
    // font, and so does the canvas of the picture box.
    form.load();
    EXPECT_EQ(plain.font(), (vf::Font{"MS Sans Serif", 8.25, true}));
    EXPECT_EQ(inBox.font(), (vf::Font{"Arial", 10}));
    EXPECT_EQ(own.font().name, "symbol");
    EXPECT_EQ(box.canvas().font(), (vf::Font{"Arial", 10}));
}

TEST_F(Model, ControlsAndMenusAreFoundByName) {
    // Array elements are named with their index in parentheses, and a control may be named after
    // its form's name. A bare array name, or another form's name, finds nothing. Index 3 lies
    // outside the three options, which gives error 340.
    EXPECT_EQ(form.findControl("option(2)"), &form.option[2]);
    EXPECT_EQ(form.findControl("test.label"), &form.label);
    EXPECT_EQ(form.findControl("option"), nullptr);
    EXPECT_EQ(form.findMenu("mnuPrint"), &form.mnuPrint);
    EXPECT_EQ(form.findControl("Other.label"), nullptr);
    EXPECT_EQ(vf::resumeNext([&] { form.option[3].setValue(true); }), 340);
}

}  // namespace
