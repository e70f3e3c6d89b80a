/*
 * Shows the installer's message boxes and folder browser with Qt widgets. A box's numeric style is
 * turned into a Qt icon and buttons, and the clicked Qt button is turned back into the installer's
 * answer number. The constructor installs Qt's own translation for the user's language and the
 * destructor removes it, so that translation applies only while the object lives.
 */
#include "platform/installer/qt/qt_dialogs.hpp"

#include <QCoreApplication>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

#include "platform/installer/errors.hpp"

namespace setup::platform {

namespace {
QMessageBox::StandardButton standardButton(int answer) {
    switch (answer) {
        case box::kIdOk: return QMessageBox::Ok;
        case box::kIdCancel: return QMessageBox::Cancel;
        case box::kIdAbort: return QMessageBox::Abort;
        case box::kIdRetry: return QMessageBox::Retry;
        case box::kIdIgnore: return QMessageBox::Ignore;
        case box::kIdYes: return QMessageBox::Yes;
        case box::kIdNo: return QMessageBox::No;
        // An answer that is not one of the seven known ones maps to NoButton.
        default: return QMessageBox::NoButton;
    }
}

QMessageBox::Icon iconOf(unsigned style) {
    // Only bits 4-7 choose the icon, with the button and default-button bits masked off: kYesNo |
    // kIconQuestion (0x24) gives Question.
    switch (style & 0xF0) {
        case box::kIconError: return QMessageBox::Critical;
        case box::kIconQuestion: return QMessageBox::Question;
        case box::kIconWarning: return QMessageBox::Warning;
        case box::kIconInformation: return QMessageBox::Information;
        default: return QMessageBox::NoIcon;
    }
}
}  // namespace

QtDialogs::QtDialogs() {
    const std::string language = userLanguage();
    if (language.empty() || language == "en") return;  // Qt's own texts are English
    auto translator = std::make_unique<QTranslator>();
    // Looks for qt_<language> in Qt's translations folder; the translator is kept only when both
    // loading and installing succeed, so otherwise translator_ stays empty and the destructor
    // removes nothing.
    if (translator->load(QLocale(QString::fromStdString(language)), QStringLiteral("qt"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(translator.get()))
        translator_ = std::move(translator);
}

QtDialogs::~QtDialogs() {
    // Removed before unique_ptr deletes it, so the application never keeps a pointer to a freed
    // translator.
    if (translator_) QCoreApplication::removeTranslator(translator_.get());
}

int QtDialogs::messageBox(Window owner, std::string_view text, std::string_view caption, unsigned style) {
    QMessageBox box(owner);
    box.setIcon(iconOf(style));
    // An empty caption becomes "Error".
    box.setWindowTitle(caption.empty() ? QStringLiteral("Error") : QString::fromUtf8(caption.data(), qsizetype(caption.size())));
    box.setText(QString::fromUtf8(text.data(), qsizetype(text.size())));
    const auto answers = buttonsOf(style);
    for (int answer : answers) box.addButton(standardButton(answer));
    box.setDefaultButton(standardButton(defaultAnswer(style)));
    // Closing the box (Escape, the title bar) answers Cancel where there is one, else the
    // only button, as the system's boxes do.
    for (int answer : answers)
        if (answer == box::kIdCancel || answers.size() == 1) box.setEscapeButton(standardButton(answer));
    box.exec();
    // Closed without a button (only where the box allows it): the escape button's answer.
    QAbstractButton* clicked = box.clickedButton() ? box.clickedButton() : box.escapeButton();
    // Each answer is matched against the button Qt made for it; if clicked is null, no answer
    // matches.
    for (int answer : answers)
        if (clicked && clicked == box.button(standardButton(answer))) return answer;
    // Reached only when no button matched; the last of the style's answers is returned.
    return answers.back();
}

std::optional<std::string> QtDialogs::browseForFolder(Window owner, std::string_view title, std::string_view start) {
    const QString chosen = QFileDialog::getExistingDirectory(
        owner, QString::fromUtf8(title.data(), qsizetype(title.size())),
        QString::fromUtf8(start.data(), qsizetype(start.size())), QFileDialog::ShowDirsOnly);
    // The dialog returns an empty string when cancelled, which is reported as no folder.
    if (chosen.isEmpty()) return std::nullopt;
    return chosen.toStdString();
}

}  // namespace setup::platform
