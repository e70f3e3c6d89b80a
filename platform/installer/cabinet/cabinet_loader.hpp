#pragma once
// Loads the cabinet library at run time and takes its two functions.
#include <filesystem>
#include <string>

#include "platform/installer/cabinet/cabinet.h"
#include "platform/installer/errors.hpp"

namespace setup::platform {

// The library's file name. It is loaded from beside the running program, never from the
// loader's search path.
inline constexpr const char* kCabinetLibraryName = "decomp32.so";

class CabinetLibrary {
 public:
  CabinetLibrary() = default;
  CabinetLibrary(const CabinetLibrary&) = delete;
  CabinetLibrary& operator=(const CabinetLibrary&) = delete;
  ~CabinetLibrary() { unload(); }

  // Loads `path`, or the library beside the running program when `path` is empty, from a file
  // that the running user, root or the program's owner holds and no one else may change
  // (platform/installer/code_file.hpp); a link at its name is not followed. On failure the
  // library stays unloaded, the result is kAccessDenied (a file of another user's or open to
  // others' changes), kModNotFound (cannot be loaded) or kProcNotFound (an export is
  // missing), and errorText() names the file and the reason.
  ErrorCode load(const std::filesystem::path& path = {});
  void unload();
  bool loaded() const { return handle_ != nullptr; }
  const std::string& errorText() const { return errorText_; }

  CreateMemoryFileProc CreateMemoryFile = nullptr;
  DecompressCabProc DecompressCab = nullptr;

 private:
  void* handle_ = nullptr;
  int fd_ = -1;  // the file the code was loaded from
  std::string errorText_;
};

}  // namespace setup::platform
