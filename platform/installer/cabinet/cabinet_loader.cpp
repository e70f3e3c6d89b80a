#include "platform/installer/cabinet/cabinet_loader.hpp"

#include <dlfcn.h>

#include "platform/installer/process.hpp"

namespace setup::platform {

ErrorCode CabinetLibrary::load(const std::filesystem::path& path) {
  unload();
  errorText_.clear();
  if (!path.empty()) {
    handle_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  } else {
    const std::filesystem::path beside = std::filesystem::path(ownExecutablePath()).parent_path() / kCabinetLibraryName;
    handle_ = ::dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) handle_ = ::dlopen(kCabinetLibraryName, RTLD_NOW | RTLD_LOCAL);
  }
  if (handle_ == nullptr) {
    const char* text = ::dlerror();
    errorText_ = text != nullptr ? text : kCabinetLibraryName;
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
  handle_ = nullptr;
  CreateMemoryFile = nullptr;
  DecompressCab = nullptr;
}

}  // namespace setup::platform
