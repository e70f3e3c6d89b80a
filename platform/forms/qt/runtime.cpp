/*
 * Connects the form runtime to Qt: QtRuntime registers itself as host, along with its dialogs and
 * its printer, with the Application, and keeps one FormWindow for each loaded form. Modal waits
 * run in nested event loops that are kept on a stack, so that quit can end all of them. QtDialogs
 * first releases any scroll bar's held mouse press and then shows Qt's message, file and print
 * dialogs, turning their answers into the runtime's codes. QtPrinter starts its page only at the
 * first drawing call; PDF output is collected in memory and written to its file only at endDoc.
 */
#include "platform/forms/qt/runtime.hpp"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QTranslator>
#include <cmath>
#include <filesystem>

#include "platform/forms/qt/qt_app.hpp"
#include "platform/forms/text.hpp"
#include "platform/forms/textfile.hpp"

namespace vemora::forms {

namespace {

// Passes the length explicitly, so the view need not end in a null character.
QString qstr(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// Line breaks of message texts: CR LF, LF or CR each start a line.
QString messageText(std::string_view text) {
    QStringList lines;
    for (auto line : splitLines(text)) lines << qstr(line);
    return lines.join('\n');
}

// "description|pattern|description|pattern" -> Qt's name filters "description (pattern)".
QStringList nameFilters(const std::string& filter) {
    QStringList parts = QString::fromStdString(filter).split('|');
    QStringList filters;
    // Parts are taken in pairs, and a lone part left at the end is ignored; "Text|*.txt;*.csv"
    // becomes "Text (*.txt *.csv)", since Qt separates patterns with spaces.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed(), pattern = parts[i + 1].trimmed();
        pattern.replace(';', ' ');
        // A description that already ends with its pattern is kept as it is: "Text (*.txt)|*.txt"
        // stays "Text (*.txt)".
        if (description.endsWith("(" + pattern + ")")) filters << description;
        else filters << description + " (" + pattern + ")";
    }
    return filters;
}

// The program's file dialog: one file, opened or saved under the name typed into its name
// field exactly as it stands, whatever characters a file name holds. Qt's own dialog reads
// text with double quotes as a list of several names, and in its open mode answers a missing
// file with a message of its own; the program's procedures check the name and report what
// is wrong with it.
class EineDateiDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;
    // The path accepted (empty when the dialog was cancelled).
    QString gewaehlt;

    // Qt's dialog disables its button while its reading of the name finds no name in it (text
    // like a "" b); here any text is a name. (Call after the accept mode is set.)
    void nimmJedenNamen() {
        // The name field and the button box are found by Qt's internal object names; when either
        // is not found, the dialog is left unchanged.
        auto* name = findChild<QLineEdit*>("fileNameEdit");
        auto* knoepfe = findChild<QDialogButtonBox*>("buttonBox");
        QPushButton* knopf =
            knoepfe ? knoepfe->button(acceptMode() == AcceptSave ? QDialogButtonBox::Save : QDialogButtonBox::Open) : nullptr;
        if (!name || !knopf) return;
        connect(name, &QLineEdit::textChanged, knopf, [knopf](const QString& text) {
            // Only ever enables the button, so Qt's disabling is undone on every change to a
            // non-empty text.
            if (!text.isEmpty()) knopf->setEnabled(true);
        });
    }

    void accept() override {
        auto* name = findChild<QLineEdit*>("fileNameEdit");
        // With an empty field, Qt's own handling decides, and the first selected file is kept when
        // the dialog was accepted.
        if (!name || name->text().isEmpty()) {
            QFileDialog::accept();
            if (result() == Accepted && !selectedFiles().isEmpty()) gewaehlt = selectedFiles().front();
            return;
        }
        const QString text = name->text();
        const QDir ordner = directory();
        // A relative name is resolved against the folder shown; an absolute name stays as typed.
        QString pfad = ordner.absoluteFilePath(text);
        // "~/..." for the home folder, unless the folder holds an entry named "~".
        if ((text == "~" || text.startsWith("~/")) && !ordner.exists("~")) pfad = QDir::homePath() + text.mid(1);
        // Removes "." and ".." parts and doubled separators.
        pfad = QDir::cleanPath(pfad);
        const QFileInfo info(pfad);
        if (info.isDir()) {  // a folder typed: the dialog goes there
            setDirectory(pfad);
            name->clear();
            return;
        }
        // The overwrite question uses Qt's own translated text, and No is the default; any other
        // answer keeps the dialog open.
        if (acceptMode() == AcceptSave && info.exists() && !testOption(DontConfirmOverwrite)) {
            const auto antwort = QMessageBox::warning(
                this, windowTitle(), QFileDialog::tr("%1 already exists.\nDo you want to replace it?").arg(info.fileName()),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
            if (antwort != QMessageBox::Yes) return;
        }
        gewaehlt = pfad;
        // Goes straight to QDialog::accept, leaving out QFileDialog's own checks of the name.
        QDialog::accept();
    }
};

}  // namespace

// ---------------------------------------------------------------- QtPrinter

QtPrinter::QtFirst::QtFirst() { ensureQtApplication(); }

// A4 portrait with 5 mm margins and an 8-point font are the settings until the program changes
// them.
QtPrinter::QtPrinter() {
    printer_.setPageSize(QPageSize(QPageSize::A4));
    printer_.setPageOrientation(QPageLayout::Portrait);
    printer_.setFullPage(false);
    printer_.setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
    setFont({"Arial", 8});
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        // No printer: the page goes to a PDF file in the user's documents.
        QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
        // The PDF goes to a fixed file name in the documents folder, or in the home folder when
        // that folder does not exist.
        setPdfFile((folder + "/Vemora-Datenblatt.pdf").toStdString());
    }
}

QtPrinter::~QtPrinter() {
    // Ends a document still being drawn when the printer is destroyed.
    if (painter_) painter_->end();
}

void QtPrinter::setPdfFile(const std::string& path) {
    if (path.empty()) {
        printer_.setOutputFormat(QPrinter::NativeFormat);
        printer_.setOutputFileName(QString());
    } else {
        printer_.setOutputFormat(QPrinter::PdfFormat);
        printer_.setOutputFileName(QString::fromStdString(path));
    }
    // The margins are set again after the change of format, so printer and PDF output keep the
    // same 5 mm.
    printer_.setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
}

// Resolution is in dots per inch: 600 dpi gives about 23.6 dots a millimetre.
double QtPrinter::dotsPerMm() const { return printer_.resolution() / 25.4; }

// Scale units are millimetres of the printable area: A4's 210 mm less two 5 mm margins gives 200.
double QtPrinter::scaleWidth() const { return printer_.pageLayout().paintRect(QPageLayout::Millimeter).width(); }
double QtPrinter::scaleHeight() const { return printer_.pageLayout().paintRect(QPageLayout::Millimeter).height(); }

QPainter& QtPrinter::painter() {
    // Made on the first drawing call of a document; endDoc resets it, so the next drawing starts a
    // new document.
    if (!painter_) {
        // The same printable area on every printer, whatever a dialog changed.
        printer_.setFullPage(false);
        printer_.setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
        painter_ = std::make_unique<QPainter>();
        bool begun = false;
        // A PDF is painted into the pdfBytes_ buffer, and the file itself is only replaced at
        // endDoc.
        if (printer_.outputFormat() == QPrinter::PdfFormat && !printer_.outputFileName().isEmpty()) {
            pdfFile_ = printer_.outputFileName().toStdString();
            pdfBytes_.setData(QByteArray());
            pdfBytes_.open(QIODevice::WriteOnly);
            pdf_ = std::make_unique<QPdfWriter>(&pdfBytes_);
            pdf_->setResolution(printer_.resolution());
            pdf_->setPageLayout(printer_.pageLayout());
            begun = painter_->begin(pdf_.get());
        } else {
            begun = painter_->begin(&printer_);
        }
        if (!begun) {
            // On failure the painter and the PDF buffer are dropped before the error is raised, so
            // a later drawing call tries again from the start.
            painter_.reset();
            forgetPdf();
            raiseError(482);
        }
    }
    return *painter_;
}

QFont QtPrinter::currentFont() const {
    QFont f(QString::fromStdString(faceName(font().name)));
    // Printer fonts are sized in points and measured on the printer, unlike the pixel-sized screen
    // fonts.
    f.setPointSizeF(font().size);
    f.setBold(font().bold);
    f.setItalic(font().italic);
    f.setKerning(false);
    return f;
}

void QtPrinter::line(double x1, double y1, double x2, double y2) {
    QPainter& p = painter();
    double d = dotsPerMm();
    // The pen is 0.15 mm wide but never under one dot: at 600 dpi that is about 3.5 dots.
    p.setPen(QPen(qtColour(foreColor()), std::max(1.0, 0.15 * d)));
    // pageX and pageY give millimetres on the page, which the dots per millimetre turn into device
    // coordinates.
    p.drawLine(QPointF(pageX(x1) * d, pageY(y1) * d), QPointF(pageX(x2) * d, pageY(y2) * d));
}

void QtPrinter::paintPicture(const std::string& file, double x, double y, double width, double height) {
    std::error_code ec;
    // A missing file and a file that does not decode as an image raise different errors.
    if (!std::filesystem::exists(file, ec)) raiseError(errors::fileNotFound);
    QImage picture(QString::fromStdString(file));
    if (picture.isNull()) raiseError(errors::invalidPicture);
    double d = dotsPerMm();
    painter().drawImage(QRectF(pageX(x) * d, pageY(y) * d, width * d, height * d), picture);
}

void QtPrinter::newPage() {
    // The page break goes to whichever device the painter was begun on.
    if (!(pdf_ ? pdf_->newPage() : printer_.newPage())) raiseError(482);
}

void QtPrinter::forgetPdf() {
    pdf_.reset();
    pdfBytes_.close();
    pdfBytes_.setData(QByteArray());
    pdfFile_.clear();
}

void QtPrinter::endDoc() {
    if (!painter_) return;
    // Ending and resetting the painter always comes first; without a PDF the only possible error
    // is a failed end.
    const bool ended = painter_->end();
    painter_.reset();
    if (!pdf_) {
        if (!ended) raiseError(482);
        return;
    }
    const std::string file = pdfFile_;
    const QByteArray document = pdfBytes_.data();
    // The name and bytes are copied out and the buffer is dropped before writing, so an error
    // leaves no stale PDF state behind.
    forgetPdf();
    try {
        if (!ended) raiseError(482);
        replaceFile(file, std::string_view(document.constData(), static_cast<std::size_t>(document.size())));
    } catch (const RuntimeError& e) {
        // Any runtime error of a failed end or of the write is raised again together with the
        // file's name.
        throw DocumentFileError(file, e);
    }
}

void QtPrinter::drawLine(double x, double y, std::string_view line) {
    QPainter& p = painter();
    QFont f = currentFont();
    p.setFont(f);
    p.setPen(qtColour(foreColor()));
    QFontMetricsF fm(f, &printer_);
    double d = dotsPerMm();
    // The baseline is the top position plus the printer font's ascent, both in device dots.
    p.drawText(QPointF(pageX(x) * d, pageY(y) * d + fm.ascent()), qstr(visibleText(line, font())));
}

double QtPrinter::lineWidth(std::string_view line) const {
    // QFontMetricsF needs a non-const paint device; the printer is only measured here, and the
    // result is in millimetres.
    QFontMetricsF fm(currentFont(), const_cast<QPrinter*>(&printer_));
    return fm.horizontalAdvance(qstr(visibleText(line, font()))) / dotsPerMm();
}

double QtPrinter::lineHeight() const {
    QFontMetricsF fm(currentFont(), const_cast<QPrinter*>(&printer_));
    return fm.height() / dotsPerMm();
}

// ---------------------------------------------------------------- QtDialogs

int QtDialogs::messageBox(std::string_view text, int style, std::string_view title) {
    // Ends any scroll bar press before the modal box opens.
    runtime_.releasePointer();
    QMessageBox box;
    box.setWindowTitle(qstr(title));
    box.setTextFormat(Qt::PlainText);
    box.setText(messageText(text));
    // Bits 0x70 choose the icon, and the low three bits choose the buttons.
    switch (style & 0x70) {
        case msgbox::critical: box.setIcon(QMessageBox::Critical); break;
        case msgbox::question: box.setIcon(QMessageBox::Question); break;
        case msgbox::exclamation: box.setIcon(QMessageBox::Warning); break;
        case msgbox::information: box.setIcon(QMessageBox::Information); break;
        default: box.setIcon(QMessageBox::NoIcon); break;
    }
    switch (style & 7) {
        case msgbox::okCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
        case 2: box.setStandardButtons(QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore); break;
        case msgbox::yesNoCancel: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel); break;
        case msgbox::yesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        case 5: box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel); break;
        default: box.setStandardButtons(QMessageBox::Ok); break;
    }
    switch (box.exec()) {
        case QMessageBox::Yes: return msgbox::yes;
        case QMessageBox::No: return msgbox::no;
        case QMessageBox::Cancel: return msgbox::cancel;
        case QMessageBox::Abort: return 3;
        case QMessageBox::Retry: return 4;
        case QMessageBox::Ignore: return 5;
        case QMessageBox::Ok: return msgbox::ok;
        // For example, a yes/no box closed from its title bar answers no.
        default:  // closed without a button: the box's cancel answer
            return (style & 7) == msgbox::yesNo ? msgbox::no : (style & 7) == msgbox::okOnly ? msgbox::ok
                                                                                             : msgbox::cancel;
    }
}

std::optional<FileAnswer> QtDialogs::fileDialog(const FileRequest& request) {
    runtime_.releasePointer();
    // The dialog has no parent window.
    EineDateiDialog dialog(nullptr, QString::fromStdString(request.title));
    bool save = request.kind == FileRequest::Save;
    // The dialog of Qt's own widgets everywhere, so that the typed name reaches the program.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Any name, also for opening: a missing file is the program's to report.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.nimmJedenNamen();
    if (save && !(request.flags & fileflags::overwritePrompt)) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (request.flags & fileflags::hideReadOnly) dialog.setOption(QFileDialog::ReadOnly, false);
    QStringList filters = nameFilters(request.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // The request's index starts at 1 and is clamped: 0 selects the first filter, and 9 with
        // three filters selects the third.
        int index = std::clamp(request.filterIndex, 1, int(filters.size())) - 1;
        dialog.selectNameFilter(filters[index]);
    }
    if (!request.initDir.empty()) dialog.setDirectory(QString::fromStdString(request.initDir));
    if (!request.fileName.empty()) {
        QFileInfo info(QString::fromStdString(request.fileName));
        // An absolute name sets the folder, and only its file part goes into the name field.
        if (info.isAbsolute()) dialog.setDirectory(info.absolutePath());
        dialog.selectFile(info.fileName());
    }
    // Cancelling, or accepting with no path, gives no answer.
    if (dialog.exec() != QDialog::Accepted || dialog.gewaehlt.isEmpty()) return std::nullopt;
    FileAnswer answer;
    // encodeName gives the file system's local encoding of the path.
    answer.fileName = QFile::encodeName(dialog.gewaehlt).toStdString();
    answer.filterIndex = int(filters.indexOf(dialog.selectedNameFilter())) + 1;
    // A filter that is not in the list gives index 0 here, so the request's own index is answered
    // instead.
    if (answer.filterIndex < 1) answer.filterIndex = request.filterIndex;
    return answer;
}

bool QtDialogs::printerDialog(int flags) {
    runtime_.releasePointer();
    // The dialog edits the shared QPrinter, so its choices stay for later printing, apart from the
    // margins that painter sets again.
    QPrintDialog dialog(&printer_.qprinter());
    QAbstractPrintDialog::PrintDialogOptions options = dialog.options();
    if (flags & 0x4) options &= ~QAbstractPrintDialog::PrintSelection;  // no selection
    // No print to file, unless there is no printer and a file is the only way to print.
    if ((flags & 0x100000) && !QPrinterInfo::availablePrinters().isEmpty()) options &= ~QAbstractPrintDialog::PrintToFile;
    dialog.setOptions(options);
    return dialog.exec() == QDialog::Accepted;
}

void QtDialogs::runModal(Form& form) {
    runtime_.releasePointer();
    runtime_.waitWhileShown(form);
}

// ---------------------------------------------------------------- QtRuntime

QtRuntime::QtRuntime(Application& app) : app_(app), dialogs_(*this, printer_) {
    // Closing the last window does not end the program; noFormLoaded and quit decide that.
    ensureQtApplication();
    QApplication::setQuitOnLastWindowClosed(false);
    app_.setHost(this);
    app_.setDialogs(&dialogs_);
    app_.setPrinter(&printer_);
}

QtRuntime::~QtRuntime() {
    // The hourglass and the translators are undone, and the windows are destroyed before the host
    // is unregistered.
    if (hourglass_) QApplication::restoreOverrideCursor();
    for (auto& t : translators_) QCoreApplication::removeTranslator(t.get());
    windows_.clear();
    app_.setHost(nullptr);
}

FormWindow* QtRuntime::window(Form& form) {
    auto it = windows_.find(&form);
    return it == windows_.end() ? nullptr : it->second.get();
}

void QtRuntime::formLoaded(Form& form) {
    // One window for each form; loading a form that has a window already keeps that window.
    if (!window(form)) windows_[&form] = std::make_unique<FormWindow>(form);
}

void QtRuntime::formDestroyed(Form& form) {
    // The window is told that the form is gone before it is destroyed, so its teardown leaves the
    // form's controls alone.
    if (FormWindow* w = window(form)) w->forgetForm();
    windows_.erase(&form);
}

void QtRuntime::noFormLoaded() {
    // Checked again once the running handler has returned: Home unloads one form and then
    // loads another.
    QTimer::singleShot(0, &context_, [this] {
        for (Form* f : app_.forms())
            if (f->isLoaded()) return;
        quit();
    });
}

int QtRuntime::exec() {
    // After the application has ended, the event loop is not entered.
    if (app_.ended()) return 0;
    return QApplication::exec();
}

void QtRuntime::waitWhileShown(Form& form) {
    FormWindow* w = window(form);
    // No wait for a form with no window, or one unloaded or hidden, or when the application has
    // ended.
    if (!w || app_.ended() || !form.isLoaded() || !form.props().visible) return;
    QEventLoop loop;
    // Modality takes effect when a window is shown.
    w->hide();
    w->setWindowModality(Qt::ApplicationModal);
    w->show();
    // dismissed ends the wait, and the loop is pushed onto loops_ so that quit can end it as well.
    auto connection = QObject::connect(w, &FormWindow::dismissed, &loop, &QEventLoop::quit);
    loops_.push_back(&loop);
    loop.exec();
    loops_.pop_back();
    QObject::disconnect(connection);
    // The window is non-modal again once the wait is over.
    w->setWindowModality(Qt::NonModal);
}

void QtRuntime::releasePointer() {
    for (auto& [form, w] : windows_) w->releasePointer();
}

// Runs pending events such as painting and timers, but holds back mouse and key input.
void QtRuntime::processEvents() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

void QtRuntime::quit() {
    // Every nested modal loop is told to end, then every window is hidden, and the main loop ends
    // once control gets back to it.
    for (QEventLoop* loop : loops_) loop->exit(0);
    for (auto& [form, w] : windows_) w->hide();
    QCoreApplication::exit(0);
}

void QtRuntime::beep() { QApplication::beep(); }

void QtRuntime::setMousePointer(int pointer) {
    bool wait = pointer == pointerHourglass;
    // hourglass_ keeps setting and restoring the override cursor paired: asking for the hourglass
    // twice sets it once.
    if (wait && !hourglass_) QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!wait && hourglass_) QApplication::restoreOverrideCursor();
    hourglass_ = wait;
}

double QtRuntime::screenWidth() const {
    QScreen* s = QGuiApplication::primaryScreen();
    // Without a screen, as when running offscreen, 1024 by 768 pixels is reported.
    return (s ? s->size().width() : 1024) * twipsPerPixel;
}

double QtRuntime::screenHeight() const {
    QScreen* s = QGuiApplication::primaryScreen();
    return (s ? s->size().height() : 768) * twipsPerPixel;
}

const TextMetrics* QtRuntime::screenMetrics() const { return &ScreenMetrics::instance(); }

void QtRuntime::setFocus(Control& control) {
    // Only windowed controls have a widget to take the focus; for any other control nothing
    // happens.
    if (FormWindow* w = window(control.form()))
        if (QWidget* widget = w->widgetOf(control)) widget->setFocus();
}

void QtRuntime::languageChanged(bool english) {
    // All installed translators are removed on every change, and English leaves none.
    for (auto& t : translators_) QCoreApplication::removeTranslator(t.get());
    translators_.clear();
    if (english) return;  // Qt's own texts are English
    // Qt's translations as the system ships them: the buttons and texts of message boxes and
    // of the file and printer dialogs.
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto translator = std::make_unique<QTranslator>();
    // The German Qt translation comes from Qt's translations folder; when it does not load,
    // nothing is installed and Qt's texts stay English.
    if (translator->load(QLocale(QLocale::German, QLocale::Germany), "qt", "_", folder)) {
        QCoreApplication::installTranslator(translator.get());
        translators_.push_back(std::move(translator));
    }
}

bool saveFormPng(QtRuntime& runtime, Form& form, const std::string& path) {
    form.touch();
    FormWindow* w = runtime.window(form);
    if (!w) return false;
    // The style is applied before the window is grabbed; the answer is false when there is no
    // window or the file cannot be saved.
    w->ensurePolished();
    return w->grab().save(QString::fromStdString(path), "PNG");
}

}  // namespace vemora::forms
