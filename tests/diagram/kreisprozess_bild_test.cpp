// A computed cycle on the diagram, drawn as the main window shows it: the background from the
// drawing routine, then the cycle's line controls and point labels where the calculation put
// them. The picture is kept in <build>/bin/diagramm-bilder for a look by eye.
#include <gtest/gtest.h>

#include <string>

#include "calculation/cycle/kreisprozess.hpp"
#include "common/state.hpp"
#include "tests/diagram/bildfenster.hpp"

namespace vemora {
namespace {

TEST(DiagrammBild, ACalculatedCycleLiesOnTheDome) {
    test::Bildfenster f;
    Programmzustand z;
    z.kaeltemittelNr = 1;  // R134a
    // t0 −10 °C, tc 40 °C, superheat 10 K, subcooling 5 K (half units); 25 kW.
    f.values = {{"t0", -20}, {"tc", 80}, {"dTh", 20}, {"dTu", 10}, {"q10", 2}, {"q1", 5}, {"q00", 0}};
    zeichneDiagramm(z, f);
    berechneKreisprozess(z, f);
    f.zeichneKreisprozess();
    ASSERT_TRUE(f.bild.savePng((test::bilderOrdner() / "kreisprozess-R134a.png").string()));

    // The evaporation line lies at p0 and crosses the dew line; the condensation line lies at
    // pc and spans the dome from the subcooled liquid to the superheated vapour. Rows 61 and
    // 161 are the table's −10 °C and 40 °C.
    const auto& r = rahmenHalogen;
    const auto& t = saettigungstabelleR134a;
    const auto& vapor = f.lines.at("Vapor");
    const auto& kond = f.lines.at("kond");
    EXPECT_NEAR(*vapor.y1, diagrammY(r, t.zeile(61).p), 2);
    EXPECT_NEAR(*kond.y1, diagrammY(r, t.zeile(161).p), 2);
    EXPECT_LT(*vapor.x1, diagrammX(r, t.zeile(61).hDampf));
    EXPECT_GT(*vapor.x2, diagrammX(r, t.zeile(61).hDampf));
    EXPECT_LT(*kond.x1, diagrammX(r, t.zeile(161).hFluessig));
    EXPECT_GT(*kond.x2, diagrammX(r, t.zeile(161).hDampf));
    EXPECT_TRUE(test::inFarbe(f.bild.image(), (*vapor.x1 + *vapor.x2) / 2, *vapor.y1, test::kreisFarbe));
    EXPECT_TRUE(test::inFarbe(f.bild.image(), (*kond.x1 + *kond.x2) / 2, *kond.y1, test::kreisFarbe));
}

}  // namespace
}  // namespace vemora
