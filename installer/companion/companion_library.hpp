#pragma once
// The companion library: the shared object beside the installer that carries everything
// product-specific (resources in its appended archive, optional exports).

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "installer/companion/resource_archive.hpp"

namespace setup {

// A companion library that cannot be loaded; `code` is the errno value when the file
// itself could not be opened, else 0 and `what()` carries the loader's or reader's text.
class CompanionLoadError : public std::runtime_error {
 public:
  CompanionLoadError(int code, const std::string& text) : std::runtime_error(text), code_(code) {}
  int code() const { return code_; }

 private:
  int code_;
};

// The whole file. Throws CompanionLoadError with the errno and a text naming the file and
// the cause when it cannot be read (missing, a folder, an I/O error).
std::string ReadWholeFileOrThrow(const std::filesystem::path& path);

class CompanionLibrary {
 public:
  // Loads code and resources, from a file that the running user (or the system, or the owner
  // of the running program) holds and no one else may change. Throws CompanionLoadError.
  static CompanionLibrary Load(const std::filesystem::path& path);
  // Reads the resources only; the code is never run (exports are all absent).
  static CompanionLibrary LoadAsData(const std::filesystem::path& path);

  const std::filesystem::path& Path() const { return path_; }

  // The resource, or nullptr when the library has none of that type and id.
  const std::string* Resource(std::uint32_t type, std::uint32_t id) const;
  bool HasResource(std::uint32_t type, std::uint32_t id) const { return Resource(type, id) != nullptr; }
  std::optional<std::string> String(std::uint32_t id) const;
  // The string, or an empty text when it is absent.
  std::string StringOrEmpty(std::uint32_t id) const { return String(id).value_or(std::string()); }

  // The exported function `name`, or nullptr when it is absent.
  void* Export(const char* name) const;
  template <typename Fn>
  Fn ExportAs(const char* name) const {
    return reinterpret_cast<Fn>(Export(name));
  }

 private:
  // The loader's handle and the sealed copy it was loaded from.
  struct LoadedCode {
    void* handle = nullptr;
    int fd = -1;
  };
  struct Closer {
    void operator()(LoadedCode* code) const;
  };
  static ResourceMap ReadResources(const std::filesystem::path& path);

  std::filesystem::path path_;
  ResourceMap resources_;
  std::unique_ptr<LoadedCode, Closer> handle_;
};

// The companion library's path for the installer at `programPath`: the program's extension
// replaced by "DLL", or ".DLL" added when the program's name has none.
std::filesystem::path CompanionPathFor(const std::filesystem::path& programPath);

}  // namespace setup
