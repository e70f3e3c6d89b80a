// The diagram of every refrigerant drawn into a picture of the main window's size, as the
// screen shows it. The pictures are kept in <build>/bin/diagramm-bilder for a look by eye; the
// test checks the pixels on which the axes and the dome must lie.
#include <gtest/gtest.h>

#include <string>

#include "tests/diagram/bildfenster.hpp"

namespace vemora {
namespace {

using test::Bildfenster;

bool schwarz(const QImage& bild, double x, double y) { return test::inFarbe(bild, x, y, 0); }

TEST(DiagrammBild, EveryRefrigerantOnTheMainWindow) {
    const struct {
        int nr;
        const char* name;
    } faelle[] = {
        {0, "NH3"}, {1, "R134a"}, {2, "R22"}, {3, "R507"}, {4, "R12"}, {9, "R407C"}};
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        Bildfenster f;
        zeichneDiagramm(fall.nr, f, forms::RegionalSettings::german());
        f.zeichneBildrahmen();
        const auto pfad = test::bilderOrdner() / (std::string("diagramm-") + fall.name + ".png");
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
