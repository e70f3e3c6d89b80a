// A cabinet library whose code announces that it was loaded: its constructor appends a line
// to the file named by SETUP_CABINET_MARKER. It unpacks nothing.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/installer/cabinet/cabinet.h"

namespace {

__attribute__((constructor)) void markLoaded() {
    const char* marker = std::getenv("SETUP_CABINET_MARKER");
    if (marker == nullptr) return;
    const int fd = ::open(marker, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    [[maybe_unused]] const ssize_t n = ::write(fd, "loaded\n", 7);
    ::close(fd);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int CreateMemoryFile(const void*, uint32_t, int) { return 0; }

extern "C" __attribute__((visibility("default"))) int DecompressCab(void*, CabinetNotifyProc, CabinetProgressProc,
                                                                    TCabinetError* error, const char*) {
    if (error != nullptr) {
        error->code = 4;
        error->failed = -1;
    }
    return 0;
}
