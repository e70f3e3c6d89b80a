#pragma once
// The installation folder: its default at the start of an install run and its check when
// the user leaves the folder page.

#include <string>

#include "installer/state.hpp"

namespace setup {

namespace validate {
inline constexpr unsigned kAskCancel = 0x2;       // handed on to the extraction
inline constexpr unsigned kSkipPathChecks = 0x4;  // the folder was accepted before
inline constexpr unsigned kNoMeasuring = 0x10;    // stop after the existing-installation check
inline constexpr unsigned kModifyPass = 0x20;
inline constexpr unsigned kMeasuringPass = 0x1;
}  // namespace validate

// Sets the default InstallDir when it is still empty: companion string 6, offered to the
// library's ZORPGetInstallDir when it has one, without one trailing separator, placeholders
// expanded; an empty default gives SrcDir. False when the library declined (the run ends).
bool InitInstallDir(SetupState& state);

// True when `other` names the same product as the companion library: strings 0, 1 and 2 equal.
bool IsSameProduct(const SetupState& state, const CompanionLibrary& other);

// Checks `path` as the installation folder, then an installation already in it, then runs
// the measuring pass. False keeps the user on the page; the messages shown are the report.
bool ValidateInstallDir(SetupState& state, const std::string& path, unsigned flags);

}  // namespace setup
