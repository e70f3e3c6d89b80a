#pragma once
// The engine's windows in a real run: the preparation dialog of the measuring pass, the
// progress page's bar and file line, the companion's confirmation dialogs, and the removal
// page's stages and final text.

#include "installer/extraction/extract_package.hpp"
#include "installer/progress_pages.hpp"
#include "installer/state.hpp"

namespace setup {

ExtractionPages PageMachinePages(SetupState& state);
RegistrationPages PageMachineRegistrationPages(SetupState& state);
RemovalPages PageMachineRemovalPages(SetupState& state);

// Sets the state's registration and removal pages to the page machine's.
void ShowEngineOnPages(SetupState& state);

}  // namespace setup
