// The cabinet library: a cabinet in memory, every file of it extracted (to /dev/null).
#include <fcntl.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/installer/cabinet/cabinet.h"

extern "C" int CreateMemoryFile(const void* data, std::uint32_t size, int mode);
extern "C" int DecompressCab(void* reserved, CabinetNotifyProc notify, CabinetProgressProc progress,
                             TCabinetError* error, const char* directory);

namespace {

int Sink() {
  static const int fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (fd < 0) std::abort();
  return fd;
}

intptr_t Notify(int kind, TCabinetNotification* notification) {
  if (kind == kCabinetNotifyCopy) return notification->name != nullptr ? Sink() : 0;
  return 1;  // the sink stays open for the next file
}

int Progress(TCabinetProgress*) { return 1; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 0xFFFFFFFFu) return 0;
  CreateMemoryFile(data, static_cast<std::uint32_t>(size), 0);
  TCabinetError error{};
  DecompressCab(nullptr, Notify, Progress, &error, "");
  return 0;
}
