#pragma once
// The program-wide state of the selection program: one struct, handed by reference to every
// procedure that reads or writes it. Each part of the program keeps its variables in a
// member struct of its own, declared in the header named beside it. The headers of the
// calculation's state are named for the state they hold (stoffzustand, kreiszustand,
// r407c_zustand), so that none shares its name with the module that computes it
// (calculation/properties/stoffwerte.hpp, calculation/cycle/kreisprozess.hpp,
// calculation/properties/r407c.hpp).
#include <string>

#include "common/dokumente.hpp"      // the PDF reader check
#include "common/kreiszustand.hpp"   // state points and cycle quantities
#include "common/projekt.hpp"        // project file, window caption, folders, display settings
#include "common/r407c_zustand.hpp"  // R407C state points and the property-library binding
#include "common/stoffzustand.hpp"   // coefficient set and property-routine state
#include "common/types.hpp"
#include "common/verdichter.hpp"      // compressor selection, efficiencies, installation data
#include "platform/forms/format.hpp"  // regional settings of number texts

namespace vemora {

struct Programmzustand {
    KaeltemittelAuswahl kaeltemittelNr = 0;
    std::string sprache = "deutsch";
    // The regional settings that number texts on screen and paper follow.
    forms::RegionalSettings gebietsschema;
    Eingabewerte eingabe;

    Stoffkonstanten konstanten;
    Stoffzustand stoff;
    Kreisprozess kreis;
    Verdichterzustand verdichter;
    R407CZustand r407c;
    Projektzustand projekt;
    Dokumentzustand dokumente;
};

}  // namespace vemora
