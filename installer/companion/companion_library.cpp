#include "installer/companion/companion_library.hpp"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/installer/code_file.hpp"

namespace setup {

void CompanionLibrary::Closer::operator()(LoadedCode* code) const {
  if (code == nullptr) return;
  if (code->handle != nullptr) dlclose(code->handle);
  if (code->fd >= 0) ::close(code->fd);
  delete code;
}

namespace {

CompanionLoadError LoadFailure(const std::filesystem::path& path, int code) {
  return CompanionLoadError(code, path.string() + ": " + std::strerror(code));
}

// The whole file behind `fd` (closed here).
std::string ReadWholeDescriptor(const std::filesystem::path& path, int fd) {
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
  if (code != 0) throw LoadFailure(path, code);
  return file;
}

// A sealed copy in memory of the bytes that were checked: the loader maps this copy, so that
// no change of the file (nor a file put in its place) after the check reaches the code run.
int SealedCopy(const std::string& bytes) {
  const int fd = ::memfd_create("SETUP.DLL", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd < 0) return -1;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  if (done != bytes.size() ||
      ::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

std::string ReadWholeFileOrThrow(const std::filesystem::path& path) {
  // Every way the file can fail to be read (missing, a folder, an I/O error) is a load error
  // with its errno, like a library that is not there.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw LoadFailure(path, errno != 0 ? errno : ENOENT);
  return ReadWholeDescriptor(path, fd);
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
  // Opened once, without following a link: the whole file is checked first, resources and
  // code (a damaged library never gets its code loaded; a damaged shared object can bring
  // the loader itself down), and the code loaded is a sealed copy of the bytes checked.
  const platform::CodeFile code = platform::openCodeFile(path);
  if (code.untrusted) throw CompanionLoadError(0, path.string() + ": " + platform::kUntrustedCodeText);
  if (code.fd < 0) throw LoadFailure(path, code.error);
  const std::string file = ReadWholeDescriptor(path, code.fd);
  CompanionLibrary library;
  library.path_ = path;
  library.resources_ = ResourcesOf(path, file);
  try {
    CheckCodeChecksum(file, library.resources_);
  } catch (const CompanionFormatError& e) {
    throw CompanionLoadError(0, path.string() + ": " + e.what());
  }
  int copy = SealedCopy(file);
  if (copy < 0) throw LoadFailure(path, errno != 0 ? errno : ENOMEM);
  // The copy stays open while its code is loaded: the loader knows it by this name alone.
  void* handle = platform::loadCode(copy);
  if (handle == nullptr) {
    ::close(copy);
    const char* error = dlerror();
    throw CompanionLoadError(0, error != nullptr ? error : path.string() + ": cannot be loaded");
  }
  library.handle_.reset(new LoadedCode{handle, copy});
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
  return handle_ ? dlsym(handle_->handle, name) : nullptr;
}

std::filesystem::path CompanionPathFor(const std::filesystem::path& programPath) {
  std::filesystem::path path = programPath;
  return path.replace_extension("DLL");
}

}  // namespace setup
