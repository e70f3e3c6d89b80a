// setup-screenshot: shows the installer's main window for a companion library, lets its start
// effects run to the end and writes the window to a PNG file.
//   setup-screenshot <companion library> <output.png> [width height]
#include <QApplication>
#include <QImage>

#include <cstdlib>
#include <iostream>

#include "installer/ui/main_window.hpp"
#include "installer/ui/ui_state.hpp"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 3 && argc != 5) {
    std::cerr << "usage: setup-screenshot <companion library> <output.png> [width height]\n";
    return 2;
  }
  try {
    setup::SetupUiState state;
    state.CompanionLib = setup::CompanionLibrary::LoadAsData(argv[1]);
    setup::SetupMainWindow window(state);
    window.resize(argc == 5 ? std::atoi(argv[3]) : 800, argc == 5 ? std::atoi(argv[4]) : 600);
    window.show();
    window.SetFrameWait([](int) {});
    window.FirstTick();
    if (!window.grab().toImage().save(QString::fromLocal8Bit(argv[2]), "PNG")) {
      std::cerr << "setup-screenshot: cannot write " << argv[2] << "\n";
      return 1;
    }
  } catch (const std::exception& e) {
    std::cerr << "setup-screenshot: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
