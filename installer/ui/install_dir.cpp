#include "installer/ui/install_dir.hpp"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "installer/companion/component_resource.hpp"
#include "installer/companion/exports.h"
#include "installer/companion/string_ids.hpp"
#include "installer/engine/extraction/extract_package.hpp"
#include "installer/engine/placeholders.hpp"
#include "installer/engine/record/install_record.hpp"
#include "installer/engine/registration/registration.hpp"
#include "installer/ui/messages.hpp"
#include "platform/installer/files.hpp"
#include "platform/installer/process.hpp"
#include "platform/installer/settings.hpp"

namespace setup {
namespace {

namespace box = platform::box;

constexpr std::size_t kInstallDirBuffer = 512;

// The name of setup type `number` (companion type 100): a length byte at offset 5, then the name.
std::string SetupTypeName(const CompanionLibrary& library, std::uint32_t number) {
  const std::string* resource = library.Resource(kSetupTypeResource, number);
  if (resource == nullptr || resource->size() < 6) return {};
  const std::size_t length = static_cast<unsigned char>((*resource)[5]);
  const std::string name = resource->substr(6, std::min(length, resource->size() - 6));
  return name.substr(0, name.find('\0'));
}

// The path checks; true when the folder can be used. Shows the refusals.
bool CheckPath(SetupUiState& state, const std::string& path) {
  // Only a full path names a file system; the installer's texts hold at most
  // kInstallDirLength bytes of it.
  bool usable = !path.empty() && path.front() == '/' && path.size() <= kInstallDirLength;
  std::string existing = path;
  int cut = 0;
  while (usable && !platform::fileExists(existing)) {
    const std::size_t slash = existing.find_last_of('/');
    if (slash == std::string::npos || existing == "/") break;
    existing = slash == 0 ? "/" : existing.substr(0, slash);
    ++cut;
  }
  // The folder, or the one its missing levels are made in, must take this user's files: a
  // folder the installation cannot write to must not pass and fail the installation later.
  usable = usable && platform::isWritableFolder(existing);
  // Nor may anyone else be able to change it or a folder above it: what they put there (a
  // link at a name the installation writes, a program in place of the installed one) would
  // be written through or run with this user's rights.
  if (usable) {
    if (const platform::FolderCheck check = platform::checkFolderTrust(path); check.othersCanChange()) {
      MessageFromTable(state, text::kFolderRefused, box::kIconError, UntrustedFolderText(path, check));
      return false;
    }
  }
  if (usable) {
    // Every name must fit the file system that will hold it, the whole path the system's
    // limit: a folder that cannot be made must not pass and fail the installation later.
    const auto longest = platform::maxFileNameLength(existing);
    for (std::size_t start = 0; start < path.size();) {
      const std::size_t end = std::min(path.find('/', start), path.size());
      if (longest && end - start > *longest) usable = false;
      start = end + 1;
    }
    if (path.size() >= PATH_MAX) usable = false;
  }
  if (usable) {
    if (state.CompanionLib->String(text::kLongNamesNeeded)) {
      const auto longest = platform::maxFileNameLength(existing);
      if (longest && *longest < 255) {
        MessageFromTable(state, text::kNeedsLongNames, box::kIconError, state.ProductName);
        return false;
      }
    }
    if (cut > 0 && state.DirChangedByUser &&
        MessageFromTable(state, text::kConfirmCutFolder, box::kYesNoCancel | box::kIconQuestion) != box::kIdYes)
      return false;
    return true;
  }
  MessageFromTable(state, text::kFolderRefused, box::kIconError, path);
  return false;
}

// A registry text, empty when the value is missing or no text.
std::string RegistryText(const SetupUiState& state, platform::RootKey root, const std::string& key, const char* name) {
  const auto value = state.Registry.value(root, key, name);
  return value ? platform::asString(*value).value_or(std::string()) : std::string();
}

// The folder of the installed SETUP.EXE: the program of the uninstall entry's command (empty
// when there is none).
std::string UninstallEntryFolder(const SetupUiState& state) {
  const std::vector<std::string> command = platform::splitCommandLine(
      RegistryText(state, platform::RootKey::LocalMachine, UninstallKeyPath(state), "UninstallString"));
  return command.empty() ? std::string() : std::filesystem::path(command.front()).parent_path().string();
}

}  // namespace

bool InitInstallDir(SetupUiState& state) {
  if (!state.InstallDir.empty()) return true;
  std::string folder = state.CompanionLib->StringOrEmpty(text::kDefaultInstallDir);
  if (auto ask = state.CompanionLib->ExportAs<ZorpGetInstallDirProc>("ZORPGetInstallDir")) {
    std::vector<char> buffer(kInstallDirBuffer, '\0');
    std::memcpy(buffer.data(), folder.data(), std::min(folder.size(), buffer.size() - 1));
    if (ask(state.MainWindow, buffer.data(), buffer.size(), ExpandPlaceholdersForCompanion, &state) == 0) return false;
    buffer.back() = '\0';  // whatever the library wrote, the text ends inside the buffer
    folder = buffer.data();
  }
  if (folder.empty()) {
    state.InstallDir = state.SrcDir;
    return true;
  }
  if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  state.InstallDir = ExpandPlaceholders(state, folder);
  return true;
}

std::string NormalFolderPath(const std::string& typed) {
  std::string path = typed;
  if (path == "~" || path.starts_with("~/")) path = platform::homeFolder() + path.substr(1);
  if (path.empty() || path.front() != '/') return path;
  path = std::filesystem::path(path).lexically_normal().string();
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

void ProposeEarlierInstallation(SetupUiState& state) {
  if (const std::string folder = UninstallEntryFolder(state); folder.starts_with('/')) state.InstallDir = folder;
  const std::string productKey = BuildProductKey(state);
  if (const std::string user = RegistryText(state, platform::RootKey::LocalMachine, productKey, "User"); !user.empty())
    state.RegisteredUser = user;
  if (const std::string company = RegistryText(state, platform::RootKey::LocalMachine, productKey, "Company");
      !company.empty())
    state.RegisteredCompany = company;
}

bool IsSameProduct(const SetupUiState& state, const CompanionLibrary& other) {
  for (std::uint32_t id : {text::kProductName, text::kVersion, text::kCompany})
    if (state.CompanionLib->StringOrEmpty(id) != other.StringOrEmpty(id)) return false;
  return true;
}

bool ValidateInstallDir(SetupUiState& state, const std::string& typed, unsigned flags) {
  if (!(flags & validate::kSkipPathChecks)) {
    const std::string path = NormalFolderPath(typed);
    if (!CheckPath(state, path)) return false;
    // The product is installed again where it is installed: the uninstall entry names one
    // installation, and one installed elsewhere would be left with none to remove it by.
    if (const std::string installed = UninstallEntryFolder(state);
        !installed.empty() && NormalFolderPath(installed) != path &&
        CarriesInstallRecord(std::filesystem::path(installed) / "SETUP.EXE")) {
      MessageFromTable(state, text::kNotThisProduct, box::kIconError);
      return false;
    }
    // A folder checked again as it was accepted before keeps what was read for it (an
    // add/remove run's choices from its record).
    if (!state.InstallDirAccepted || path != state.InstallDir) state.SetupTypeChanged = true;
    state.InstallDirAccepted = true;
    state.InstallDir = path;
    const auto free = platform::freeSpace(state.Settings, path);
    state.FreeSpace = free ? static_cast<std::int64_t>(std::min<std::uint64_t>(*free, INT64_MAX)) : -1;
  }

  const bool modify = state.SetupType == kSetupTypeModify;
  const std::uint32_t modifyNumber = SetupTypeNumber(kSetupTypeModify);
  const bool hasModify = state.CompanionLib->HasResource(kSetupTypeResource, modifyNumber);
  if ((state.SetupTypeChanged && state.PageNo >= kPageSetupType && modify) || (!(flags & validate::kNoMeasuring) && hasModify)) {
    std::optional<CompanionLibrary> installed;
    try {
      installed = CompanionLibrary::LoadAsData(std::filesystem::path(state.InstallDir) /
                                               state.CompanionLib->Path().filename());
    } catch (const CompanionLoadError&) {
      installed.reset();
    }
    if (installed && IsSameProduct(state, *installed)) {
      if (!modify && MessageFromTable(state, text::kReplaceInstallation, box::kYesNoCancel | box::kIconQuestion,
                                      SetupTypeName(*state.CompanionLib, modifyNumber)) != box::kIdNo)
        return false;
    } else if (modify) {
      MessageFromTable(state, text::kNotThisProduct, box::kIconError);
      return false;
    }
    if (modify && state.Stages.ReadInstallRecord) state.Stages.ReadInstallRecord(state, kLevelSystem);
  }

  state.SetupTypeChanged = false;
  if (flags & validate::kNoMeasuring) return true;
  if (state.MeasuringDeferred) {
    state.MeasuringDeferred = false;
    flags = 0;
  }
  if (modify) {
    state.SelectionMask = component_state::kInstalled;
    flags |= validate::kModifyPass;
  }
  const bool result = !state.Stages.ExtractPackage || state.Stages.ExtractPackage(state, flags | validate::kMeasuringPass);
  state.MeasureResult = result;
  state.SelectionMask = component_state::kChoiceMask;
  return result;
}

}  // namespace setup
