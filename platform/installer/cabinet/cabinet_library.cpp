// The cabinet library: cabinets held in memory, unpacked with libmspack.
//
// libmspack reads and writes through a table of file functions. Ours reads the cabinet from
// the memory that CreateMemoryFile registered (every read bounded by its size) and writes
// each file to the descriptor that the installer's copy notification returned. The names it
// hands to libmspack are our own tokens, never paths.
#include <mspack.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/installer/cabinet/cabinet.h"

#define CABINET_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The cabinet registered last. The library's interface keeps it between its two calls.
const unsigned char* registeredData = nullptr;
std::size_t registeredSize = 0;

constexpr char kCabinetToken[] =
    "\x01"
    "cabinet";
constexpr char kTargetPrefix[] =
    "\x01"
    "fd:";

struct MemoryFile {
  mspack_file base;  // first member: libmspack passes this pointer back
  const unsigned char* data = nullptr;
  std::size_t size = 0;
  std::size_t position = 0;
  int fd = -1;  // a target file
  bool writeFailed = false;
};

struct System {
  mspack_system base;
  CabinetProgressProc progress = nullptr;
  // Bytes of the cabinet read while its files are unpacked, and those already reported: the
  // progress counts the cabinet's bytes, as the installer measures the whole by them.
  bool counting = false;
  std::size_t consumed = 0;
  std::size_t reported = 0;
  bool targetFailed = false;
  int targetErrno = 0;
  bool aborted = false;
};

MemoryFile* FileOf(mspack_file* file) { return reinterpret_cast<MemoryFile*>(file); }

// The unpacking under way: its progress callback is made after every block written.
System* activeSystem = nullptr;

// Reports the cabinet bytes read since the last report as records of kind 2, each standing
// for its size A and the 8 bytes of a data block's header; a rest below 8 bytes waits for the
// next block. False when the callback answers 0 (stop).
bool ReportRead(System& system) {
  while (system.consumed - system.reported >= 8) {
    const std::size_t bytes = std::min<std::size_t>(system.consumed - system.reported - 8, 0xFFFF);
    TCabinetProgress record{};
    record.kind = 2;
    record.sizeA = static_cast<std::uint16_t>(bytes);
    system.reported += bytes + 8;
    if (system.progress(&record) == 0) return false;
  }
  return true;
}

mspack_file* Open(mspack_system*, const char* filename, int mode) {
  auto* file = new (std::nothrow) MemoryFile();
  if (file == nullptr) return nullptr;
  if (std::strcmp(filename, kCabinetToken) == 0 && mode == MSPACK_SYS_OPEN_READ) {
    file->data = registeredData;
    file->size = registeredSize;
    return &file->base;
  }
  const std::size_t prefix = sizeof(kTargetPrefix) - 1;
  if (std::strncmp(filename, kTargetPrefix, prefix) == 0 && mode == MSPACK_SYS_OPEN_WRITE) {
    file->fd = std::atoi(filename + prefix);
    return &file->base;
  }
  delete file;
  return nullptr;
}

void Close(mspack_file* file) { delete FileOf(file); }

int Read(mspack_file* handle, void* buffer, int bytes) {
  MemoryFile* file = FileOf(handle);
  if (file->data == nullptr || bytes < 0) return -1;
  const std::size_t left = file->size - file->position;
  const std::size_t count = std::min(left, static_cast<std::size_t>(bytes));
  std::memcpy(buffer, file->data + file->position, count);
  file->position += count;
  if (activeSystem != nullptr && activeSystem->counting) activeSystem->consumed += count;
  return static_cast<int>(count);
}

int Write(mspack_file* handle, void* buffer, int bytes) {
  MemoryFile* file = FileOf(handle);
  if (file->fd < 0 || bytes < 0) return -1;
  const auto* from = static_cast<const unsigned char*>(buffer);
  std::size_t left = static_cast<std::size_t>(bytes);
  while (left > 0) {
    const ssize_t written = ::write(file->fd, from, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (activeSystem != nullptr) {
        activeSystem->targetFailed = true;
        activeSystem->targetErrno = written < 0 ? errno : ENOSPC;
      }
      return -1;
    }
    from += written;
    left -= static_cast<std::size_t>(written);
  }
  if (activeSystem != nullptr && activeSystem->progress != nullptr && !ReportRead(*activeSystem)) {
    activeSystem->aborted = true;
    return -1;
  }
  return bytes;
}

int Seek(mspack_file* handle, off_t offset, int mode) {
  MemoryFile* file = FileOf(handle);
  if (file->data == nullptr) return -1;
  off_t base = 0;
  if (mode == MSPACK_SYS_SEEK_CUR) base = static_cast<off_t>(file->position);
  else if (mode == MSPACK_SYS_SEEK_END) base = static_cast<off_t>(file->size);
  else if (mode != MSPACK_SYS_SEEK_START) return -1;
  const off_t target = base + offset;
  if (target < 0 || static_cast<std::size_t>(target) > file->size) return -1;
  file->position = static_cast<std::size_t>(target);
  return 0;
}

off_t Tell(mspack_file* handle) {
  MemoryFile* file = FileOf(handle);
  return file->data == nullptr ? -1 : static_cast<off_t>(file->position);
}

void Message(mspack_file*, const char*, ...) {}

void* Alloc(mspack_system*, size_t bytes) { return std::malloc(bytes); }
void Free(void* memory) { std::free(memory); }
void Copy(void* source, void* target, size_t bytes) { std::memmove(target, source, bytes); }

std::uint16_t DosDate(const mscabd_file& file) {
  return static_cast<std::uint16_t>(((file.date_y - 1980) << 9) | (file.date_m << 5) | file.date_d);
}
std::uint16_t DosTime(const mscabd_file& file) {
  return static_cast<std::uint16_t>((file.time_h << 11) | (file.time_m << 5) | (file.time_s / 2));
}

int Fail(TCabinetError* error, std::uint8_t code) {
  if (error != nullptr) {
    error->code = code;
    error->failed = 1;
  }
  return 0;
}

void Report(CabinetProgressProc progress, std::uint8_t kind) {
  if (progress == nullptr) return;
  TCabinetProgress record{};
  record.kind = kind;
  progress(&record);
}

}  // namespace

CABINET_EXPORT int CreateMemoryFile(const void* data, std::uint32_t size, int /*mode*/) {
  registeredData = static_cast<const unsigned char*>(data);
  registeredSize = data == nullptr ? 0 : size;
  return 1;
}

CABINET_EXPORT int DecompressCab(void* /*reserved*/, CabinetNotifyProc notify, CabinetProgressProc progress,
                                 TCabinetError* error, const char* directory) {
  if (notify == nullptr || registeredData == nullptr) return Fail(error, kCabinetErrorCorrupt);
  System system{};
  system.base = mspack_system{Open, Close, Read, Write, Seek, Tell, Message, Alloc, Free, Copy, nullptr};
  system.progress = progress;
  mscab_decompressor* decompressor = mspack_create_cab_decompressor(&system.base);
  if (decompressor == nullptr) return Fail(error, kCabinetErrorMemory);

  struct Cleanup {
    mscab_decompressor* decompressor;
    mscabd_cabinet* cabinet = nullptr;
    ~Cleanup() {
      if (cabinet != nullptr) decompressor->close(decompressor, cabinet);
      mspack_destroy_cab_decompressor(decompressor);
      activeSystem = nullptr;
    }
  } cleanup{decompressor};
  activeSystem = &system;

  cleanup.cabinet = decompressor->open(decompressor, kCabinetToken);
  if (cleanup.cabinet == nullptr) {
    return Fail(error, decompressor->last_error(decompressor) == MSPACK_ERR_NOMEMORY ? kCabinetErrorMemory
                                                                                     : kCabinetErrorCorrupt);
  }
  Report(progress, 0);
  system.counting = true;
  const mscabd_folder* folder = nullptr;
  for (mscabd_file* file = cleanup.cabinet->files; file != nullptr; file = file->next) {
    if (file->folder != folder) {
      folder = file->folder;
      Report(progress, 1);
    }
    TCabinetNotification record{};
    record.size = file->length;
    record.name = file->filename;
    record.directory = directory;
    record.date = DosDate(*file);
    record.time = DosTime(*file);
    record.attributes = static_cast<std::uint16_t>(file->attribs & (MSCAB_ATTRIB_RDONLY | MSCAB_ATTRIB_HIDDEN |
                                                                    MSCAB_ATTRIB_SYSTEM | MSCAB_ATTRIB_ARCH));
    const intptr_t handle = notify(kCabinetNotifyCopy, &record);
    if (handle == -1) return Fail(error, kCabinetErrorAborted);
    if (handle <= 0) continue;
    const std::string target = kTargetPrefix + std::to_string(handle);
    const int result = decompressor->extract(decompressor, file, target.c_str());
    if (result != MSPACK_ERR_OK) {
      // No close notification for a file that was not written whole: the handle stays the
      // installer's to close.
      if (system.aborted) return Fail(error, kCabinetErrorAborted);
      if (system.targetFailed || result == MSPACK_ERR_WRITE) {
        if (error != nullptr) error->detail = static_cast<std::uint32_t>(system.targetErrno);
        return Fail(error, kCabinetErrorTarget);
      }
      return Fail(error, result == MSPACK_ERR_NOMEMORY ? kCabinetErrorMemory : kCabinetErrorCorrupt);
    }
    record.handle = handle;
    notify(kCabinetNotifyClose, &record);
  }
  return 1;
}
