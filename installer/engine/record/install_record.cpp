#include "installer/engine/record/install_record.hpp"

#include <algorithm>
#include <cstring>
#include <string>

#include "installer/companion/component_resource.hpp"
#include "installer/engine/components/component_model.hpp"
#include "installer/engine/registration/entry_tables.hpp"
#include "installer/engine/registration/registration.hpp"
#include "platform/installer/process.hpp"

namespace setup {
namespace {

void PutU16(std::vector<std::uint8_t>& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Reads little-endian values from a byte range; every read is checked against its end.
class Cursor {
 public:
  Cursor(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool U16(std::uint16_t& value) {
    if (size_ - position_ < 2) return false;
    value = static_cast<std::uint16_t>(data_[position_] | data_[position_ + 1] << 8);
    position_ += 2;
    return true;
  }
  bool Skip(std::size_t bytes) {
    if (size_ - position_ < bytes) return false;
    position_ += bytes;
    return true;
  }
  const std::uint8_t* Here() const { return data_ + position_; }
  std::size_t Left() const { return size_ - position_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
};

std::uint32_t U32At(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace

platform::ErrorCode InstallRecordWriter::Begin(platform::File&& file, std::int16_t levels, std::uint64_t reserve) {
  using namespace platform;
  file_ = std::move(file);
  if (!file_.isOpen()) return fail(error::kInvalidHandle);
  ErrorCode code = file_.seek(0, Origin::End, &start_);
  if (code == error::kSuccess) code = file_.reserve(start_, reserve, true);
  std::vector<std::uint8_t> bytes;
  PutU16(bytes, static_cast<std::uint16_t>(levels));
  if (code == error::kSuccess) code = file_.write(bytes.data(), bytes.size());
  if (code != error::kSuccess) {
    file_.close();
    return code;
  }
  return error::kSuccess;
}

std::uint64_t InstallRecordBound(const SetupState& state) {
  // Levels, link word, folder length and folder, setup type, component count, length.
  std::uint64_t bytes = 2 + 2 + 2 + std::min<std::size_t>(state.ProgramFolder.size(), 0xFFFF) + 2 + 2 + 4;
  for (std::size_t i = 0; i < state.Components.size(); ++i) {
    std::uint64_t files = 0;
    try {
      if (state.CompanionLib)
        if (const auto tree = LoadComponentTree(*state.CompanionLib, static_cast<std::uint32_t>(i + 1)))
          files = tree->Children.size();
    } catch (const CompanionFormatError&) {
      // A damaged component fails the pass itself; its entry then holds no bits.
    }
    bytes += 2 + 2 + 2 * ((files + 15) / 16);
  }
  return bytes;
}

platform::ErrorCode InstallRecordWriter::AddComponent(const TComponentItem& item, bool taken) {
  if (!Active()) return platform::error::kSuccess;
  std::vector<std::uint8_t> bytes;
  const bool noFiles = (item.Flags & component_flag::kNoFiles) != 0;
  if (!taken) {
    PutU16(bytes, static_cast<std::uint16_t>(noFiles ? kRecordNoFilesSkipped : kRecordSkipped));
  } else {
    PutU16(bytes, static_cast<std::uint16_t>(noFiles ? kRecordNoFilesInstalled : std::max<std::int16_t>(item.DirsCreated, 0)));
    if (!noFiles) {
      // The count says how many files were handled; as many words follow as it needs.
      const auto& words = item.InstalledFiles;
      const std::uint16_t count = words.empty() ? 0 : words[0];
      PutU16(bytes, count);
      for (std::size_t w = 1; w <= (count + 15u) / 16; ++w) PutU16(bytes, w < words.size() ? words[w] : 0);
    }
  }
  return WriteWhole(bytes);
}

platform::ErrorCode InstallRecordWriter::WriteWhole(const std::vector<std::uint8_t>& bytes) {
  // Bytes of a write that failed half-way are cut off again: they would shift every field
  // behind them.
  std::uint64_t at = 0;
  if (const platform::ErrorCode code = file_.seek(0, platform::Origin::Current, &at); code != platform::error::kSuccess)
    return code;
  const platform::ErrorCode code = file_.write(bytes.data(), bytes.size());
  if (code == platform::error::kSuccess) return code;
  if (file_.seek(static_cast<std::int64_t>(at), platform::Origin::Begin) == platform::error::kSuccess) file_.setEndOfFile();
  return code;
}

platform::ErrorCode InstallRecordWriter::Finish(const SetupState& state) {
  if (!Active()) return platform::error::kSuccess;
  std::vector<std::uint8_t> bytes;
  std::uint16_t links = state.MenuLinks ? 0xFFFF : 0;
  if (state.DesktopLinks && !state.LinkChoiceHidden) links |= 2;
  PutU16(bytes, links);
  const std::size_t folderLength = std::min<std::size_t>(state.ProgramFolder.size(), 0xFFFF);
  PutU16(bytes, static_cast<std::uint16_t>(folderLength));
  bytes.insert(bytes.end(), state.ProgramFolder.begin(), state.ProgramFolder.begin() + static_cast<std::ptrdiff_t>(folderLength));
  PutU16(bytes, state.SetupType);
  PutU16(bytes, static_cast<std::uint16_t>(state.Components.size()));
  std::uint64_t position = 0;
  file_.seek(0, platform::Origin::End, &position);
  const auto length = static_cast<std::uint32_t>(position + bytes.size() + 4 - start_);
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
  // Without these fields nothing of the record can be read: a passing fault gets a second try.
  platform::ErrorCode code = WriteWhole(bytes);
  if (code != platform::error::kSuccess) code = WriteWhole(bytes);
  if (code == platform::error::kSuccess) file_.setEndOfFile();  // gives back the space reserved beyond the record
  file_.close();
  return code;
}

namespace {

// The last 8 bytes of a record (setup type, component count, length) of an open file; nothing
// when they are not a record's.
struct RecordTail {
  std::uint16_t type = 0;
  std::uint16_t components = 0;
  std::uint32_t length = 0;
};
std::optional<RecordTail> ReadRecordTail(platform::File& file) {
  using namespace platform;
  const std::uint64_t size = file.size().value_or(0);
  std::uint8_t tail[8];
  std::size_t got = 0;
  if (size < 8 || file.seek(-8, Origin::End) != error::kSuccess || file.read(tail, 8, got) != error::kSuccess ||
      got != 8)
    return std::nullopt;
  RecordTail found{static_cast<std::uint16_t>(tail[0] | tail[1] << 8),
                   static_cast<std::uint16_t>(tail[2] | tail[3] << 8), U32At(tail + 4)};
  if (found.type < kSetupTypeFirst || found.type > kSetupTypeCustom) return std::nullopt;
  // At least the levels field, link word and folder length in front of the last 8 bytes.
  if (found.length < 8 + 6 || found.length > size) return std::nullopt;
  return found;
}

// The record of `path` from its levels field to the folder's characters, and its setup type
// and component count.
struct RecordBytes {
  std::vector<std::uint8_t> buffer;
  RecordTail tail;
};
std::optional<RecordBytes> ReadRecordBytes(const std::filesystem::path& path) {
  using namespace platform;
  File file;
  if (file.open(path, Access::Read, Disposition::OpenExisting) != error::kSuccess) return std::nullopt;
  const auto tail = ReadRecordTail(file);
  if (!tail) return std::nullopt;
  RecordBytes record{std::vector<std::uint8_t>(tail->length - 8), *tail};
  std::size_t got = 0;
  if (file.seek(-static_cast<std::int64_t>(tail->length), Origin::End) != error::kSuccess ||
      file.read(record.buffer.data(), record.buffer.size(), got) != error::kSuccess || got != record.buffer.size())
    return std::nullopt;
  return record;
}

// One component entry: the component's index, the entry's value and, for a value of 0 or
// more, its installed-file bits (count, then the words).
struct RecordEntry {
  std::uint16_t component = 0;
  std::int16_t value = 0;
  std::vector<std::uint16_t> words;
};
// The entries behind the levels field, one per node of `tree`; nothing when they do not fit.
std::optional<std::vector<RecordEntry>> ReadEntries(Cursor& cursor, const SetupTypeTree& tree) {
  std::vector<RecordEntry> entries;
  for (std::size_t node = 1; node < tree.Nodes.size(); ++node) {
    RecordEntry entry;
    entry.component = tree.Nodes[node].Component;
    std::uint16_t raw = 0;
    if (!cursor.U16(raw)) return std::nullopt;
    entry.value = static_cast<std::int16_t>(raw);
    if (entry.value < kRecordNoFilesSkipped) return std::nullopt;
    if (entry.value >= 0) {
      std::uint16_t count = 0;
      if (!cursor.U16(count)) return std::nullopt;
      entry.words.push_back(count);
      for (std::size_t w = 0; w < (count + 15u) / 16; ++w) {
        std::uint16_t word = 0;
        if (!cursor.U16(word)) return std::nullopt;
        entry.words.push_back(word);
      }
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

// A record read whole: every field from the levels to the last character of the program
// folder, by the nodes of `tree`.
struct ParsedRecord {
  std::uint16_t levels = 0;
  std::vector<RecordEntry> entries;
  std::uint16_t links = 0;
  std::string folder;
};
// Nothing when any part of the record does not fit: the entries run past it, or the folder
// does not end exactly where the record does.
std::optional<ParsedRecord> ParseRecord(const RecordBytes& record, const SetupTypeTree& tree) {
  Cursor cursor(record.buffer.data(), record.buffer.size());
  ParsedRecord parsed;
  if (!cursor.U16(parsed.levels)) return std::nullopt;
  auto entries = ReadEntries(cursor, tree);
  if (!entries) return std::nullopt;
  parsed.entries = std::move(*entries);
  std::uint16_t folderLength = 0;
  if (!cursor.U16(parsed.links) || !cursor.U16(folderLength) || cursor.Left() != folderLength) return std::nullopt;
  parsed.folder.assign(reinterpret_cast<const char*>(cursor.Here()), folderLength);
  return parsed;
}

}  // namespace

CreatedLevels ReadCreatedLevels(const SetupState& state, const std::filesystem::path& installed,
                                const std::filesystem::path& begun, const std::filesystem::path& program) {
  CreatedLevels found;
  auto take = [&](std::uint16_t levels) { found.InstallDir = std::max(found.InstallDir, levels); };
  // Whole records: the installed installer's, and that of a new copy whose pass ended before
  // putting it in place.
  // A record that does not read whole is damaged: none of its levels are taken, as a removal
  // would refuse it too; carried into the next record they would have that removal delete
  // folders above the installation that no pass made.
  for (const std::filesystem::path& path : {installed, begun}) {
    const auto record = ReadRecordBytes(path);
    if (!record || !state.CompanionLib) continue;
    std::optional<ParsedRecord> parsed;
    try {
      const int number = SetupTypeNumber(record->tail.type);
      const std::string* resource = state.CompanionLib->Resource(kSetupTypeResource, static_cast<std::uint32_t>(number));
      if (resource) parsed = ParseRecord(*record, ParseSetupType(*resource, number));
    } catch (const CompanionFormatError&) {
      // Without its setup type the record cannot be read.
    }
    if (!parsed || std::any_of(parsed->entries.begin(), parsed->entries.end(), [&](const RecordEntry& entry) {
          return entry.component >= record->tail.components;
        }))
      continue;
    take(parsed->levels);
    for (const RecordEntry& entry : parsed->entries) {
      if (entry.value <= 0) continue;
      if (found.Components.size() <= entry.component) found.Components.resize(entry.component + 1u, 0);
      found.Components[entry.component] = std::max(found.Components[entry.component], entry.value);
    }
  }
  // A pass cut short leaves the installer's new copy with the record it had begun: the copy
  // of `program` followed by the levels field and as many entries as it got to. Only the
  // levels field is taken: which setup type the entries follow is not written yet.
  const auto programSize = platform::fileSize(program);
  const auto begunSize = platform::fileSize(begun);
  if (programSize && begunSize && *begunSize >= *programSize + 2 && !CarriesInstallRecord(begun)) {
    const auto ours = platform::readWholeFile(program);
    const auto copy = platform::readWholeFile(begun);
    if (ours && copy && copy->size() >= ours->size() + 2 && std::equal(ours->begin(), ours->end(), copy->begin()))
      take(static_cast<std::uint16_t>((*copy)[ours->size()] | (*copy)[ours->size() + 1] << 8));
  }
  return found;
}

bool CarriesInstallRecord(const std::filesystem::path& path) {
  platform::File file;
  return file.open(path, platform::Access::Read, platform::Disposition::OpenExisting) == platform::error::kSuccess &&
         ReadRecordTail(file).has_value();
}

int ReadInstallRecord(SetupState& state, int kind, const std::filesystem::path& path) {
  const auto record = ReadRecordBytes(path);
  if (!record) return -1;
  if (!state.CompanionLib) return -1;

  const bool fresh = state.Components.empty();
  if (fresh) {
    state.Components.assign(record->tail.components, TComponentItem{});
    state.SetupType = record->tail.type;
    state.InstalledSetupType = 0;
  } else {
    state.InstalledSetupType = record->tail.type;
  }
  try {
    const auto tree = LoadSetupType(state);
    if (!tree) return -1;

    auto parsed = ParseRecord(*record, *tree);
    if (!parsed) return -1;
    for (RecordEntry& entry : parsed->entries) {
      const std::uint16_t index = entry.component;
      if (index >= state.Components.size()) return -1;
      const std::int16_t value = entry.value;
      TComponentItem& item = state.Components[index];
      if (fresh) {
        item = TComponentItem{};
        if (value == kRecordNoFilesSkipped) {
          item.Flags = component_flag::kNoFiles;
        } else if (value == kRecordNoFilesInstalled) {
          item.Flags = component_flag::kNoFiles;
          item.State = component_state::kChosen;
        } else if (value >= 0) {
          item.DirsCreated = value;
          item.State = component_state::kChosen;
          item.InstalledFiles = std::move(entry.words);
          if (kind != kLevelRegistry) {
            const auto header = LoadComponentHeader(*state.CompanionLib, index + 1u);
            if (!header) return -1;
            item.Size = header->RemovalSize;
          }
        }
      } else if (value != kRecordNoFilesSkipped && value != kRecordSkipped) {
        item.State |= component_state::kInstalled;
      }
    }
    state.MenuLinks = parsed->links != 0;
    state.ProgramFolder = std::move(parsed->folder);
    return parsed->levels;
  } catch (const CompanionFormatError&) {
    return -1;
  }
}

int ReadInstallRecord(SetupState& state, int kind) {
  const std::filesystem::path path =
      kind == kLevelSystem ? std::filesystem::path(state.InstallDir) / "SETUP.EXE" : std::filesystem::path(platform::ownExecutablePath());
  return ReadInstallRecord(state, kind, path);
}

}  // namespace setup
