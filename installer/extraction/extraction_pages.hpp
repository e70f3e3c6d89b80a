#pragma once
// The extraction's windows in a real run: the preparation dialog of the measuring pass, the
// progress page's bar and file line, and the companion's confirmation dialogs.

#include "installer/extraction/extract_package.hpp"

namespace setup {

ExtractionPages PageMachinePages(SetupState& state);

}  // namespace setup
