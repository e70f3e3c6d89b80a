// The drawing surfaces: where the print position goes, text measured as it is drawn, fonts.
#include <gtest/gtest.h>

#include <QImage>

#include "platform/forms/canvas.hpp"
#include "platform/forms/qt/image_surface.hpp"
#include "platform/forms/text.hpp"

namespace vf = vemora::forms;

namespace {

struct PrintCase {
    const char* name;
    double startX, startY;
    const char* text;
    bool newLine;
    double endX, endY;  // fixed metric: 60 twips a character, 195 a line
    int drawn;          // pieces of text drawn
};

void PrintTo(const PrintCase& c, std::ostream* os) { *os << c.name; }

class PrintPosition : public testing::TestWithParam<PrintCase> {};

TEST_P(PrintPosition, MovesAsFormsExpect) {
    const auto& c = GetParam();
    vf::Canvas canvas;
    canvas.setCurrentX(c.startX);
    canvas.setCurrentY(c.startY);
    canvas.print(c.text, c.newLine);
    EXPECT_DOUBLE_EQ(canvas.currentX(), c.endX);
    EXPECT_DOUBLE_EQ(canvas.currentY(), c.endY);
    EXPECT_EQ(int(canvas.ops().size()), c.drawn);
}

INSTANTIATE_TEST_SUITE_P(Canvas, PrintPosition, testing::Values(PrintCase{"LineEndsAtLeftOfNextLine", 300, 100, "abc", true, 0, 295, 1}, PrintCase{"WithoutBreakStaysOnLine", 300, 100, "abc", false, 480, 100, 1}, PrintCase{"EmptyPrintIsOneEmptyLine", 300, 100, "", true, 0, 295, 0}, PrintCase{"LoneLineFeedGivesTwoLines", 0, 0, "\n", true, 0, 390, 0}, PrintCase{"CrLfInsideStartsNewLineAtLeft", 500, 0, "ab\r\ncd", false, 120, 195, 2}, PrintCase{"TwoLineFeedsThreeLines", 0, 0, "\n\n", true, 0, 585, 0}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(Canvas, ClsForgetsDrawingAndHomesPosition) {
    vf::Canvas canvas;
    int changes = 0;
    canvas.onChanged = [&] { ++changes; };
    canvas.setForeColor(0xFF0000);
    canvas.line(0, 0, 100, 100);
    canvas.setCurrentX(40);
    canvas.print("x");
    ASSERT_EQ(canvas.ops().size(), 2u);
    EXPECT_EQ(canvas.ops()[0].line.colour, 0xFF0000u);
    auto before = canvas.generation();
    canvas.cls();
    EXPECT_TRUE(canvas.ops().empty());
    EXPECT_EQ(canvas.currentX(), 0);
    EXPECT_EQ(canvas.currentY(), 0);
    EXPECT_GT(canvas.generation(), before);
    EXPECT_EQ(changes, 3);
}

TEST(Fonts, SymbolLettersAreGreekAndOldFacesAreLiberationSans) {
    vf::Font symbol{"symbol", 8.25};
    EXPECT_EQ(vf::visibleText(" D", symbol), " Δ");
    EXPECT_EQ(vf::visibleText(" e", symbol), " ε");
    EXPECT_EQ(vf::visibleText("Tu 1", vf::Font{"MS Sans Serif"}), "Tu 1");
    for (auto name : {"Arial", "MS Sans Serif", "Small Fonts", "symbol"}) EXPECT_EQ(vf::faceName(name), "Liberation Sans");
    EXPECT_EQ(vf::toRgb(0xFF0000), (vf::Rgb{0, 0, 255}));  // blue is written &H00FF0000&
}

// The bounding box of everything that differs from the white background, in pixels.
QRect inkBox(const QImage& image) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) box |= QRect(x, y, 1, 1);
    return box;
}

TEST(ImageSurface, TextWidthAgreesWithTheDrawing) {
    for (const vf::Font& font : {vf::Font{"Arial", 8}, vf::Font{"MS Sans Serif", 8.25, true}, vf::Font{"Arial", 12},
                                 vf::Font{"symbol", 8.25}}) {
        SCOPED_TRACE(font.name + " " + std::to_string(font.size));
        vf::ImageSurface surface(6000, 1500);
        surface.setFont(font);
        surface.setCurrentX(150);
        const char* text = "Verflüssigungsdruck 1234,50 De";
        double width = surface.textWidth(text);
        surface.print(text, false);
        QRect ink = inkBox(surface.image());
        ASSERT_FALSE(ink.isEmpty());
        // Ink starts at most a pixel or two inside the advance and ends near its end.
        EXPECT_NEAR(ink.left(), 10, 2);
        EXPECT_NEAR(ink.right() + 1, 10 + width / 15, 3);
        EXPECT_DOUBLE_EQ(surface.currentX(), 150 + width);
        // The text lies within one line height.
        EXPECT_LE(ink.bottom() + 1, surface.textHeight(text) / 15);
    }
}

TEST(ImageSurface, LinesAreOnePixelInTheDrawingColourAndClsClears) {
    vf::ImageSurface surface(1500, 1500);
    surface.setForeColor(0xFF0000);
    surface.line(150, 300, 1350, 300);
    EXPECT_EQ(inkBox(surface.image()), QRect(10, 20, 81, 1));
    EXPECT_EQ(surface.image().pixel(50, 20), qRgb(0, 0, 255));
    surface.cls();
    EXPECT_TRUE(inkBox(surface.image()).isEmpty());
}

TEST(ImageSurface, TwoLineFontsShareTheMetricOfTheirFace) {
    // The old sans-serif faces map to one face: the same line height; the letters of the
    // narrow screen fonts are set closer (by 8 % of their widths).
    vf::ImageSurface surface(100, 100);
    for (const char* schmal : {"MS Sans Serif", "Small Fonts"}) {
        SCOPED_TRACE(schmal);
        surface.setFont({"Arial", 8.25});
        double arial = surface.textWidth("Kältemittel 10  1   0,1");
        surface.setFont({schmal, 8.25});
        EXPECT_LT(surface.textWidth("Kältemittel 10  1   0,1"), 0.95 * arial);
        EXPECT_GT(surface.textWidth("Kältemittel 10  1   0,1"), 0.88 * arial);
    }
    EXPECT_DOUBLE_EQ(surface.textHeight("a\nb"), 2 * surface.textHeight("a"));
}

}  // namespace
