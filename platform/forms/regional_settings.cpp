#include "platform/forms/regional_settings.hpp"

#include <langinfo.h>
#include <locale.h>

#include <cstring>

namespace vemora::forms {

RegionalSettings systemRegionalSettings() {
    RegionalSettings result{'.'};
    // Read through a locale object of its own: the process-wide locale is left as it is.
    locale_t numeric = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (!numeric) return result;
    const char* separator = nl_langinfo_l(RADIXCHAR, numeric);
    // A separator of more than one byte cannot stand in the number texts' single place.
    if (separator && std::strlen(separator) == 1) result.decimalSeparator = separator[0];
    freelocale(numeric);
    return result;
}

}  // namespace vemora::forms
