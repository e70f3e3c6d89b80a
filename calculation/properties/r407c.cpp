#include "calculation/properties/r407c.hpp"

#include "common/fehler.hpp"

namespace vemora {
namespace {
[[noreturn]] void nichtVerfuegbar() { throw Laufzeitfehler(48, "R407C property library not available"); }
}  // namespace

void berechneVerfluessigungsdruckR407C(Programmzustand&) { nichtVerfuegbar(); }
void berechneVerdampfungsdruckR407C(Programmzustand&) { nichtVerfuegbar(); }
void berechneSaugzustandR407C(Programmzustand&) { nichtVerfuegbar(); }
void berechneSaugzustandUeberhitztR407C(Programmzustand&) { nichtVerfuegbar(); }
void berechneVerdichtungsendeR407C(Programmzustand&) { nichtVerfuegbar(); }
void berechneFluessigkeitsenthalpieR407C(Programmzustand&) { nichtVerfuegbar(); }
void berechneUnterkuehlungR407C(Programmzustand&) { nichtVerfuegbar(); }
void berechneTaupunktenthalpienR407C(Programmzustand&) { nichtVerfuegbar(); }
void zeigeUebersichtR407C(Programmzustand&, Hauptfenster&) { nichtVerfuegbar(); }

}  // namespace vemora
