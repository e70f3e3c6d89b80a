#include "platform/installer/cabinet/cabinet_loader.hpp"

#include <dlfcn.h>
#include <unistd.h>

#include <cstring>

#include "platform/installer/code_file.hpp"
#include "platform/installer/process.hpp"

namespace setup::platform {

ErrorCode CabinetLibrary::load(const std::filesystem::path& path) {
  unload();
  errorText_.clear();
  // Only the very file checked is loaded: never one found by name on the loader's search
  // path, nor one that another user could have put in place or changed.
  const std::filesystem::path file =
      !path.empty() ? path : std::filesystem::path(ownExecutablePath()).parent_path() / kCabinetLibraryName;
  const CodeFile code = openCodeFile(file);
  if (code.untrusted) {
    errorText_ = file.string() + ": " + kUntrustedCodeText;
    return fail(error::kAccessDenied);
  }
  if (code.fd < 0) {
    errorText_ = file.string() + ": " + std::strerror(code.error);
    return fail(error::kModNotFound);
  }
  // The descriptor stays open while the code is loaded: the loader knows it by this name alone.
  fd_ = code.fd;
  handle_ = loadCode(fd_);
  if (handle_ == nullptr) {
    const char* text = ::dlerror();
    errorText_ = file.string() + ": " + (text != nullptr ? text : "cannot be loaded");
    unload();
    return fail(error::kModNotFound);
  }
  CreateMemoryFile = reinterpret_cast<CreateMemoryFileProc>(::dlsym(handle_, "CreateMemoryFile"));
  DecompressCab = reinterpret_cast<DecompressCabProc>(::dlsym(handle_, "DecompressCab"));
  if (CreateMemoryFile == nullptr || DecompressCab == nullptr) {
    errorText_ = std::string("A function of ") + kCabinetLibraryName + " is missing.";
    unload();
    return fail(error::kProcNotFound);
  }
  return error::kSuccess;
}

void CabinetLibrary::unload() {
  if (handle_ != nullptr) ::dlclose(handle_);
  if (fd_ >= 0) ::close(fd_);
  handle_ = nullptr;
  fd_ = -1;
  CreateMemoryFile = nullptr;
  DecompressCab = nullptr;
}

}  // namespace setup::platform
