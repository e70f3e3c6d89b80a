#pragma once
// Application limits of the selected model and its design code, both judged by the real mass
// flow of one compressor against limit lines over the condensing temperature.
#include "common/types.hpp"
#include "common/verdichter.hpp"

namespace vemora {

// Sets `bauart` ("Y", "VK" or "VL"), `ausserhalbEinsatzbereich`, and clears
// `zylinderkopfKuehlung`, for the model `verdichterNr` with its `massenstrom`.
void pruefeEinsatzgrenzen(Verdichterzustand& verdichter, KaeltemittelAuswahl kaeltemittelNr,
                          double verdampfungstemperatur, double verfluessigungstemperatur);

}  // namespace vemora
