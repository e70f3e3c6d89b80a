/*
 * Builds the component model from the companion library's resources and keeps its selection state.
 * BuildComponentTable makes one TComponentItem per component resource and checks every setup-type
 * tree against that table. LoadSetupType and SelectSetupTypeTree parse the chosen type's tree into
 * SetupState, whose nodes index into Components. Walk toggles a clicked node, spreads the change
 * through its subtree, marks parents partly chosen and sums sizes into state.Totals, which the
 * page helpers format for display. InitProgramFolder validates the shortcut table once; later
 * readers read it leniently.
 */
#include "installer/engine/components/component_model.hpp"

#include <algorithm>

#include "installer/companion/component_resource.hpp"
#include "installer/companion/string_ids.hpp"
#include "platform/installer/files.hpp"

namespace setup {
namespace {

namespace flag = component_flag;
namespace st = component_state;

constexpr std::size_t kNameRowLength = 48;

// The counted texts of the install project: a length byte, the characters and a NUL; and the
// shortcut table's data blocks, whose length byte counts one byte less than the block holds.
class Reader : public ResourceCursor {
 public:
  using ResourceCursor::ResourceCursor;
  std::string CountedText() { return ResourceCursor::CountedText(Unsigned(1)); }
  // The block holds one byte more than its length byte says: a length byte of 3 gives a 4-byte
  // block.
  std::string_view Block() { return Bytes(Unsigned(1) + std::size_t{1}); }
};

// Counts of chosen and unchosen components seen by a walk; they decide whether a parent is partly
// chosen.
struct Counters {
  int Chosen = 0;
  int NotChosen = 0;
};

// Returns the index just after node's subtree, so a caller can step to the next sibling. choice is
// a copy, so the Apply value set at the toggled node reaches only that node's own subtree.
int Walk(SetupState& state, int node, int depth, Choice choice, Counters& counters) {
  const auto& nodes = state.TypeTree.Nodes;
  const int after = static_cast<int>(nodes[static_cast<std::size_t>(node)].SubtreeEnd);
  TComponentItem* item = ComponentOf(state, node);
  // The root, and any node naming a missing component, add nothing, and their whole subtree is
  // skipped.
  if (item == nullptr) return after;
  const bool listed = !(item->Flags & flag::kUnlisted);
  const bool target = node == choice.Toggled;
  // The toggled node flips: a chosen node passes Apply -1 to its subtree, and an unchosen node
  // passes +1.
  if (target) choice.Apply = IsChosen(state, *item) ? -1 : 1;
  if (depth == 0) counters = Counters{};

  // A component that is not chosen hides its subtree from the count, unless the toggled node
  // lies inside it (the toggle must reach it however deep it sits).
  const bool toggledInside = choice.Toggled > node && choice.Toggled < after;
  // The node the walk starts at is always counted, even when unchosen; only deeper unchosen nodes
  // hide their subtrees.
  if (depth > 0 && choice.Apply == 0 && !IsChosen(state, *item) && !toggledInside) {
    if (depth == 1 && listed) ++state.Totals.ListedTop;
    ++counters.NotChosen;
    return after;
  }
  // An exclusive descendant keeps its own state when a toggle sweeps over it; the toggled node
  // itself changes whatever its flags.
  if (choice.Apply != 0 && (target || !(item->Flags & flag::kExclusive))) {
    item->State = static_cast<std::uint16_t>((item->State & ~st::kChoiceMask) | (choice.Apply > 0 ? st::kChosen : 0));
  }
  if (IsChosen(state, *item)) {
    if (choice.Apply != 0) state.Totals.ToggledBytes += item->Size;
    ++counters.Chosen;
    state.Totals.ChosenBytes += item->Size;
    state.Totals.RequiredTotal += item->RequiredBytes;
    state.Totals.ProgressSum += item->ProgressTotal;
    // Top-level counts take only listed components at depth 1, one level below where the walk
    // started.
    if (depth == 1 && listed) {
      ++state.Totals.ChosenTop;
      ++state.Totals.ListedTop;
    }
  } else {
    ++counters.NotChosen;
  }

  // The children are counted on a clean slate, so the mixed test sees only descendants. Their
  // counts are then added back, so each ancestor sees every level below it. A node with one chosen
  // and one unchosen child becomes kPartly.
  const Counters aside = counters;
  counters = Counters{};
  int child = node + 1;
  while (child < after) child = Walk(state, child, depth + 1, choice, counters);
  if (counters.Chosen > 0 && counters.NotChosen > 0)
    item->State = static_cast<std::uint16_t>((item->State & ~st::kChoiceMask) | st::kPartly);
  counters.Chosen += aside.Chosen;
  counters.NotChosen += aside.NotChosen;
  return after;
}

std::string ClipName(std::string name) {
  if (name.size() > kNameRowLength) name.resize(kNameRowLength);
  return name;
}

}  // namespace

// The layout is a u32 node count, a default byte, the name and description as counted texts, then
// 8 bytes per node: a u16 child count, a u16 component and 4 skipped bytes.
SetupTypeTree ParseSetupType(std::string_view resource, int number) {
  Reader reader(resource, "setup type");
  SetupTypeTree tree;
  tree.Number = number;
  const auto count = static_cast<std::int32_t>(reader.Unsigned(4));
  tree.Default = reader.Unsigned(1) != 0;
  tree.Name = reader.CountedText();
  tree.Description = reader.CountedText();
  // The count is checked against the bytes left before the resize, so a huge count cannot allocate
  // more than the resource could hold.
  if (count < 1 || static_cast<std::uint64_t>(count) * 8 > reader.Left())
    throw CompanionFormatError("setup type " + std::to_string(number) + ": node count does not fit");
  tree.Nodes.resize(static_cast<std::size_t>(count));
  for (SetupTypeNode& node : tree.Nodes) {
    node.ChildCount = static_cast<std::uint16_t>(reader.Unsigned(2));
    node.Component = static_cast<std::uint16_t>(reader.Unsigned(2));
    reader.Unsigned(4);
  }
  // Where each subtree ends; the children counts must fit into the node table.
  std::vector<std::pair<std::size_t, int>> open{{0, tree.Nodes[0].ChildCount}};
  std::size_t next = 1;
  while (!open.empty()) {
    auto& [node, left] = open.back();
    if (left == 0) {
      tree.Nodes[node].SubtreeEnd = static_cast<std::uint32_t>(next);
      open.pop_back();
      continue;
    }
    --left;
    if (next >= tree.Nodes.size())
      throw CompanionFormatError("setup type " + std::to_string(number) + ": a child count runs past the nodes");
    // Nesting is bounded by kLevelStackSize open nodes.
    if (open.size() >= kLevelStackSize)
      throw CompanionFormatError("setup type " + std::to_string(number) + ": deeper than " +
                                 std::to_string(kLevelStackSize) + " levels");
    open.emplace_back(next, tree.Nodes[next].ChildCount);
    ++next;
  }
  // Nodes after the root's subtree are walked only as a flat list; they end where they stand.
  for (std::size_t i = next; i < tree.Nodes.size(); ++i) tree.Nodes[i].SubtreeEnd = static_cast<std::uint32_t>(i + 1);
  return tree;
}

int CountSetupTypes(const CompanionLibrary& library) {
  int count = 0;
  for (int number = 1; number <= kMaxSetupTypes; ++number)
    count += library.HasResource(kSetupTypeResource, static_cast<std::uint32_t>(number));
  return count;
}

std::optional<SetupTypeTree> LoadSetupType(const SetupState& state) {
  // A modify run uses the tree of the type that the install record names.
  const int number =
      SetupTypeNumber(state.SetupType == kSetupTypeModify ? state.InstalledSetupType : state.SetupType);
  if (number < 1 || number > kMaxSetupTypes) return std::nullopt;
  const std::string* resource = state.CompanionLib->Resource(kSetupTypeResource, static_cast<std::uint32_t>(number));
  if (resource == nullptr) return std::nullopt;
  SetupTypeTree tree = ParseSetupType(*resource, number);
  const bool hasCustom = state.CompanionLib->HasResource(kSetupTypeResource, SetupTypeNumber(kSetupTypeCustom));
  // Selection is free only on the custom type, or on the first type when there is no custom-type
  // resource but the component-choice dialog exists.
  tree.FixedSelection = !(state.SetupType == kSetupTypeCustom ||
                          (state.SetupType == kSetupTypeFirst && !hasCustom &&
                           state.CompanionLib->HasResource(kDialogResource, kComponentChoiceDialog)));
  return tree;
}

bool SelectSetupTypeTree(SetupState& state) {
  auto tree = LoadSetupType(state);
  state.TypeTree = tree ? std::move(*tree) : SetupTypeTree{};
  state.LevelStack[0] = LevelEntry{};
  return tree.has_value();
}

bool ComponentPageApplies(const SetupState& state) {
  return state.SetupType == kSetupTypeCustom ||
         (state.SetupType == kSetupTypeFirst &&
          !state.CompanionLib->HasResource(kSetupTypeResource, SetupTypeNumber(kSetupTypeCustom)));
}

void BuildComponentTable(SetupState& state) {
  state.Components.clear();
  std::int16_t cabinet = 0;
  // Components are numbered from 1 with no gaps; the first missing header ends the table.
  for (std::uint32_t number = 1;; ++number) {
    const auto header = LoadComponentHeader(*state.CompanionLib, number);
    if (!header) break;
    if (number > 0xFFFF) throw CompanionFormatError("more components than the table can count");
    TComponentItem item;
    item.Flags = static_cast<std::uint16_t>(header->RootFlags & 0xFFFF);
    item.State = (item.Flags & flag::kNotChosen) ? 0 : st::kChosen;
    item.Size = header->Size;
    if (item.Flags & flag::kNoFiles) {
      item.DirsCreated = -1;
    } else {
      // Word 0 counts the files handled, and the remaining words hold one bit per root entry. For
      // example, 20 entries need 1 + 2 = 3 words.
      item.InstalledFiles.assign(1 + (header->RootCount + 15u) / 16u, 0);
    }
    // Cabinet numbers go in component order, only to components that have a size and carry neither
    // the loose nor the no-files flag. Sizes 5, 0, 7 give indices 0, -1, 1.
    if (item.Size > 0 && !(item.Flags & (flag::kLoose | flag::kNoFiles))) item.CabinetIndex = cabinet++;
    state.Components.push_back(std::move(item));
  }
  for (int number = 1; number <= kMaxSetupTypes; ++number) {
    const std::string* resource = state.CompanionLib->Resource(kSetupTypeResource, static_cast<std::uint32_t>(number));
    if (resource == nullptr) continue;
    const SetupTypeTree tree = ParseSetupType(*resource, number);
    // Node 0 is the root and names no component. Every other node must index into the table, and
    // the error reports that index 1-based.
    for (std::size_t i = 1; i < tree.Nodes.size(); ++i)
      if (tree.Nodes[i].Component >= state.Components.size())
        throw CompanionFormatError("setup type " + std::to_string(number) + " names component " +
                                   std::to_string(tree.Nodes[i].Component + 1) + ", which does not exist");
  }
}

// Counts only entries whose bit (entry % 32) is set in the mask, and returns the n-th of these,
// 0-based. For example, mask 0b101 with n = 1 picks entry 2.
std::optional<std::string> GetShortcutName(std::string_view table, bool second, int n) {
  try {
    Reader reader(table, "shortcut table");
    const auto count = static_cast<std::int32_t>(reader.Unsigned(4));
    const std::uint32_t mask = reader.Unsigned(4);
    if (count <= 0 || mask == 0) return std::nullopt;
    for (std::int32_t entry = 0; entry < count; ++entry) {
      const std::string name = reader.CountedText();
      const std::string_view data = reader.Block();
      if (!(mask & (1u << (entry % 32))) || n-- > 0) continue;
      if (!second) return name;
      std::string text(data.substr(0, data.size() - 1));  // the block's last byte ends it
      std::replace(text.begin(), text.end(), '\0', ' ');
      return text;
    }
  } catch (const CompanionFormatError&) {
  }
  return std::nullopt;
}

std::optional<std::string> GetShortcutName(const SetupState& state, bool second, int n) {
  const std::string* table = state.CompanionLib->Resource(kShortcutResource, kShortcutTableNumber);
  return table ? GetShortcutName(*table, second, n) : std::nullopt;
}

void InitProgramFolder(SetupState& state) {
  const std::string* table = state.CompanionLib->Resource(kShortcutResource, kShortcutTableNumber);
  std::optional<std::string> folder = state.CompanionLib->String(text::kProgramFolder);
  if (folder && folder->size() > 255) folder->resize(255);
  bool negativeMask = false;
  if (table != nullptr) {
    // The whole table is checked once here; later readers skip a damaged table silently.
    Reader reader(*table, "shortcut table");
    const auto count = static_cast<std::int32_t>(reader.Unsigned(4));
    // A negative mask (top bit set) counts as having no shortcuts.
    negativeMask = static_cast<std::int32_t>(reader.Unsigned(4)) < 0;
    for (std::int32_t entry = 0; entry < count; ++entry) {
      reader.CountedText();
      reader.Block();
    }
  }
  // Without a usable table, the folder text is kept and the link choice hidden. With a table but
  // no folder text, menu links are turned on with an empty folder and the choice hidden.
  if (table == nullptr || negativeMask) {
    state.ProgramFolder = folder.value_or(std::string());
    state.LinkChoiceHidden = true;
  } else if (!folder) {
    state.MenuLinks = true;
    state.ProgramFolder.clear();
    state.LinkChoiceHidden = true;
  } else {
    state.ProgramFolder = *folder;
  }
  // Desktop links are turned on in every case.
  state.DesktopLinks = true;
}

std::vector<std::string> ListProgramGroups(const std::filesystem::path& programs) {
  std::vector<std::string> groups;
  for (const std::string& name : platform::listDirectory(programs))
    if (!name.empty() && name.front() != '.' && platform::isDirectory(programs / name)) groups.push_back(name);
  return groups;
}

TComponentItem* ComponentOf(SetupState& state, int node) {
  // Node 0, an out-of-range node, or a node naming a missing component gives null.
  if (node <= 0 || static_cast<std::size_t>(node) >= state.TypeTree.Nodes.size()) return nullptr;
  const std::size_t index = state.TypeTree.Nodes[static_cast<std::size_t>(node)].Component;
  return index < state.Components.size() ? &state.Components[index] : nullptr;
}

bool IsChosen(const SetupState& state, const TComponentItem& item) { return (item.State & state.SelectionMask) != 0; }

std::vector<int> ChildrenOf(const SetupState& state, int node) {
  std::vector<int> children;
  const auto& nodes = state.TypeTree.Nodes;
  if (node < 0 || static_cast<std::size_t>(node) >= nodes.size()) return children;
  const int after = static_cast<int>(nodes[static_cast<std::size_t>(node)].SubtreeEnd);
  // Stepping by SubtreeEnd jumps over each child's descendants, so only direct children are
  // collected.
  for (int child = node + 1; child < after; child = static_cast<int>(nodes[static_cast<std::size_t>(child)].SubtreeEnd))
    children.push_back(child);
  return children;
}

std::vector<int> ListedChildren(SetupState& state, int node) {
  std::vector<int> listed;
  for (int child : ChildrenOf(state, node)) {
    const TComponentItem* item = ComponentOf(state, child);
    if (item != nullptr && !(item->Flags & flag::kUnlisted)) listed.push_back(child);
  }
  return listed;
}

void ResetSelectionTotals(SetupState& state) { state.Totals = SelectionTotals{}; }

int ApplySelection(SetupState& state, int node, int depth, Choice choice) {
  Counters counters;
  return Walk(state, node, depth, choice, counters);
}

// Walks the children of the level stack's bottom entry, toggling clicked on the way. OwnFilesBytes
// is then added to RequiredTotal; it belongs to no component.
void UpdateSpaceTotals(SetupState& state, int clicked) {
  ResetSelectionTotals(state);
  for (int child : ChildrenOf(state, state.LevelStack[0].Node)) ApplySelection(state, child, 0, Choice{0, clicked});
  state.Totals.RequiredTotal += state.OwnFilesBytes;
}

// Rounds up: 0 gives 0, 1 gives 1, and 104858 gives 2.
std::int64_t MegabyteTenths(std::int64_t bytes) { return (bytes + 104856) / 104857; }

std::string ShowMegabytes(std::int64_t tenths) {
  std::string digits = std::to_string(tenths);
  if (tenths < 10 && tenths >= 0) digits.insert(0, "0");
  // The last digit goes after a comma: 123 shows "12,3 MB" and 5 shows "0,5 MB".
  digits.insert(digits.size() - 1, ",");
  return digits + " MB";
}

std::int64_t BytesToKilobytes(std::int64_t bytes) {
  // Any positive amount shows at least 1: 500 and 1024 both give 1, and 3072 gives 3. Zero and
  // negative values pass through unchanged.
  if (bytes > 1024) return bytes / 1024;
  if (bytes > 0) return 1;
  return bytes;
}

ComponentLine FormatComponentLine(SetupState& state, int node, bool withSize) {
  ComponentLine line;
  if (ComponentOf(state, node) != nullptr) {
    const std::size_t index = state.TypeTree.Nodes[static_cast<std::size_t>(node)].Component;
    if (const auto header = LoadComponentHeader(*state.CompanionLib, static_cast<std::uint32_t>(index + 1)))
      line.Name = ClipName(header->Name);
  }
  if (withSize) {
    ResetSelectionTotals(state);
    // A walk without a toggle measures the chosen bytes under node. It replaces whatever totals
    // were there before.
    ApplySelection(state, node, 0, Choice{});
    line.Kilobytes = BytesToKilobytes(state.Totals.ChosenBytes);
  }
  return line;
}

std::vector<int> ClearExclusiveSiblings(SetupState& state, int node) {
  std::vector<int> cleared;
  // Works on the listed children of the current level, the level stack entry at LevelDepth.
  for (int sibling : ListedChildren(state, state.LevelStack[static_cast<std::size_t>(state.LevelDepth)].Node)) {
    TComponentItem* item = ComponentOf(state, sibling);
    if (sibling == node || !(item->Flags & flag::kExclusive) || (item->State & st::kChoiceMask) == 0) continue;
    item->State = static_cast<std::uint16_t>((item->State & ~st::kChoiceMask) | st::kChosen);
    // The sibling is marked chosen, then walked as the toggled node. The walk flips it from that
    // state and carries the change into its non-exclusive descendants.
    ApplySelection(state, sibling, 0, Choice{0, sibling});
    cleared.push_back(sibling);
  }
  return cleared;
}

bool ToggleComponent(SetupState& state, int node, std::vector<int>* cleared) {
  TComponentItem* item = ComponentOf(state, node);
  if (item == nullptr) return false;
  // Clicking an exclusive component that is already chosen changes nothing. A partly chosen one is
  // cleared first, so the walk turns it fully on.
  if (item->Flags & flag::kExclusive) {
    const std::uint16_t choice = item->State & st::kChoiceMask;
    if (choice == st::kChosen) return false;
    if (choice == st::kPartly) item->State = static_cast<std::uint16_t>(item->State & ~st::kChoiceMask);
    std::vector<int> others = ClearExclusiveSiblings(state, node);
    if (cleared != nullptr) *cleared = std::move(others);
  }
  // The walk inside UpdateSpaceTotals performs the toggle itself.
  UpdateSpaceTotals(state, node);
  return true;
}

void UpdateParentState(SetupState& state, int node) {
  TComponentItem* parent = ComponentOf(state, node);
  if (parent == nullptr) return;
  std::uint16_t any = 0;
  std::uint16_t all = 0xFFFF;
  for (int child : ListedChildren(state, node)) {
    const TComponentItem* item = ComponentOf(state, child);
    any |= item->State & st::kChoiceMask;
    all &= item->State;
  }
  const std::uint16_t own =
      (any == 3 || (any == st::kChosen && (all & st::kChoiceMask) == 0)) ? st::kPartly : any;
  parent->State = static_cast<std::uint16_t>((parent->State & ~st::kChoiceMask) | own);
}

void SaveRestoreSelection(SetupState& state, int node, bool restore) {
  const auto& nodes = state.TypeTree.Nodes;
  if (node < 0 || static_cast<std::size_t>(node) >= nodes.size()) return;
  const int after = static_cast<int>(nodes[static_cast<std::size_t>(node)].SubtreeEnd);
  constexpr std::uint16_t saved = st::kChoiceMask << st::kSavedShift;
  // Covers every descendant at any depth, but not node itself. Saving copies bits 0-1 into bits
  // 8-9; restoring copies them back.
  for (int child = node + 1; child < after; ++child) {
    TComponentItem* item = ComponentOf(state, child);
    if (item == nullptr) continue;
    if (restore)
      item->State = static_cast<std::uint16_t>((item->State & ~st::kChoiceMask) | ((item->State & saved) >> st::kSavedShift));
    else
      item->State = static_cast<std::uint16_t>((item->State & ~saved) | ((item->State & st::kChoiceMask) << st::kSavedShift));
  }
}

int AdjustListHeight(int height) {
  // Rounds to the nearest multiple of 16, with an exact half rounding down: 40 gives 32, 41 gives
  // 48 and 50 gives 48.
  const int rest = height % 16;
  return rest <= 8 ? height - rest : height + 16 - rest;
}

// Replaces %d, %u and %i with the values in order, and %% with %. Other sequences, and
// placeholders beyond the last value, are copied unchanged. For example, "%d of %d" with 3 and 5
// gives "3 of 5".
std::string FormatNumbers(std::string_view text, std::initializer_list<std::int64_t> values) {
  std::string out;
  auto value = values.begin();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size()) {
      const char field = text[i + 1];
      if (field == '%') {
        out += '%';
        ++i;
        continue;
      }
      if ((field == 'd' || field == 'u' || field == 'i') && value != values.end()) {
        out += std::to_string(*value++);
        ++i;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

}  // namespace setup
