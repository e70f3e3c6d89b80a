#pragma once
// The sandboxed installer state with a QApplication for the windows.

#include <QApplication>

#include "installer/ui/ui_state.hpp"
#include "tests/installer/setup_fixture.hpp"

namespace setup::testing {

// One QApplication for the whole test program, made on first use.
inline void EnsureApplication() {
  static int argc = 1;
  static char name[] = "installer_test";
  static char* argv[] = {name, nullptr};
  if (QApplication::instance() == nullptr) new QApplication(argc, argv);
}

class WindowSandbox : public StateSandbox<SetupUiState> {
 protected:
  static void SetUpTestSuite() { EnsureApplication(); }
};

}  // namespace setup::testing
