#pragma once
// The component model: the component table built from the companion library, the setup-type
// trees, the walks that apply and count the user's choices, and the program-folder defaults.
// Nothing here touches a window; the component page draws what these functions compute.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "installer/engine/state.hpp"

namespace setup {

// Parses setup-type resource `number` (1..4). Every length and every child count is checked
// against the resource; a tree deeper than the level stack is refused. Throws
// CompanionFormatError.
SetupTypeTree ParseSetupType(std::string_view resource, int number);

// The number of setup types (companion type 100, names 1..4) the library has.
int CountSetupTypes(const CompanionLibrary& library);

// The tree of setup type SetupType (for kSetupTypeModify the type an install record named),
// with the fixed-selection flag; nothing when the resource is missing (or, for
// kSetupTypeModify, no record was read).
std::optional<SetupTypeTree> LoadSetupType(const SetupState& state);

// Loads that tree into TypeTree and puts its root into entry 0 of LevelStack; an empty tree
// when there is none. False when there is none.
bool SelectSetupTypeTree(SetupState& state);

// Whether the component page applies to the chosen setup type.
bool ComponentPageApplies(const SetupState& state);

// Builds Components from the component resources 1, 2, 3, ... and checks that the setup
// types name only components that exist. Throws CompanionFormatError.
void BuildComponentTable(SetupState& state);

// Program-folder defaults from string 5 and the shortcut table.
void InitProgramFolder(SetupState& state);

// The n-th (from 0) entry of the shortcut table whose mask bit is set: its name, or with
// `second` its data text with the NULs inside it read as blanks. Nothing when there is no such
// entry or the table is damaged.
std::optional<std::string> GetShortcutName(std::string_view table, bool second, int n);
std::optional<std::string> GetShortcutName(const SetupState& state, bool second, int n);

// The program groups in the Programs folder: sub-folders whose names do not begin with ".".
std::vector<std::string> ListProgramGroups(const std::filesystem::path& programs);

// The component of a tree node, or nullptr when the node names none.
TComponentItem* ComponentOf(SetupState& state, int node);
bool IsChosen(const SetupState& state, const TComponentItem& item);
// The children of `node` in TypeTree, and those of them that are listed on the component page.
std::vector<int> ChildrenOf(const SetupState& state, int node);
std::vector<int> ListedChildren(SetupState& state, int node);

// A walk applies this choice: Apply is +1 (choose), -1 (clear) or 0 (only count); Toggled is
// the node the user toggled, or -1.
struct Choice {
  int Apply = 0;
  int Toggled = -1;
};

void ResetSelectionTotals(SetupState& state);
// Walks the subtree of `node` and returns the node after it.
int ApplySelection(SetupState& state, int node, int depth, Choice choice);
// Applies a toggle of `clicked` (or -1 for none) over the whole tree and recomputes the totals.
void UpdateSpaceTotals(SetupState& state, int clicked);

// Tenths of a megabyte for a byte count, any started tenth counted.
std::int64_t MegabyteTenths(std::int64_t bytes);
// "45,6 MB" for 456 tenths; the separator is always a comma.
std::string ShowMegabytes(std::int64_t tenths);
std::int64_t BytesToKilobytes(std::int64_t bytes);

// A row of the component list: the name and, when asked, the kilobytes chosen in its subtree.
struct ComponentLine {
  std::string Name;
  std::optional<std::int64_t> Kilobytes;
};
ComponentLine FormatComponentLine(SetupState& state, int node, bool withSize);

// Toggles the choice of `node` as a click on its state picture does: a chosen member of an
// exclusive group stays chosen (false: nothing happened); choosing a member clears the other
// members at the shown level. The totals are recomputed; ToggledBytes holds the bytes now chosen
// in the node's subtree. `cleared` receives the siblings that were cleared.
bool ToggleComponent(SetupState& state, int node, std::vector<int>* cleared = nullptr);
std::vector<int> ClearExclusiveSiblings(SetupState& state, int node);

// A node's own state from its listed children: partly chosen when they differ.
void UpdateParentState(SetupState& state, int node);
// Keeps (restore false) or brings back (restore true) the choices of every descendant.
void SaveRestoreSelection(SetupState& state, int node, bool restore);

// The list height whose client area is a multiple of the 16-pixel rows.
int AdjustListHeight(int height);

// Fills the numeric fields ("%d", "%u", "%i") of a companion text in order; "%%" gives "%".
std::string FormatNumbers(std::string_view text, std::initializer_list<std::int64_t> values);

}  // namespace setup
