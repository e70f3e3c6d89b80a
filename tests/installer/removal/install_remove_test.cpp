// An installation made by the install pass and registered, then removed by the remover from
// the record that its copy of the installed installer carries.
#include <gtest/gtest.h>

#include "installer/record/install_record.hpp"
#include "installer/registration/registration.hpp"
#include "installer/removal/removal.hpp"
#include "tests/installer/extraction/extraction_fixture.hpp"

namespace setup::testing {
namespace {

namespace fs = std::filesystem;
using platform::RootKey;

constexpr const char* kSharedDlls = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";

class InstallThenRemove : public ExtractionSandbox {};

TEST_F(InstallThenRemove, RemovalTakesBackExactlyWhatTheInstallationMade) {
  // A new installation folder (two new levels below an existing one); a folder of the system
  // that exists already, with a file the product must not replace and a shared library that
  // another program uses too; a registry component.
  state.InstallDir = (root / "opt" / "Vendor" / "Demo").string();
  fs::create_directories(root / "opt");
  const fs::path system = fs::path(state.WinDir) / "sys";
  fs::create_directories(system);
  WriteFile(system / "KEEP.TXT", "old");
  WriteFile(system / "SHARED.SO", "older");
  state.Registry.setValue(RootKey::LocalMachine, kSharedDlls, (system / "SHARED.SO").string(), platform::dwordValue(1));

  tools::PackedCabinet program, help, shared;
  program.Files = {Packed("APP", "app"), Packed("DATA.BIN", "data")};
  help.Files = {Packed("MANUAL.TXT", "read")};
  shared.Files = {Packed("KEEP.TXT", "new"), Packed("SHARED.SO", "lib")};
  WritePackage({program, help, shared});
  AddComponent("<InstallDir>/bin", 7, {{"APP", 0}, {"DATA.BIN", 0}});
  AddComponent("<InstallDir>/help/en", 4, {{"MANUAL.TXT", 0}});
  AddComponent("<WinDir>/sys", 6, {{"KEEP.TXT", file_flag::kModeMask}, {"SHARED.SO", file_flag::kShared}});
  AddComponent("Software\\DemoSettings", 0, {{std::string("Home\0<InstallDir>", 17), 0x41u}}, (3u << 16) | 0x80 | 1);
  ASSERT_TRUE(extraction.ExtractPackage(0));
  RegisterInstallation(state, false, 3);
  ASSERT_EQ(ReadText(system / "SHARED.SO"), "lib");
  ASSERT_EQ(platform::asDword(*state.Registry.value(RootKey::LocalMachine, kSharedDlls, (system / "SHARED.SO").string())), 2u);
  ASSERT_TRUE(fs::exists(Installed("help/en/MANUAL.TXT")));
  ASSERT_EQ(ReadText(system / "KEEP.TXT"), "old");
  ASSERT_TRUE(state.Registry.keyExists(RootKey::LocalMachine, "Software\\DemoSettings"));

  // The remover: a copy of the installed installer in the temporary folder, started afresh.
  const fs::path remover = root / kRemoverName;
  CopyFile(Installed("SETUP.EXE"), remover);
  state.Components.clear();
  state.SetupType = 501;
  state.ProgramFolder = "not read yet";
  state.Stages.ReadInstallRecord = [&](SetupState& s, int kind) { return ReadInstallRecord(s, kind, remover); };
  RunRemoval(state, 3);

  EXPECT_TRUE(fs::exists(root / "opt"));
  EXPECT_FALSE(fs::exists(root / "opt" / "Vendor"));
  EXPECT_EQ(ReadText(system / "KEEP.TXT"), "old");
  EXPECT_EQ(ReadText(system / "SHARED.SO"), "lib");  // still used by the other program
  EXPECT_EQ(platform::asDword(*state.Registry.value(RootKey::LocalMachine, kSharedDlls, (system / "SHARED.SO").string())), 1u);
  EXPECT_EQ(platform::listDirectory(system), (std::vector<std::string>{"KEEP.TXT", "SHARED.SO"}));
  EXPECT_FALSE(state.Registry.keyExists(RootKey::LocalMachine, "Software\\DemoSettings"));
  EXPECT_FALSE(state.Registry.keyExists(RootKey::CurrentUser, "Software\\Example Works"));
  EXPECT_FALSE(state.RemovalIncomplete);
  EXPECT_TRUE(state.DirsToRemove.empty());
}

}  // namespace
}  // namespace setup::testing
