#pragma once
// The run-time records of the component model: one TComponentItem per component resource, the
// setup-type tree that arranges them, and the totals of a walk over that tree.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace setup {

// The setup types (`SetupType`): setup-type resource n (companion type 100, n = 1..4) is setup
// type kSetupTypeBase + n, and the setup-type page's radio button of that number chooses it.
inline constexpr int kSetupTypeBase = 500;
inline constexpr int kMaxSetupTypes = 4;
inline constexpr std::uint16_t kSetupTypeFirst = 501;  // chosen at the start of a run
inline constexpr std::uint16_t kSetupTypeSecond = 502;
inline constexpr std::uint16_t kSetupTypeCustom = 503;  // the user chooses the components
// Adds or removes components of an installation (the type that its install record names);
// an install record names one of the types before it.
inline constexpr std::uint16_t kSetupTypeModify = 504;
// The number of setup type `setupType`'s resource: 1 for kSetupTypeFirst ... 4 for kSetupTypeModify.
constexpr int SetupTypeNumber(int setupType) { return setupType - kSetupTypeBase; }

namespace component_flag {
inline constexpr std::uint16_t kUnlisted = 0x04;   // not on the component page, not counted there
inline constexpr std::uint16_t kExclusive = 0x08;  // behaves like a radio button among its siblings
inline constexpr std::uint16_t kLoose = 0x10;      // files beside the package, no cabinet
inline constexpr std::uint16_t kNotChosen = 0x20;  // not chosen at start
inline constexpr std::uint16_t kNoFiles = 0x80;    // registry or clean-up entries only
inline constexpr std::uint16_t kPictureMask = 0xF000;
}  // namespace component_flag

namespace component_state {
inline constexpr std::uint16_t kChoiceMask = 0x3;  // 0 not chosen, 1 chosen, 2 partly chosen
inline constexpr std::uint16_t kChosen = 1;
inline constexpr std::uint16_t kPartly = 2;
inline constexpr std::uint16_t kInstalled = 4;   // from the install record
inline constexpr std::uint16_t kSavedShift = 8;  // bits 8-9 keep a copy of bits 0-1
}  // namespace component_state

struct TComponentItem {
  std::uint16_t Flags = 0;
  std::uint16_t State = 0;
  std::int16_t DirsCreated = 0;    // folder levels created for the target; -1 without files
  std::int16_t CabinetIndex = -1;  // cabinet in the package trailer; -1 for none
  std::int32_t Size = 0;
  std::uint32_t RequiredBytes = 0;
  std::uint32_t ProgressTotal = 0;
  // Empty for a component without files; else word 0 is the number of files handled and
  // file i is bit i % 16 of word i / 16 + 1.
  std::vector<std::uint16_t> InstalledFiles;
};

// One node of a setup-type tree; the tree is stored in preorder, the root first.
struct SetupTypeNode {
  std::uint16_t ChildCount = 0;
  std::uint16_t Component = 0;   // index into Components (not used for the root)
  std::uint32_t SubtreeEnd = 0;  // index of the node after this node's subtree
};

struct SetupTypeTree {
  int Number = 0;        // 1..4; 0 when no tree is loaded
  bool Default = false;  // preselected on the setup-type page
  std::string Name;
  std::string Description;
  std::vector<SetupTypeNode> Nodes;
  bool FixedSelection = true;  // every component is taken, whatever its state
};

// One level of the component page: the node whose children are listed, and the row chosen
// there to open the next level.
struct LevelEntry {
  int Node = 0;
  int Row = 0;
};
inline constexpr std::size_t kLevelStackSize = 256;

// Totals of a walk over the chosen components (ResetSelectionTotals clears them).
struct SelectionTotals {
  std::int64_t ChosenTop = 0;
  std::int64_t ListedTop = 0;
  std::int64_t ChosenBytes = 0;
  std::int64_t RequiredTotal = 0;
  std::int64_t ProgressSum = 0;
  std::int64_t ToggledBytes = 0;
};

}  // namespace setup
