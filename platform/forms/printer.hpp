#pragma once
// The system printer as form code sees it: coordinates in millimetres from the top left corner
// of the printable area, a left and top origin that can be moved (ScaleLeft, ScaleTop: the
// coordinate of the printable area's left and top edge), the print position and fonts of every
// drawing surface, pictures, and EndDoc that sends the page. The Qt runtime prints with
// QPrinter (to a PDF file where no printer exists); RecordingPrinter keeps what was printed.
#include <string>
#include <utility>
#include <vector>

#include "platform/forms/errors.hpp"
#include "platform/forms/surface_base.hpp"

namespace vemora::forms {

// A document printed to a file that could not be written: the file, and the run-time error
// that says why (61 for a full disk, 75, 76, 57 as for every file of the program).
class DocumentFileError : public RuntimeError {
public:
    DocumentFileError(std::string file, const RuntimeError& cause)
        : RuntimeError(cause.number(), cause.what()), file_(std::move(file)) {}
    const std::string& file() const noexcept { return file_; }

private:
    std::string file_;
};

class Printer : public SurfaceBase {
public:
    double scaleLeft() const { return scaleLeft_; }
    double scaleTop() const { return scaleTop_; }
    void setScaleLeft(double mm) { scaleLeft_ = mm; }
    void setScaleTop(double mm) { scaleTop_ = mm; }

    // Size of the printable area in millimetres.
    virtual double scaleWidth() const = 0;
    virtual double scaleHeight() const = 0;

    // Draws a picture file stretched into the rectangle; error 53 when the file is missing,
    // 481 when it is no picture.
    virtual void paintPicture(const std::string& file, double x, double y, double width, double height) = 0;
    // Ends the page and starts the next one.
    virtual void newPage() = 0;
    // Ends the document: what was drawn is printed. The next drawing starts a new document.
    // A document for a file that cannot be written raises DocumentFileError and leaves no file.
    virtual void endDoc() = 0;

    // A printer has nothing to clear.
    void cls() override {}

protected:
    // From printer coordinates to millimetres from the printable area's top left corner.
    double pageX(double x) const { return x - scaleLeft_; }
    double pageY(double y) const { return y - scaleTop_; }

private:
    double scaleLeft_ = 0, scaleTop_ = 0;
};

// Keeps every line, text and picture in printer coordinates, with a fixed metric: every
// character `charWidth` mm wide, every line `lineHeight` mm high.
class RecordingPrinter : public Printer {
public:
    struct Line {
        double x1, y1, x2, y2;
        Colour colour;
    };
    struct Text {
        double x, y;
        std::string text;
        Font font;
        Colour colour;
    };
    struct Picture {
        std::string file;
        double x, y, width, height;
    };

    double charWidth = 2.0;
    double lineHeight_ = 4.0;
    double width = 200, height = 287;

    std::vector<Line> lines;
    std::vector<Text> texts;
    std::vector<Picture> pictures;
    int pages = 0;      // pages ended by newPage or endDoc
    int documents = 0;  // EndDoc calls

    double scaleWidth() const override { return width; }
    double scaleHeight() const override { return height; }
    void line(double x1, double y1, double x2, double y2) override { lines.push_back({x1, y1, x2, y2, foreColor()}); }
    void paintPicture(const std::string& file, double x, double y, double w, double h) override {
        pictures.push_back({file, x, y, w, h});
    }
    void newPage() override { ++pages; }
    void endDoc() override {
        ++pages;
        ++documents;
    }

    // The texts printed on one line (same y), joined in order of x; for assertions.
    std::string textAt(double y) const;

protected:
    void drawLine(double x, double y, std::string_view line) override { texts.push_back({x, y, std::string(line), font(), foreColor()}); }
    double lineWidth(std::string_view line) const override;
    double lineHeight() const override { return lineHeight_; }
};

}  // namespace vemora::forms
