#include "installer/companion/companion_library.hpp"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace setup {

void CompanionLibrary::Closer::operator()(void* handle) const {
  if (handle != nullptr) dlclose(handle);
}

std::string ReadWholeFileOrThrow(const std::filesystem::path& path) {
  const auto failed = [&path](int code) {
    return CompanionLoadError(code, path.string() + ": " + std::strerror(code));
  };
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw failed(errno != 0 ? errno : ENOENT);
  std::string file;
  struct stat st;
  int code = ::fstat(fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR
                                                                 : 0;
  char buffer[65536];
  while (code == 0) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) code = errno;
    if (n <= 0) break;
    file.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  if (code != 0) throw failed(code);
  return file;
}

namespace {

// The resources of a library file already read whole; format errors become load errors
// naming the file.
ResourceMap ResourcesOf(const std::filesystem::path& path, const std::string& file) {
  try {
    return ReadResourceArchive(file);
  } catch (const CompanionFormatError& e) {
    throw CompanionLoadError(0, path.string() + ": " + e.what());
  }
}

}  // namespace

ResourceMap CompanionLibrary::ReadResources(const std::filesystem::path& path) {
  // Every way the file can fail to be read (missing, a folder, an I/O error) is a load error
  // with its errno, like a library that is not there.
  return ResourcesOf(path, ReadWholeFileOrThrow(path));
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
  const std::string file = ReadWholeFileOrThrow(path);
  CompanionLibrary library;
  library.path_ = path;
  library.resources_ = ResourcesOf(path, file);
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
