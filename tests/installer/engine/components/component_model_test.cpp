// The component model: table start values, setup-type trees, the choice walks with their
// totals, exclusive groups, levels, sizes as the component page shows them, and the
// program-folder defaults.
#include <gtest/gtest.h>

#include "installer/companion/component_resource.hpp"
#include "installer/engine/components/component_model.hpp"
#include "tests/installer/companion_fixture.hpp"
#include "tests/installer/engine/components/model_fixture.hpp"

namespace setup {
namespace {

using testing::ComponentWithFlags;
using testing::MakeCompanion;
using testing::SetupTypeResource;
using testing::ShortcutTable;
namespace flag = component_flag;

constexpr std::uint32_t kExcl = flag::kExclusive;

// Components: 1 Program, 2 Manual (of Program), 3 Samples (of Program, not chosen), 4 Viewer A
// and 5 Viewer B (an exclusive pair, A chosen), 6 Registry (unlisted, no files), 7 Loose.
// Setup type 3 (custom): root -> Program(Manual, Samples), Viewers(A, B), Registry.
ResourceMap ModelResources() {
  ResourceMap r;
  r[{kComponentResource, 1}] = ComponentWithFlags("Program", "The program", 4000, 0, 17);
  r[{kComponentResource, 2}] = ComponentWithFlags("Manual", "Handbook", 1536, 0, 1);
  r[{kComponentResource, 3}] = ComponentWithFlags("Samples", "Examples", 500, flag::kNotChosen, 1);
  r[{kComponentResource, 4}] = ComponentWithFlags("Viewer A", "First", 2048, kExcl, 1);
  r[{kComponentResource, 5}] = ComponentWithFlags("Viewer B", "Second", 3072, kExcl | flag::kNotChosen, 1);
  r[{kComponentResource, 6}] = ComponentWithFlags("Registry", "Keys", 0, flag::kUnlisted | flag::kNoFiles | 0x30000);
  r[{kComponentResource, 7}] = ComponentWithFlags("Loose", "Beside", 100, flag::kLoose | flag::kUnlisted, 2);
  r[{kComponentResource, 8}] = ComponentWithFlags("Viewers", "Pick one", 0, 0);
  r[{kSetupTypeResource, 1}] = SetupTypeResource("Typical", "Most", true, {{1, 0}, {0, 0}});
  r[{kSetupTypeResource, 3}] =
      SetupTypeResource("Custom", "Choose", false,
                        {{3, 0}, {2, 0}, {0, 1}, {0, 2}, {2, 7}, {0, 3}, {0, 4}, {0, 5}});
  return r;
}
// Node numbers of setup type 3.
constexpr int kProgram = 1, kManual = 2, kSamples = 3, kViewers = 4, kViewerA = 5, kViewerB = 6;

class ComponentModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state.CompanionLib = MakeCompanion(ModelResources());
    BuildComponentTable(state);
    state.SetupType = kSetupTypeCustom;
    ASSERT_TRUE(SelectSetupTypeTree(state));
  }
  std::uint16_t ChoiceOf(int node) { return ComponentOf(state, node)->State & component_state::kChoiceMask; }

  SetupState state;
};

TEST_F(ComponentModelTest, TableStartsWithTheResourceValues) {
  ASSERT_EQ(state.Components.size(), 8u);
  const auto& c = state.Components;
  EXPECT_EQ(c[0].State, 1);
  EXPECT_EQ(c[2].State, 0);  // not chosen at start
  EXPECT_EQ(c[5].DirsCreated, -1);
  EXPECT_TRUE(c[5].InstalledFiles.empty());
  EXPECT_EQ(c[0].InstalledFiles.size(), 3u);  // 17 files: the count and two words
  // Cabinets only for components with a size, neither loose nor without files.
  std::vector<int> cabinets;
  for (const auto& item : c) cabinets.push_back(item.CabinetIndex);
  EXPECT_EQ(cabinets, (std::vector<int>{0, 1, 2, 3, 4, -1, -1, -1}));
  EXPECT_FALSE(state.TypeTree.FixedSelection);
  EXPECT_EQ(state.TypeTree.Name, "Custom");
}

TEST_F(ComponentModelTest, SetupTypeFixedSelectionAndComponentPage) {
  state.SetupType = kSetupTypeFirst;
  ASSERT_TRUE(SelectSetupTypeTree(state));
  EXPECT_TRUE(state.TypeTree.FixedSelection);  // a type 3 exists
  EXPECT_FALSE(ComponentPageApplies(state));
  state.SetupType = kSetupTypeSecond;
  EXPECT_FALSE(SelectSetupTypeTree(state));
  EXPECT_TRUE(state.TypeTree.Nodes.empty());
  state.SetupType = kSetupTypeModify;  // no install record read: no tree
  EXPECT_FALSE(SelectSetupTypeTree(state));
  state.SetupType = kSetupTypeCustom;
  EXPECT_TRUE(ComponentPageApplies(state));
}

TEST(SetupTypeTree, DamagedResourcesAreRefused) {
  using testing::PutLittle;
  std::string deep;
  std::vector<std::pair<int, int>> chain(300, {1, 0});
  chain.back().first = 0;
  struct Case {
    const char* what;
    std::string resource;
  } cases[] = {
      {"count beyond the data", SetupTypeResource("T", "", false, {{0, 0}}).substr(0, 10)},
      {"child count past the nodes", SetupTypeResource("T", "", false, {{2, 0}, {0, 0}})},
      {"no root", SetupTypeResource("T", "", false, {})},
      {"deeper than the level stack", SetupTypeResource("T", "", false, chain)},
      {"truncated name", std::string("\x01\x00\x00\x00\x00\x09"
                                     "ab",
                                     8)},
  };
  for (const Case& c : cases) EXPECT_THROW(ParseSetupType(c.resource, 1), CompanionFormatError) << c.what;

  SetupState state;
  ResourceMap r = ModelResources();
  r[{kSetupTypeResource, 2}] = SetupTypeResource("Bad", "", false, {{1, 0}, {0, 40}});
  state.CompanionLib = MakeCompanion(r);
  EXPECT_THROW(BuildComponentTable(state), CompanionFormatError);
}

TEST_F(ComponentModelTest, WalkTotalsAndPartlyChosenParent) {
  UpdateSpaceTotals(state, -1);
  // Program has a chosen and a not-chosen child; Viewers has A chosen and B not.
  EXPECT_EQ(ChoiceOf(kProgram), component_state::kPartly);
  EXPECT_EQ(ChoiceOf(kViewers), component_state::kPartly);
  EXPECT_EQ(state.Totals.ChosenBytes, 4000 + 1536 + 0 + 2048 + 0);
  EXPECT_EQ(state.Totals.ToggledBytes, 0);
  // Rows: the chosen bytes of each subtree in kilobytes.
  EXPECT_EQ(FormatComponentLine(state, kProgram, true).Kilobytes, (4000 + 1536) / 1024);
  EXPECT_EQ(FormatComponentLine(state, kManual, true).Kilobytes, 1);   // 1,536 bytes
  EXPECT_EQ(FormatComponentLine(state, kSamples, true).Kilobytes, 0);  // not chosen
  EXPECT_EQ(FormatComponentLine(state, kViewers, true).Name, "Viewers");
  // Counts of a sub-level: the listed children of Program, one of two chosen.
  ResetSelectionTotals(state);
  ApplySelection(state, kProgram, 0, setup::Choice{});
  EXPECT_EQ(state.Totals.ChosenTop, 1);
  EXPECT_EQ(state.Totals.ListedTop, 2);

  // Clearing Program clears its subtree; choosing it again chooses every child.
  ASSERT_TRUE(ToggleComponent(state, kProgram));
  EXPECT_EQ(state.Totals.ToggledBytes, 0);
  EXPECT_EQ(ChoiceOf(kManual), 0);
  ASSERT_TRUE(ToggleComponent(state, kProgram));
  EXPECT_EQ(state.Totals.ToggledBytes, 4000 + 1536 + 500);
  EXPECT_EQ(ChoiceOf(kSamples), component_state::kChosen);
  EXPECT_EQ(ChoiceOf(kProgram), component_state::kChosen);
}

TEST_F(ComponentModelTest, ExclusiveGroupBehavesLikeRadioButtons) {
  UpdateSpaceTotals(state, -1);
  state.LevelDepth = 1;
  state.LevelStack[1].Node = kViewers;
  EXPECT_FALSE(ToggleComponent(state, kViewerA));  // the chosen member stays chosen
  EXPECT_EQ(ChoiceOf(kViewerA), component_state::kChosen);
  std::vector<int> cleared;
  ASSERT_TRUE(ToggleComponent(state, kViewerB, &cleared));
  EXPECT_EQ(ChoiceOf(kViewerB), component_state::kChosen);
  EXPECT_EQ(ChoiceOf(kViewerA), 0);
  EXPECT_EQ(cleared, std::vector<int>{kViewerA});
  EXPECT_EQ(state.Totals.ChosenBytes, 4000 + 1536 + 3072);
  // Clearing the group's parent keeps its members' own choices.
  ToggleComponent(state, kViewers);
  ToggleComponent(state, kViewers);
  EXPECT_EQ(ChoiceOf(kViewerB), component_state::kChosen);
  EXPECT_EQ(ChoiceOf(kViewerA), 0);
}

TEST_F(ComponentModelTest, ToggleReachesANodeUnderANotChosenParent) {
  // Program cleared, then Manual (two levels below the root) chosen on its own.
  ToggleComponent(state, kProgram);
  state.LevelStack[1].Node = kProgram;
  ASSERT_TRUE(ToggleComponent(state, kManual));
  EXPECT_EQ(ChoiceOf(kManual), component_state::kChosen);
  EXPECT_EQ(state.Totals.ToggledBytes, 1536);
}

TEST_F(ComponentModelTest, SubLevelChoicesAreKeptOrRestored) {
  UpdateSpaceTotals(state, -1);
  SaveRestoreSelection(state, kProgram, false);  // entering the level
  ToggleComponent(state, kManual);
  EXPECT_EQ(ChoiceOf(kManual), 0);
  SaveRestoreSelection(state, kProgram, true);  // left with button 3
  EXPECT_EQ(ChoiceOf(kManual), component_state::kChosen);

  // Left with 13: the change stays and the parent takes its state from the children.
  ToggleComponent(state, kManual);
  UpdateParentState(state, kProgram);
  EXPECT_EQ(ChoiceOf(kProgram), 0);
  // A second opening saves again: its cancel brings back the state of that opening.
  SaveRestoreSelection(state, kProgram, false);
  ToggleComponent(state, kSamples);
  SaveRestoreSelection(state, kProgram, true);
  EXPECT_EQ(ChoiceOf(kSamples), 0);
  EXPECT_EQ(ChoiceOf(kManual), 0);
}

TEST_F(ComponentModelTest, ParentStateFromItsChildren) {
  struct Case {
    std::uint16_t manual, samples, parent;
  } cases[] = {{1, 1, 1}, {0, 0, 0}, {1, 0, 2}, {2, 2, 2}, {1, 2, 2}, {0, 2, 2}};
  for (const Case& c : cases) {
    ComponentOf(state, kManual)->State = c.manual;
    ComponentOf(state, kSamples)->State = c.samples;
    UpdateParentState(state, kProgram);
    EXPECT_EQ(ChoiceOf(kProgram), c.parent) << c.manual << " " << c.samples;
  }
}

TEST(ComponentSizes, MegabytesKilobytesAndListHeight) {
  struct Mb {
    std::int64_t bytes;
    const char* shown;
  } megabytes[] = {{20000000, "19,1 MB"}, {1048576, "1,1 MB"}, {104857, "0,1 MB"}, {1, "0,1 MB"}, {0, "0,0 MB"}, {-1, "0,0 MB"}};
  for (const Mb& m : megabytes) EXPECT_EQ(ShowMegabytes(MegabyteTenths(m.bytes)), m.shown) << m.bytes;
  EXPECT_EQ(ShowMegabytes(456), "45,6 MB");
  EXPECT_EQ(ShowMegabytes(5), "0,5 MB");
  const std::pair<std::int64_t, std::int64_t> kilobytes[] = {{500, 1}, {1536, 1}, {0, 0}, {1024, 1}, {1025, 1}, {2048, 2}, {-7, -7}};
  for (const auto& [bytes, kb] : kilobytes) EXPECT_EQ(BytesToKilobytes(bytes), kb) << bytes;
  EXPECT_EQ(AdjustListHeight(200), 192);
  EXPECT_EQ(AdjustListHeight(205), 208);
  EXPECT_EQ(AdjustListHeight(192), 192);
  EXPECT_EQ(FormatNumbers("%d of %u chosen, 100%%, %s", {2, 3}), "2 of 3 chosen, 100%, %s");
}

TEST(ShortcutNames, MaskSelectsEntriesAndDataReadsAsOneLine) {
  const std::string table = ShortcutTable(5, {{"Demo", std::string("demo\0--fast", 11)},
                                              {"Readme", "readme.txt"},
                                              {"Help\\Manual", "manual.pdf"}});
  EXPECT_EQ(GetShortcutName(table, false, 0), "Demo");
  EXPECT_EQ(GetShortcutName(table, true, 0), "demo --fast");
  EXPECT_EQ(GetShortcutName(table, false, 1), "Help\\Manual");
  EXPECT_EQ(GetShortcutName(table, false, 2), std::nullopt);
  EXPECT_EQ(GetShortcutName(ShortcutTable(0, {{"A", "a"}}), false, 0), std::nullopt);
  EXPECT_EQ(GetShortcutName(table.substr(0, table.size() - 3), false, 1), std::nullopt);  // damaged
  // Entries beyond 31 reuse bit i mod 32.
  std::vector<std::pair<std::string, std::string>> many(34, {"x", "x"});
  many[33].first = "thirty-three";
  EXPECT_EQ(GetShortcutName(ShortcutTable(2, many), false, 1), "thirty-three");
}

TEST(ProgramFolderDefaults, FromStringFiveAndTheShortcutTable) {
  struct Case {
    const char* what;
    bool table;
    std::int32_t mask;
    bool string5;
    std::string folder;
    bool menuLinks, hidden;
  } cases[] = {
      {"no table", false, 1, true, "Demo", false, true},
      {"negative mask", true, -1, true, "Demo", false, true},
      {"table without string 5", true, 1, false, "", true, true},
      {"table and string 5", true, 1, true, "Demo", false, false},
  };
  for (const Case& c : cases) {
    ResourceMap r;
    if (c.table) r[{kShortcutResource, 1}] = ShortcutTable(c.mask, {{"Demo", "demo"}});
    if (c.string5) r[{kStringResource, 5}] = "Demo";
    SetupState state;
    state.CompanionLib = MakeCompanion(r);
    InitProgramFolder(state);
    EXPECT_EQ(state.ProgramFolder, c.folder) << c.what;
    EXPECT_EQ(state.MenuLinks, c.menuLinks) << c.what;
    EXPECT_EQ(state.LinkChoiceHidden, c.hidden) << c.what;
    EXPECT_TRUE(state.DesktopLinks) << c.what;
  }
  SetupState damaged;
  damaged.CompanionLib = MakeCompanion({{{kShortcutResource, 1}, std::string("\x02\0\0\0\x01\0\0\0\x05"
                                                                             "Ab",
                                                                             11)}});
  EXPECT_THROW(InitProgramFolder(damaged), CompanionFormatError);
}

}  // namespace
}  // namespace setup
