// setup: installs, finishes, maintains and removes the product its companion library
// describes.
#include <QApplication>

#include "installer/engine/extraction/extraction_stages.hpp"
#include "installer/engine/removal/removal.hpp"
#include "installer/ui/pages/engine_pages.hpp"
#include "installer/ui/pages/page_machine.hpp"
#include "installer/ui/run_setup.hpp"
#include "platform/installer/process.hpp"
#include "platform/installer/qt/qt_dialogs.hpp"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  setup::platform::QtDialogs dialogs;
  setup::SetupUiState state;
  // Settings come first: the registry store is opened in the folder they name.
  state.Settings = setup::platform::Settings::fromEnvironment();
  state.Registry = setup::platform::Registry(state.Settings.registryFolder);
  // dialogs lives until main returns, past RunSetup.
  state.Dialogs = &dialogs;
  // The stages and the engine's page callbacks are filled in before RunSetup calls them through
  // state.
  setup::InstallPageStages(state);
  setup::InstallRegistrationStages(state.Stages);
  setup::ShowEngineOnPages(state);
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  // Held in a local, the extraction stages' result lasts until main returns.
  const auto extraction =
      setup::InstallExtractionStages(state, setup::PackageArgument(arguments), setup::PageMachineProgress(state));
  // RunSetup's result is the exit code.
  return setup::RunSetup(state, setup::platform::ownExecutablePath(), arguments);
}
