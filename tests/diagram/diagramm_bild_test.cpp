// The diagram of every refrigerant drawn into a picture of the main window's size, as the
// screen shows it. The pictures are kept in <build>/diagramm-bilder for a look by eye; the
// test checks the pixels on which the axes and the dome must lie.
#include <array>
#include <cmath>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "diagram/diagramm.hpp"
#include "platform/forms/qt/image_surface.hpp"
#include "tests/support/recording_window.hpp"

namespace vemora {
namespace {

// The main window: 9555 × 6435 twips, white, Arial 6.
class Bildfenster : public test::RecordingWindow {
public:
    forms::ImageSurface bild{9555, 6435};
    Bildfenster() { bild.setFont({"Arial", 6}); }
    forms::DrawingSurface& zeichenflaeche() override { return bild; }

    // The two axis-title pictures as grey frames where the window would show them.
    void zeichneBildrahmen() {
        const struct { const char* name; double breite, hoehe; } bilder[] = {{"Anzeige2", 600, 480}, {"Anzeig1", 660, 390}};
        for (const auto& b : bilder) {
            const auto& lage = places.at(b.name);
            const double x = *lage.left, y = *lage.top;
            for (auto [x1, y1, x2, y2] : {std::array{x, y, x + b.breite, y}, {x + b.breite, y, x + b.breite, y + b.hoehe},
                                         {x + b.breite, y + b.hoehe, x, y + b.hoehe}, {x, y + b.hoehe, x, y}})
                bild.drawLineIn(x1, y1, x2, y2, 0xC0C0C0);
        }
    }
};

std::filesystem::path bilderOrdner() {
    auto ordner = std::filesystem::path(VEMORA_BINARY_DIR) / "diagramm-bilder";
    std::filesystem::create_directories(ordner);
    return ordner;
}

// Whether a black pixel lies at a point or next to it (15 twips a pixel; rounding may move a
// one-pixel line by one).
bool schwarz(const QImage& bild, double xTwips, double yTwips) {
    const int x = static_cast<int>(std::lround(xTwips / 15)), y = static_cast<int>(std::lround(yTwips / 15));
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (bild.pixelColor(x + dx, y + dy) == QColor(Qt::black)) return true;
    return false;
}

TEST(DiagrammBild, JedesKaeltemittelAufDemHauptfenster) {
    const struct { int nr; const char* name; } faelle[] = {
        {0, "NH3"}, {1, "R134a"}, {2, "R22"}, {3, "R507"}, {4, "R12"}, {9, "R407C"}};
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        Bildfenster f;
        zeichneDiagramm(fall.nr, f, forms::Gebietsschema::deutsch());
        f.zeichneBildrahmen();
        const auto pfad = bilderOrdner() / (std::string("diagramm-") + fall.name + ".png");
        ASSERT_TRUE(f.bild.savePng(pfad.string()));

        const QImage& bild = f.bild.image();
        const auto wahl = *diagrammwahlFuer(fall.nr);
        EXPECT_TRUE(schwarz(bild, 2000, 4000));  // enthalpy axis
        EXPECT_TRUE(schwarz(bild, 450, 2000));   // pressure axis
        const auto& mitte = wahl.tabelle.zeile(wahl.letzteZeile / 2);
        EXPECT_TRUE(schwarz(bild, diagrammX(wahl.rahmen, mitte.hDampf), diagrammY(wahl.rahmen, mitte.p)));
        EXPECT_TRUE(schwarz(bild, diagrammX(wahl.rahmen, mitte.hFluessig), diagrammY(wahl.rahmen, mitte.p)));
        EXPECT_EQ(bild.pixelColor(8000 / 15, 5000 / 15), QColor(Qt::white));
    }
}

}  // namespace
}  // namespace vemora
