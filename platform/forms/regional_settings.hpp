#pragma once
// The regional settings of the user who runs the program, as the C library sees them.
#include "platform/forms/format.hpp"

namespace vemora::forms {

// The decimal separator of the user's locale: LC_ALL, else LC_NUMERIC, else LANG. A locale
// that is not installed counts as the C locale (a decimal point), as for every program.
RegionalSettings systemRegionalSettings();

}  // namespace vemora::forms
