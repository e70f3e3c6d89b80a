#pragma once
// The install record: what an install pass did, appended to the installed "SETUP.EXE".
//
// Layout (little-endian, packed): i16 levels created for the installation folder; one entry
// per node of the setup type (i16 -3 / -2: not installed, without / with files; -1: installed
// without files; 0 or more: installed with files, the levels created for its folder, then
// u16 file count n and ceil(n / 16) words of installed-file bits); u16 link word; u16 folder
// length and the program folder's characters; u16 setup type; u16 component count; u32
// record length (from the levels field to the end of the file).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "installer/engine/state.hpp"
#include "platform/installer/files.hpp"

namespace setup {

// The name ending of the installer's new copies ("SETUP.EXE.new", "SETUP.DLL.new") while an
// install pass writes them beside an earlier installation's.
inline constexpr const char* kPendingSuffix = ".new";

inline constexpr std::int16_t kRecordNoFilesSkipped = -3;
inline constexpr std::int16_t kRecordSkipped = -2;
inline constexpr std::int16_t kRecordNoFilesInstalled = -1;

class InstallRecordWriter {
 public:
  // Takes the installer's copy just written, still open (the record is appended through its
  // descriptor, never by opening a path again), and writes the levels field at its end. The
  // disk space for `reserve` bytes of record is allocated at once, so that a disk that fills
  // up during the pass still takes the whole record.
  platform::ErrorCode Begin(platform::File&& file, std::int16_t levels, std::uint64_t reserve = 0);
  bool Active() const { return file_.isOpen(); }
  // The entry of one node; `taken`: the component was chosen for this pass.
  platform::ErrorCode AddComponent(const TComponentItem& item, bool taken);
  // The closing fields (program folder and shortcut choices, setup type, component count);
  // closes the file. Nothing when no record was begun. A failed write is returned: the
  // record is not readable then.
  platform::ErrorCode Finish(const SetupState& state);

 private:
  // Writes at the current position; nothing of a failed write stays in the file.
  platform::ErrorCode WriteWhole(const std::vector<std::uint8_t>& bytes);

  platform::File file_;
  std::uint64_t start_ = 0;
};

// Reads the record of `file` into the component table (a fresh one of the record's size when
// there is none; else only the installed mark of an add/remove run); returns the levels field
// (0..65535) or -1 when there is no usable record: missing file, setup type outside kSetupTypeFirst..kSetupTypeCustom,
// a length or count that does not fit the file, an entry that runs past the record or a
// record longer than its entries, a node naming a component beyond the count, a missing or
// damaged setup type or component resource.
// Kinds (the registration levels): kLevelRegistry the running program's own file, component
// sizes not loaded; kLevelSystem InstallDir + "/SETUP.EXE"; kLevelAdmin the running program's
// own file (the remover copy).
int ReadInstallRecord(SetupState& state, int kind, const std::filesystem::path& file);

// The most bytes the record of an install pass can take: every component's entry with a bit
// for each file of its list, and the closing fields.
std::uint64_t InstallRecordBound(const SetupState& state);
int ReadInstallRecord(SetupState& state, int kind);

// The folder levels that earlier passes into the same installation folder created: for the
// installation folder and, by component index, for the components' target folders (0 where
// nothing is known). From the record of the installed installer `installed`, and the levels
// field of the record that a pass cut short had begun in `begun`, its new copy of `program`.
// A record that ReadInstallRecord would refuse as damaged gives no levels.
// An install pass records the larger of these and its own counts, so that a removal takes
// back what any pass created.
struct CreatedLevels {
  std::uint16_t InstallDir = 0;
  std::vector<std::int16_t> Components;
  std::int16_t Component(std::size_t index) const { return index < Components.size() ? Components[index] : 0; }
};
CreatedLevels ReadCreatedLevels(const SetupState& state, const std::filesystem::path& installed,
                                const std::filesystem::path& begun, const std::filesystem::path& program);

// True when `file` ends in a record's closing fields (a setup type of kSetupTypeFirst..kSetupTypeCustom and a length
// that fits the file); the entries are not read and nothing is changed.
bool CarriesInstallRecord(const std::filesystem::path& file);

}  // namespace setup
