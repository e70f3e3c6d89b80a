// Code of the demo companion libraries: the optional exports, answering in ways a test can
// observe. DEMO_DECLINE makes the install-folder export refuse the installation.
#include <cstring>

#include "installer/companion/exports.h"

namespace {
int beforeExitCalls = 0;
}

extern "C" {

ZORP_EXPORT int ZORPGetInstallDir(void*, char* buffer, size_t size, ZorpExpandProc expand, void* context) {
#ifdef DEMO_DECLINE
  (void)buffer;
  (void)size;
  (void)expand;
  (void)context;
  return 0;
#else
  // Proposes a sub-folder of the default (with a trailing separator), expanded by the installer.
  const char suffix[] = "/Suite/";
  const size_t length = strnlen(buffer, size);
  if (length + sizeof suffix > size) return 0;
  std::memcpy(buffer + length, suffix, sizeof suffix);
  expand(context, buffer, size);
  return 1;
#endif
}

ZORP_EXPORT int ZORPPromptSourceProc(void*, intptr_t, intptr_t) { return 0; }

// Asks for a restart when the installation folder's expansion is longer than 20 characters.
ZORP_EXPORT int ZORPAfterInstallProc(void*, ZorpExpandProc expand, void* context) {
  char buffer[16] = "<InstallDir>";
  return expand(context, buffer, sizeof buffer) > 20 ? 1 : 0;
}

ZORP_EXPORT void ZORPBeforeExit(void*) { ++beforeExitCalls; }

// Not part of the interface: lets the tests see that ZORPBeforeExit ran.
ZORP_EXPORT int DemoBeforeExitCalls(void) { return beforeExitCalls; }
}
