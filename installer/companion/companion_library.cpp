#include "installer/companion/companion_library.hpp"

#include <dlfcn.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace setup {

void CompanionLibrary::Closer::operator()(void* handle) const {
  if (handle != nullptr) dlclose(handle);
}

ResourceMap CompanionLibrary::ReadResources(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    const int code = errno != 0 ? errno : ENOENT;
    throw CompanionLoadError(code, path.string() + ": " + std::strerror(code));
  }
  const std::string file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  try {
    return ReadResourceArchive(file);
  } catch (const CompanionFormatError& e) {
    throw CompanionLoadError(0, path.string() + ": " + e.what());
  }
}

CompanionLibrary CompanionLibrary::LoadAsData(const std::filesystem::path& path) {
  CompanionLibrary library;
  library.path_ = path;
  library.resources_ = ReadResources(path);
  return library;
}

CompanionLibrary CompanionLibrary::Load(const std::filesystem::path& path) {
  // The whole file is checked first, resources and code: a damaged library never gets its
  // code loaded (a damaged shared object can bring the loader itself down).
  CompanionLibrary library = LoadAsData(path);
  std::ifstream in(path, std::ios::binary);
  if (!in) throw CompanionLoadError(errno != 0 ? errno : EIO, path.string() + ": " + std::strerror(errno != 0 ? errno : EIO));
  const std::string file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  try {
    CheckCodeChecksum(file, library.resources_);
  } catch (const CompanionFormatError& e) {
    throw CompanionLoadError(0, path.string() + ": " + e.what());
  }
  library.handle_.reset(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL));
  if (!library.handle_) {
    const char* error = dlerror();
    throw CompanionLoadError(0, error != nullptr ? error : path.string() + ": cannot be loaded");
  }
  return library;
}

const std::string* CompanionLibrary::Resource(std::uint32_t type, std::uint32_t id) const {
  const auto it = resources_.find(ResourceKey{type, id});
  return it == resources_.end() ? nullptr : &it->second;
}

std::optional<std::string> CompanionLibrary::String(std::uint32_t id) const {
  if (const std::string* text = Resource(kStringResource, id)) return *text;
  return std::nullopt;
}

void* CompanionLibrary::Export(const char* name) const {
  return handle_ ? dlsym(handle_.get(), name) : nullptr;
}

std::filesystem::path CompanionPathFor(const std::filesystem::path& programPath) {
  std::filesystem::path path = programPath;
  return path.replace_extension("DLL");
}

}  // namespace setup
