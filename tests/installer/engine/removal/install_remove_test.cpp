// An installation made by the install pass and registered, then removed by the remover from
// the record that its copy of the installed installer carries.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "installer/companion/string_ids.hpp"
#include "installer/engine/record/install_record.hpp"
#include "installer/engine/registration/registration.hpp"
#include "installer/engine/removal/removal.hpp"
#include "tests/installer/engine/extraction/extraction_fixture.hpp"

namespace setup::testing {
namespace {

namespace fs = std::filesystem;
using platform::RootKey;

constexpr const char* kSharedDlls = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";

class InstallThenRemove : public ExtractionSandbox {
 protected:
  static constexpr const char* kInstallKey = "Software\\Example Works\\Demo\\1.0\\.INSTALL";

  // The product: a program with its data, and its help two folder levels deep, installed into
  // <root>/opt/Vendor/Demo (two new levels); a menu entry in the program folder Vendor/Demo;
  // the removal offered in an uninstall entry.
  void DescribeProduct() {
    state.InstallDir = (root / "opt" / "Vendor" / "Demo").string();
    fs::create_directories(root / "opt");
    tools::PackedCabinet program, help;
    program.Files = {Packed("APP", "app"), Packed("DATA.BIN", "data")};
    help.Files = {Packed("MANUAL.TXT", "read")};
    WritePackage({program, help});
    AddComponent("<InstallDir>/bin", 7, {{"APP", 0}, {"DATA.BIN", 0}});
    AddComponent("<InstallDir>/help/en", 4, {{"MANUAL.TXT", 0}});
    AddResources({{{kStringResource, text::kRemoveChoice}, "Remove"},
                  {{kShortcutResource, 1}, ShortcutTableResource(0, {Link{"Demo", "<InstallDir>/bin/APP", "", "", "", 0}})}});
  }
  fs::path MenuEntry() const { return fs::path(Programs()) / "Vendor" / "Demo" / "Demo.desktop"; }

  // An install run: the install pass into the chosen folder, then the registration.
  void Install() {
    AddResources({});  // the component table of a new run
    state.ProgramFolder = "Vendor/Demo";
    state.PreviousInstall = state.Registry.keyExists(RootKey::CurrentUser, kInstallKey);
    ASSERT_TRUE(extraction.ExtractPackage(0));
    RegisterInstallation(state, false, 3);
  }

  // The removal from the uninstall entry: the remover (a copy of the installed installer)
  // removes by its record and takes the entry away once it has read it.
  void Remove() {
    const fs::path remover = root / kRemoverName;
    CopyFile(Installed("SETUP.EXE"), remover);
    state.Components.clear();
    state.SetupType = kSetupTypeFirst;
    state.ProgramFolder = "not read yet";
    state.RemovalIncomplete = false;
    state.DirsToRemove.clear();
    state.Stages.ReadInstallRecord = [remover](SetupState& s, int kind) { return ReadInstallRecord(s, kind, remover); };
    RunRemoval(state, 3);
  }

  // Nothing of the installation is left, and nothing waits to come back at the restart.
  void ExpectAllGone() {
    EXPECT_FALSE(state.RemovalIncomplete);
    EXPECT_TRUE(state.DirsToRemove.empty());
    EXPECT_TRUE(fs::exists(root / "opt"));
    EXPECT_FALSE(fs::exists(root / "opt" / "Vendor"));
    EXPECT_FALSE(fs::exists(fs::path(Programs()) / "Vendor"));
    EXPECT_FALSE(state.Registry.keyExists(RootKey::LocalMachine, UninstallKeyPath(state)));
    EXPECT_FALSE(state.Registry.keyExists(RootKey::CurrentUser, kInstallKey));
    EXPECT_TRUE(platform::pendingRenames(state.Registry).empty());
    EXPECT_TRUE(platform::readProfileSection(platform::wininitPath(state.Settings), "Rename").empty());
  }
};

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
  state.SetupType = kSetupTypeFirst;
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

TEST_F(InstallThenRemove, AReplacementWaitingForTheRestartDoesNotOutliveTheRemoval) {
  DescribeProduct();
  for (const platform::Family family : {platform::Family::NT, platform::Family::Win9x}) {
    SCOPED_TRACE(family == platform::Family::NT ? "NT" : "9x");
    state.Settings.family = family;
    Install();
    {
      // The program runs while it is installed again: its new copy waits for the restart.
      platform::BusyFile running(Installed("bin/APP"));
      Install();
      ASSERT_TRUE(fs::exists(Installed("bin/AP_")));
      // Removed while it still runs: its file stays, so do the registration and the record.
      Remove();
      EXPECT_TRUE(state.RemovalIncomplete);
      EXPECT_FALSE(fs::exists(Installed("bin/AP_")));
      EXPECT_TRUE(fs::exists(Installed("bin/APP")));
      EXPECT_TRUE(fs::exists(Installed("SETUP.EXE")));
      EXPECT_TRUE(state.Registry.keyExists(RootKey::LocalMachine, UninstallKeyPath(state)));
      EXPECT_TRUE(state.Registry.keyExists(RootKey::CurrentUser, kInstallKey));
      EXPECT_TRUE(fs::exists(MenuEntry()));
    }
    // The program has ended; the next start of an installer does the restart's work, which
    // brings nothing back; the removal tried again takes the rest.
    platform::applyRestartWork(state.Registry, state.Settings);
    EXPECT_EQ(ReadText(Installed("bin/APP")), "app");
    Remove();
    ExpectAllGone();
  }
}

TEST_F(InstallThenRemove, ARemovalThatDeletesNothingKeepsTheRegistration) {
  DescribeProduct();
  Install();
  {
    // Not one installed file can go.
    platform::BusyFile app(Installed("bin/APP")), data(Installed("bin/DATA.BIN")), manual(Installed("help/en/MANUAL.TXT"));
    Remove();
    EXPECT_TRUE(state.RemovalIncomplete);
    EXPECT_TRUE(state.Registry.keyExists(RootKey::LocalMachine, UninstallKeyPath(state)));
    EXPECT_TRUE(state.Registry.keyExists(RootKey::CurrentUser, kInstallKey));
    EXPECT_TRUE(fs::exists(MenuEntry()));
    EXPECT_TRUE(CarriesInstallRecord(Installed("SETUP.EXE")));
  }
  Remove();
  ExpectAllGone();
}

TEST_F(InstallThenRemove, WhatAnyPassCreatedGoesWithTheRemoval) {
  DescribeProduct();
  // Installed twice into the same folder: the second pass creates no folder.
  Install();
  Install();
  Remove();
  ExpectAllGone();

  // An install pass killed while it writes the program's files, then run again.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    AddResources({});
    state.Questions.ProgressShown = [] { return true; };  // a progress page is shown
    extraction.Progress.SetBar = [](int) {};
    extraction.Progress.SetCopyText = [](const std::string& line) {
      if (line.find("DATA.BIN") != std::string::npos) ::raise(SIGKILL);
    };
    extraction.ExtractPackage(0);
    ::_exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_TRUE(fs::exists(Installed("bin/APP")));
  Install();
  Remove();
  ExpectAllGone();
  EXPECT_FALSE(fs::exists(Installed("SETUP.EXE.new")));
}

}  // namespace
}  // namespace setup::testing
