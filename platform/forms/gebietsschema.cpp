#include "platform/forms/gebietsschema.hpp"

#include <langinfo.h>
#include <locale.h>

#include <cstring>

namespace vemora::forms {

Gebietsschema gebietsschemaDesSystems() {
    Gebietsschema ergebnis{'.'};
    // Read through a locale object of its own: the process-wide locale is left as it is.
    locale_t ort = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (!ort) return ergebnis;
    const char* zeichen = nl_langinfo_l(RADIXCHAR, ort);
    // A separator of more than one byte cannot stand in the number texts' single place.
    if (zeichen && std::strlen(zeichen) == 1) ergebnis.dezimaltrennzeichen = zeichen[0];
    freelocale(ort);
    return ergebnis;
}

}  // namespace vemora::forms
