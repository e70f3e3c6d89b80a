/*
 * Tests the message-box and folder-browse layer in two forms: ScriptedDialogs, which answers from
 * queued answers and records every request, and QtDialogs, which shows real Qt boxes. The
 * style-table test pins buttonsOf and defaultAnswer, which name the buttons a style offers and the
 * answer its default button gives; the Qt test also counts the expected buttons with buttonsOf.
 * Each Qt test schedules a zero-delay timer before the blocking messageBox call, so the timer
 * fires inside the box's modal loop and can read the box and press a button.
 */
#include "platform/installer/dialogs.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "platform/installer/qt/qt_dialogs.hpp"
#include "tests/platform/installer/sandbox.hpp"

namespace setup::platform {
namespace {

TEST(ScriptedDialogs, AnswersFromTheScriptAndRecordsEveryBox) {
    ScriptedDialogs dialogs;
    // Answers are queued and used in order, one per messageBox call, so these two feed the first
    // two boxes.
    dialogs.answer(box::kIdNo);
    dialogs.answer(box::kIdRetry);
    EXPECT_EQ(dialogs.messageBox(nullptr, "Remove Demo?", kSetupCaption, box::kYesNoCancel | box::kIconQuestion),
              box::kIdNo);
    EXPECT_EQ(dialogs.messageBox(nullptr, "Disk full", "Setup", box::kRetryCancel | box::kIconWarning), box::kIdRetry);
    // Unscripted boxes take their default button.
    EXPECT_EQ(dialogs.messageBox(nullptr, "Done", "", box::kOk), box::kIdOk);
    // No answers are left, so this box takes its default: kDefaultButton2 on a Yes/No box picks
    // its second button, No.
    EXPECT_EQ(dialogs.messageBox(nullptr, "Q", "Setup", box::kYesNo | box::kDefaultButton2), box::kIdNo);
    ASSERT_EQ(dialogs.shown().size(), 4u);
    EXPECT_EQ(dialogs.shown()[0].text, "Remove Demo?");
    EXPECT_EQ(dialogs.shown()[0].style, box::kYesNoCancel | box::kIconQuestion);
    // The third box was given an empty caption and is recorded with "Error" in its place.
    EXPECT_EQ(dialogs.shown()[2].caption, "Error");
    // Both queued answers were used by the first two boxes, and the unscripted boxes took none.
    EXPECT_EQ(dialogs.pendingAnswers(), 0u);
    // An answer the box cannot give is a fault of the test script.
    dialogs.answer(box::kIdYes);
    EXPECT_THROW(dialogs.messageBox(nullptr, "Info", "Setup", box::kOk), std::logic_error);

    // Folder choices queue the same way; nullopt stands for a browse the user cancels.
    dialogs.chooseFolder("/opt/Demo");
    dialogs.chooseFolder(std::nullopt);
    EXPECT_EQ(dialogs.browseForFolder(nullptr, "Choose a folder", "/opt"), "/opt/Demo");
    EXPECT_EQ(dialogs.browseForFolder(nullptr, "Choose a folder", "/opt/Demo"), std::nullopt);
    // The queue is empty here, so the third browse also gives nullopt but is still recorded,
    // making three records.
    EXPECT_EQ(dialogs.browseForFolder(nullptr, "Choose a folder", "/"), std::nullopt);
    ASSERT_EQ(dialogs.browsed().size(), 3u);
    EXPECT_EQ(dialogs.browsed()[1].start, "/opt/Demo");
}

TEST(MessageBoxStyles, ButtonsAndDefaults) {
    const struct {
        unsigned style;
        std::vector<int> buttons;
        int byDefault;
    } cases[] = {
        {box::kOk | box::kIconInformation, {box::kIdOk}, box::kIdOk},
        {box::kOkCancel | box::kDefaultButton2, {box::kIdOk, box::kIdCancel}, box::kIdCancel},
        {box::kAbortRetryIgnore | box::kDefaultButton3, {box::kIdAbort, box::kIdRetry, box::kIdIgnore}, box::kIdIgnore},
        {box::kYesNoCancel, {box::kIdYes, box::kIdNo, box::kIdCancel}, box::kIdYes},
        {box::kYesNo | box::kDefaultButton3, {box::kIdYes, box::kIdNo}, box::kIdNo},
        {box::kRetryCancel, {box::kIdRetry, box::kIdCancel}, box::kIdRetry},
    };
    // Each style maps to its buttons in display order; kDefaultButton3 on the two-button Yes/No
    // box still yields No, its last button.
    for (const auto& c : cases) {
        EXPECT_EQ(buttonsOf(c.style), c.buttons) << c.style;
        EXPECT_EQ(defaultAnswer(c.style), c.byDefault) << c.style;
    }
}

// The real boxes: press a button of the box that comes up and see its answer come back.
TEST(QtDialogs, TheButtonPressedIsTheAnswer) {
    // QApplication needs argc and argv to stay valid for its lifetime, so both are locals that
    // outlive app, and name is a writable array because argv holds char*.
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name};
    QApplication app(argc, argv);
    QtDialogs dialogs;
    const struct {
        unsigned style;
        QMessageBox::StandardButton press;
        int answer;
    } cases[] = {
        {box::kYesNoCancel | box::kIconQuestion, QMessageBox::No, box::kIdNo},
        {box::kRetryCancel | box::kIconWarning, QMessageBox::Retry, box::kIdRetry},
        {box::kOk | box::kIconError, QMessageBox::Ok, box::kIdOk},
    };
    for (const auto& c : cases) {
        QString caption, text;
        int buttons = 0;
        // The lambda runs once messageBox has entered the modal loop: it finds the active modal
        // box, copies what it shows, then clicks a button, which closes the box and becomes
        // messageBox's return value.
        QTimer::singleShot(0, [&] {
            auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(shown, nullptr);
            caption = shown->windowTitle();
            text = shown->text();
            buttons = int(shown->buttons().size());
            shown->button(c.press)->click();
        });
        EXPECT_EQ(dialogs.messageBox(nullptr, "Install Demo?", kSetupCaption, c.style), c.answer);
        // kSetupCaption shows as the window title "Setup".
        EXPECT_EQ(caption, "Setup");
        EXPECT_EQ(text, "Install Demo?");
        // The real box has as many buttons as buttonsOf lists for the style, tying the Qt box to
        // the shared table.
        EXPECT_EQ(buttons, int(buttonsOf(c.style).size()));
    }
}

// The buttons speak the user's language, as the installer's texts do: German in a German
// session (Qt's own translation), English otherwise.
TEST(QtDialogs, ButtonsSpeakTheUsersLanguage) {
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name};
    QApplication app(argc, argv);
    const struct {
        const char* locale;
        QStringList buttons;
    } cases[] = {
        {"de_DE.UTF-8", {"Ja", "Nein", "Abbrechen"}},
        {"C", {"Yes", "No", "Cancel"}},
    };
    for (const auto& c : cases) {
        // UserLocale sets the session locale for this loop pass; QtDialogs is built after it, so
        // each case's box starts under that case's locale.
        testing::UserLocale session(c.locale);
        QtDialogs dialogs;
        QStringList shown;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            for (QMessageBox::StandardButton button : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
                shown << box->button(button)->text().remove('&');
            box->button(QMessageBox::No)->click();
        });
        EXPECT_EQ(dialogs.messageBox(nullptr, "Install Demo?", kSetupCaption, box::kYesNoCancel | box::kIconQuestion),
                  box::kIdNo);
        EXPECT_EQ(shown, c.buttons) << c.locale;
    }
}

}  // namespace
}  // namespace setup::platform
