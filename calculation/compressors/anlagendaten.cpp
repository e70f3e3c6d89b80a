#include "calculation/compressors/anlagendaten.hpp"

namespace vemora {

void berechneAnlagendaten(Programmzustand&, Hauptfenster&) {}

}  // namespace vemora
