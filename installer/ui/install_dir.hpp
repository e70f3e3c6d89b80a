#pragma once
// The installation folder: its default at the start of an install run and its check when
// the user leaves the folder page.

#include <cstddef>
#include <string>

#include "installer/ui/ui_state.hpp"

namespace setup {

namespace validate {
inline constexpr unsigned kAskCancel = 0x2;       // handed on to the extraction
inline constexpr unsigned kSkipPathChecks = 0x4;  // the folder was accepted before
inline constexpr unsigned kNoMeasuring = 0x10;    // stop after the existing-installation check
inline constexpr unsigned kModifyPass = 0x20;
inline constexpr unsigned kMeasuringPass = 0x1;
}  // namespace validate

// The longest installation folder the installer's texts hold (its buffers are 512 bytes).
inline constexpr std::size_t kInstallDirLength = 511;

// Sets the default InstallDir when it is still empty: companion string 6, offered to the
// library's ZORPGetInstallDir when it has one, without one trailing separator, placeholders
// expanded; an empty default gives SrcDir. False when the library declined (the run ends).
bool InitInstallDir(SetupUiState& state);

// An installation of this product and version that is registered already is installed
// again where it is, for the same user: InstallDir becomes the folder of the uninstall
// entry's SETUP.EXE, RegisteredUser and RegisteredCompany the name and company it was
// registered for. What is not registered stays as it is.
void ProposeEarlierInstallation(SetupUiState& state);

// A folder as the user typed it, as the installation will name it: a leading "~" stands for
// the home folder; "." and ".." levels and doubled and trailing separators are taken out.
// A path that is not a full path stays as it is (the check refuses it).
std::string NormalFolderPath(const std::string& typed);

// True when `other` names the same product as the companion library: strings 0, 1 and 2 equal.
bool IsSameProduct(const SetupUiState& state, const CompanionLibrary& other);

// Checks `path` (taken as NormalFolderPath gives it) as the installation folder: a full path
// of at most kInstallDirLength bytes whose names fit its file system, in a folder this user
// can write to, which no other user can change (platform::checkFolderTrust; the refusal names
// the folder and why); then an installation already in it; then runs the measuring pass. False
// keeps the user on the page; the messages shown are the report.
bool ValidateInstallDir(SetupUiState& state, const std::string& path, unsigned flags);

}  // namespace setup
