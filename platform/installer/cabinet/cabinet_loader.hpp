#pragma once
// Loads the cabinet library by name at run time and takes its two functions.
#include <filesystem>
#include <string>

#include "platform/installer/cabinet/cabinet.h"
#include "platform/installer/errors.hpp"

namespace setup::platform {

// The library's file name. It is looked for beside the running program first, then on the
// loader's usual search path.
inline constexpr const char* kCabinetLibraryName = "decomp32.so";

class CabinetLibrary {
 public:
  CabinetLibrary() = default;
  CabinetLibrary(const CabinetLibrary&) = delete;
  CabinetLibrary& operator=(const CabinetLibrary&) = delete;
  ~CabinetLibrary() { unload(); }

  // Loads `path`, or the library by name when `path` is empty. On failure the library
  // stays unloaded, the result is kModNotFound (cannot be loaded) or kProcNotFound (an
  // export is missing), and errorText() holds the loader's words.
  ErrorCode load(const std::filesystem::path& path = {});
  void unload();
  bool loaded() const { return handle_ != nullptr; }
  const std::string& errorText() const { return errorText_; }

  CreateMemoryFileProc CreateMemoryFile = nullptr;
  DecompressCabProc DecompressCab = nullptr;

 private:
  void* handle_ = nullptr;
  std::string errorText_;
};

}  // namespace setup::platform
