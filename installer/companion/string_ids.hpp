#pragma once
// The numbers of the companion library's strings that the installer reads.

#include <cstdint>

namespace setup::text {

// Product and settings.
inline constexpr std::uint32_t kProductName = 0;
inline constexpr std::uint32_t kVersion = 1;
inline constexpr std::uint32_t kCompany = 2;
inline constexpr std::uint32_t kProgramFolder = 5;
inline constexpr std::uint32_t kDefaultInstallDir = 6;
inline constexpr std::uint32_t kPlacement = 7;  // logo and title placement
inline constexpr std::uint32_t kBackgroundColour = 8;
inline constexpr std::uint32_t kTitle = 9;
inline constexpr std::uint32_t kLogo = 10;
inline constexpr std::uint32_t kLongNamesNeeded = 11;  // presence only
inline constexpr std::uint32_t kModifyChoice = 12;     // the maintenance choices: present when offered
inline constexpr std::uint32_t kRemoveChoice = 13;
inline constexpr std::uint32_t kWindowOptions = 15;
inline constexpr std::uint32_t kRestartAlways = 16;  // presence only

// The programs the finish page offers to start (1 or 2).
constexpr std::uint32_t ProgramToStart(int program) { return 2 + static_cast<std::uint32_t>(program); }

// Page texts: the summary's headings,
inline constexpr std::uint32_t kSummaryUser = 512;
inline constexpr std::uint32_t kSummarySetupType = 514;
inline constexpr std::uint32_t kSummaryFolder = 515;
inline constexpr std::uint32_t kSummaryProgramFolder = 516;
inline constexpr std::uint32_t kSummaryMenuLinks = 517;
inline constexpr std::uint32_t kSummaryDesktopLinks = 526;
// and the others.
inline constexpr std::uint32_t kChosenOfListed = 518;
inline constexpr std::uint32_t kBrowseTitle = 520;
// The finish page's line for the programs offered (bits 0-1 of FinishOptions, 1..3).
constexpr std::uint32_t ProgramsOffered(unsigned offered) { return 520 + offered; }
inline constexpr std::uint32_t kCopyLine = 524;          // the file line's text before the name
inline constexpr std::uint32_t kRegistrationLine = 525;  // the file line while registering

// Messages.
inline constexpr std::uint32_t kFileInTheWay = 1024;  // a file stands where a folder should be
inline constexpr std::uint32_t kNeedsLongNames = 1025;
inline constexpr std::uint32_t kFolderRefused = 1026;
inline constexpr std::uint32_t kConfirmCutFolder = 1027;
inline constexpr std::uint32_t kNotEnoughSpace = 1028;
inline constexpr std::uint32_t kCorruptCabinet = 1029;
inline constexpr std::uint32_t kNotThisProduct = 1030;
inline constexpr std::uint32_t kReplaceInstallation = 1031;
inline constexpr std::uint32_t kRemovalQuestion = 1032;  // caption and text separated by "|"
inline constexpr std::uint32_t kInstallAgain = 1033;

}  // namespace setup::text
