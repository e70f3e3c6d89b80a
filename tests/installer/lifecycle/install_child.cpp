// An install run that the lifecycle test kills part-way: installs the package into a folder
// of a sandbox, as the wizard's user would, and waits to be killed once the copying reaches
// the file it is told.
//   installer_lifecycle_child <sandbox> <folder> <package> <file number> <marker> <nt|9x>
// or a setup started while another runs, closed on its maintenance page:
//   installer_lifecycle_child <sandbox> maintenance <setup> <nt|9x>
#include <QApplication>

#include <cstdlib>
#include <string>

#include "tests/installer/lifecycle/lifecycle_world.hpp"

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[2]) == "maintenance") {
    QApplication application(argc, argv);
    return setup::lifecycle::World::RunChildMaintenance(argv[1], argv[3], std::string(argv[4]) == "9x");
  }
  if (argc != 7) return 2;
  QApplication application(argc, argv);
  return setup::lifecycle::World::RunChildInstall(argv[1], argv[2], argv[3], std::atoi(argv[4]), argv[5],
                                                  std::string(argv[6]) == "9x");
}
