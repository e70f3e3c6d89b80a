#pragma once
// The form runtime on Qt: the event loop, a window for every loaded form, the real dialogs
// and the system printer. A program creates one QtRuntime for its Application:
//       forms::Application app;
//       forms::QtRuntime runtime(app);          // installs host, dialogs and printer
//       Start start(app); ...                    // construct the forms
//       app.start(start);
//       return runtime.exec();
// Tests keep the runtime but install a ScriptedDialogs (app.setDialogs) and print to a PDF
// file (runtime.printer().setPdfFile), so that no test waits on a person.
#include <QBuffer>
#include <QEventLoop>
#include <QPdfWriter>
#include <QPrinter>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/forms.hpp"
#include "platform/forms/qt/form_window.hpp"

class QPainter;
class QTranslator;

namespace vemora::forms {

// The printer on QPrinter: A4, 5 mm page margins set explicitly, millimetre coordinates.
// Prints to a PDF file when one is set or when the system has no printer (or the printer
// dialog chose a file): the document is made in memory and written at EndDoc as every file of
// the program is (a temporary file beside it, flushed, renamed), so that a full disk or a
// folder that cannot be written is reported and leaves no file.
class QtPrinter : public Printer {
public:
    QtPrinter();
    ~QtPrinter() override;
    // From now on every document goes to this PDF file (empty: back to the system printer).
    void setPdfFile(const std::string& path);
    QPrinter& qprinter() { return printer_; }

    double scaleWidth() const override;
    double scaleHeight() const override;
    void line(double x1, double y1, double x2, double y2) override;
    void paintPicture(const std::string& file, double x, double y, double width, double height) override;
    void newPage() override;
    void endDoc() override;

protected:
    void drawLine(double x, double y, std::string_view line) override;
    double lineWidth(std::string_view line) const override;
    double lineHeight() const override;

private:
    QPainter& painter();  // begins the document on first use (error 482 when it cannot)
    void forgetPdf();
    double dotsPerMm() const;
    QFont currentFont() const;

    struct QtFirst {
        QtFirst();
    } qtFirst_;  // a QPrinter needs the QApplication to exist
    QPrinter printer_{QPrinter::HighResolution};
    // The document for a PDF file while it is made, and the file it is meant for.
    QBuffer pdfBytes_;
    std::unique_ptr<QPdfWriter> pdf_;
    std::string pdfFile_;
    std::unique_ptr<QPainter> painter_;
};

// Message boxes, file and printer dialogs and modal forms with Qt's dialogs.
class QtDialogs : public Dialogs {
public:
    QtDialogs(class QtRuntime& runtime, QtPrinter& printer) : runtime_(runtime), printer_(printer) {}
    int messageBox(std::string_view text, int style, std::string_view title) override;
    std::optional<FileAnswer> fileDialog(const FileRequest& request) override;
    bool printerDialog(int flags) override;
    void runModal(Form& form) override;

private:
    QtRuntime& runtime_;
    QtPrinter& printer_;
};

class QtRuntime : public Host {
public:
    explicit QtRuntime(Application& app);
    ~QtRuntime() override;

    Application& app() { return app_; }
    QtPrinter& printer() { return printer_; }
    QtDialogs& dialogs() { return dialogs_; }
    // The window of a form (created when the form is loaded), or null.
    FormWindow* window(Form& form);
    // Runs the event loop until the program ends; returns the exit code.
    int exec();
    // Ends a mouse press held by a control of any form (before a modal window opens).
    void releasePointer();
    // Waits, handling events, until the form is hidden or unloaded or the program ends.
    void waitWhileShown(Form& form);

    // Host
    void formLoaded(Form& form) override;
    void formDestroyed(Form& form) override;
    void noFormLoaded() override;
    void processEvents() override;
    void quit() override;
    void beep() override;
    void setMousePointer(int pointer) override;
    double screenWidth() const override;
    double screenHeight() const override;
    const TextMetrics* screenMetrics() const override;
    void setFocus(Control& control) override;
    void languageChanged(bool english) override;

private:
    Application& app_;
    QtPrinter printer_;
    QtDialogs dialogs_;
    std::map<Form*, std::unique_ptr<FormWindow>> windows_;
    std::vector<QEventLoop*> loops_;
    QObject context_;  // deferred checks die with the runtime
    bool hourglass_ = false;
    std::vector<std::unique_ptr<QTranslator>> translators_;
};

// A picture of a form's window as it is drawn now (loads the form); false when the file
// cannot be written. For screenshots and tests: no window manager or script is needed.
bool saveFormPng(QtRuntime& runtime, Form& form, const std::string& path);

}  // namespace vemora::forms
