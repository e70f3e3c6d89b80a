// Placeholder expansion, the companion callback and the product key.
#include <gtest/gtest.h>

#include "installer/companion/component_resource.hpp"
#include "installer/engine/placeholders.hpp"
#include "tests/installer/companion_fixture.hpp"

namespace setup {
namespace {

using testing::ComponentResource;
using testing::MakeCompanion;

// Builds a state whose companion holds the product strings 0..2 and component resources whose
// folders name other components in brackets, so expansion follows chains: Docs leads through Help
// to the install folder, Loop names itself, and Ping and Pong name each other.
SetupState StateWithComponents() {
  SetupState state;
  state.CompanionLib = MakeCompanion({
      {{kStringResource, 0}, "Demo"},
      {{kStringResource, 1}, "1.0"},
      {{kStringResource, 2}, "Example Works"},
      {{kComponentResource, 1}, ComponentResource("Program", "<InstallDir>")},
      {{kComponentResource, 2}, ComponentResource("Help", "<InstallDir>/Help")},
      {{kComponentResource, 3}, ComponentResource("A", "<TempDir>a")},
      {{kComponentResource, 4}, ComponentResource("Loop", "[Loop]/x")},
      {{kComponentResource, 5}, ComponentResource("Ping", "[Pong]/i")},
      {{kComponentResource, 6}, ComponentResource("Pong", "[Ping]/o")},
      {{kComponentResource, 7}, ComponentResource("Docs", "[Help]/docs")},
      // 8 is missing: 9 is never reached.
      {{kComponentResource, 9}, ComponentResource("Hidden", "/hidden")},
  });
  // Each field here is what the matching angle-bracket token expands to; CommonFilesDir is left
  // empty, which is why the test expects that token to stay as written.
  state.InstallDir = "/opt/Demo";
  state.WinDir = "/home/u/.config";
  state.TempDir = "/tmp/";
  state.SrcDir = "/media/cd";
  state.SupportDir = "/opt/Demo-setup";
  state.WinSysDir = "/home/u/.config/system";
  state.WinSys16Dir = "/home/u/.config/system32";
  state.UserName = "u";
  state.ProgramFilesDir = "/home/u/.local/opt";
  state.FontDir = "/home/u/.local/share/fonts";
  return state;
}

TEST(ExpandPlaceholders, TokensAndComponentNames) {
  const SetupState state = StateWithComponents();
  const struct {
    const char* text;
    const char* expanded;
  } cases[] = {
      {"<WinDisk>Data", "/Data"},
      {"<TempDir>x.tmp", "/tmp/x.tmp"},
      {"<WinDir>|<WinSysDir>|<WinSys16Dir>", "/home/u/.config|/home/u/.config/system|/home/u/.config/system32"},
      {"<SrcDir>|<SupportDir>|<UserName>", "/media/cd|/opt/Demo-setup|u"},
      {"<ProgramFilesDir>/x <FontDir>", "/home/u/.local/opt/x /home/u/.local/share/fonts"},
      {"at the end <InstallDir>", "at the end /opt/Demo"},
      {"<InstallDir>", "/opt/Demo"},
      {"<installdir>", "<installdir>"},              // case counts
      {"<CommonFilesDir>/x", "<CommonFilesDir>/x"},  // empty value: stays
      {"<Unknown>/<InstallDir", "<Unknown>/<InstallDir"},
      {"[Help]", "/opt/Demo/Help"},
      {"[Docs]/a", "/opt/Demo/Help/docs/a"},  // target folder expanded in turn
      {"x[A]", "x[A]"},                       // too near the end to be scanned
      {"x[A]/", "x/tmp/a/"},
      {"[help]/[Nothing]/[Hidden]/[Help", "[help]/[Nothing]/[Hidden]/[Help"},
      {"[Loop]/y", "[Loop]/x/y"},  // a folder naming itself ends
      {"[Ping]", "[Ping]/o/i"},
      {"<<InstallDir>>", "</opt/Demo>"},
      {"", ""},
      {"abc", "abc"},
  };
  // Every case expands against the same state, and a mismatch reports the input text.
  for (const auto& c : cases) EXPECT_EQ(ExpandPlaceholders(state, c.text), c.expanded) << c.text;
}

// The install folder value itself holds tokens: "<InstallDir>/<TempDir>" becomes the raw
// "<TempDir>[Help]", then "/", then "/tmp/", because an inserted value is not expanded again.
TEST(ExpandPlaceholders, InsertedValuesAreNotScannedAgain) {
  SetupState state = StateWithComponents();
  state.InstallDir = "<TempDir>[Help]";
  EXPECT_EQ(ExpandPlaceholders(state, "<InstallDir>/<TempDir>"), "<TempDir>[Help]//tmp/");
}

// Level 7 is the "/leaf" folder, and levels 1 to 6 each repeat the next level's bracket twelve
// times.
TEST(ExpandPlaceholders, GrowthIsBoundedAndAnOverlongResultStaysUnexpanded) {
  // Each level's folder names the next level's twelve times: 12^6 copies of the leaf at level 1.
  ResourceMap resources{{{kStringResource, 0}, "Demo"}};
  // Level 7 gets no brackets, because the inner loop stops at level < 7.
  for (std::uint32_t level = 1; level <= 7; ++level) {
    std::string folder = level == 7 ? "/leaf" : "";
    for (int i = 0; i < 12 && level < 7; ++i) folder += "[L" + std::to_string(level + 1) + "]";
    resources[{kComponentResource, level}] = ComponentResource("L" + std::to_string(level), folder);
  }
  SetupState state;
  state.CompanionLib = MakeCompanion(resources);
  // L6 names L7 twelve times: 12 leaves of 5 characters each, then "/x".
  EXPECT_EQ(ExpandPlaceholders(state, "[L6]/x"), "/leaf/leaf/leaf/leaf/leaf/leaf/leaf/leaf/leaf/leaf/leaf/leaf/x");
  // L4 reaches L7 through three levels of twelve: 1728 leaves of 5 bytes is 8640, plus 2 for "/x".
  EXPECT_EQ(ExpandPlaceholders(state, "[L4]/x").size(), 12u * 12u * 12u * 5u + 2u);  // within the bound
  // L1 would need 12^6 = 2,985,984 leaves of 5 bytes, about 15 MB, so the whole input comes back
  // unchanged.
  EXPECT_EQ(ExpandPlaceholders(state, "<x>[L1]/x"), "<x>[L1]/x");                    // 15 MB: too long
}

// The buffer holds "[Help]" as input, and its expansion "/opt/Demo/Help" has 14 characters. Size
// 15 fits it with the terminating zero, while size 14 cuts to 13 characters. The return value is
// 14 in every case.
TEST(ExpandPlaceholders, CallbackCutsToTheBufferAndReportsTheFullLength) {
  const SetupState state = StateWithComponents();
  const struct {
    std::size_t size;
    const char* written;
  } cases[] = {{64, "/opt/Demo/Help"}, {15, "/opt/Demo/Help"}, {14, "/opt/Demo/Hel"}, {7, "/opt/D"}};
  for (const auto& c : cases) {
    char buffer[64] = "[Help]";
    EXPECT_EQ(ExpandPlaceholdersCallback(state, buffer, c.size), 14u) << c.size;
    EXPECT_STREQ(buffer, c.written) << c.size;
  }
}

// The key is Software, then company (string 2), product (string 0) and version (string 1), and an
// optional sub-key is appended after one more backslash.
TEST(BuildProductKey, CompanyProductVersionAndSubKey) {
  const SetupState state = StateWithComponents();
  EXPECT_EQ(BuildProductKey(state), "Software\\Example Works\\Demo\\1.0");
  EXPECT_EQ(BuildProductKey(state, ".INSTALL"), "Software\\Example Works\\Demo\\1.0\\.INSTALL");
  // No fixed buffer: long names are kept whole.
  SetupState longNames;
  // A 300-character product name appears whole in the expected key.
  longNames.CompanionLib = MakeCompanion({{{kStringResource, 0}, std::string(300, 'p')},
                                          {{kStringResource, 1}, "2"},
                                          {{kStringResource, 2}, "C"}});
  EXPECT_EQ(BuildProductKey(longNames, "S"), "Software\\C\\" + std::string(300, 'p') + "\\2\\S");
}

}  // namespace
}  // namespace setup
