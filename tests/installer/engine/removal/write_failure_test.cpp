// Install and removal with a write that fails: each file write of the install pass in turn
// fails with a full disk or an I/O error. Afterwards either the earlier installation is still
// removable by its record (all of it), or the new one is complete; a pass that met a failure
// never ends as a success with anything missing. A removal whose store writes fail says that
// something was left.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "installer/engine/record/install_record.hpp"
#include "installer/engine/registration/registration.hpp"
#include "installer/engine/removal/removal.hpp"
#include "tests/installer/engine/extraction/extraction_fixture.hpp"

namespace {

// The failure this test injects: the `failAt`-th write (counted from 1) to a file below
// `below`, outside `spared`, fails with `error`.
struct InjectedFailure {
  std::string below;
  std::string spared;
  long failAt = 0;
  long writes = 0;
  int error = 0;
  bool hit = false;
};
InjectedFailure injected;

bool Watched(int fd) {
  if (injected.below.empty()) return false;
  char path[PATH_MAX];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t length = ::readlink(link.c_str(), path, sizeof path - 1);
  if (length <= 0) return false;
  const std::string target(path, static_cast<std::size_t>(length));
  return target.starts_with(injected.below) && !target.starts_with(injected.spared);
}

}  // namespace

// Every write of this program passes here, also those of the cabinet library it loads.
extern "C" ssize_t write(int fd, const void* buffer, size_t size) {
  using Write = ssize_t (*)(int, const void*, size_t);
  static const auto real = reinterpret_cast<Write>(::dlsym(RTLD_NEXT, "write"));
  if (Watched(fd) && ++injected.writes == injected.failAt) {
    injected.hit = true;
    errno = injected.error;
    return -1;
  }
  return real(fd, buffer, size);
}

namespace setup::testing {
namespace {

namespace fs = std::filesystem;

class WriteFailure : public ExtractionSandbox {
 protected:
  void SetUp() override {
    ExtractionSandbox::SetUp();
    state.InstallDir = (root / "opt" / "Vendor" / "Demo").string();
    fs::create_directories(root / "opt");
    tools::PackedCabinet program, help;
    program.Files = {Packed("APP", std::string(70000, 'a')), Packed("APP.INI", "[Paths]\nHome=<InstallDir>\n")};
    help.Files = {Packed("MANUAL.TXT", "read")};
    WritePackage({program, help});
    AddComponent("<InstallDir>/bin", 70100, {{"APP", 0}, {"APP.INI", file_flag::kText}});
    AddComponent("<InstallDir>/help/en", 4, {{"MANUAL.TXT", 0}});
    AddComponent("Software\\DemoSettings", 0, {{std::string("Home\0<InstallDir>", 17), 0x41u}}, (3u << 16) | 0x80 | 1);
    injected.spared = state.Settings.registryFolder.string();
  }
  void TearDown() override {
    injected = {};
    fs::remove_all(saved());
    ExtractionSandbox::TearDown();
  }

  fs::path saved() const { return root.string() + "-saved"; }
  void Save() {
    fs::remove_all(saved());
    fs::copy(root, saved(), fs::copy_options::recursive);
  }
  void Restore() {
    fs::remove_all(root);
    fs::copy(saved(), root, fs::copy_options::recursive);
  }

  // An install pass and, when it succeeds, the registration, as the wizard runs them.
  bool InstallPass() {
    BuildComponentTable(state);
    PackageExtraction pass(state);
    pass.PackagePath = extraction.PackagePath;
    const bool done = pass.ExtractPackage(0);
    if (done) RegisterInstallation(state, false, 3);
    return done;
  }

  // Everything the package holds is installed as it should be, and the record lists it.
  void ExpectComplete() {
    EXPECT_EQ(ReadText(Installed("bin/APP")), std::string(70000, 'a'));
    EXPECT_EQ(ReadText(Installed("bin/APP.INI")), "[Paths]\r\nHome=" + state.InstallDir + "\r\n");
    EXPECT_EQ(ReadText(Installed("help/en/MANUAL.TXT")), "read");
    EXPECT_EQ(ReadText(Installed("SETUP.DLL")), "companion");
    EXPECT_TRUE(state.Registry.keyExists(platform::RootKey::LocalMachine, "Software\\DemoSettings"));
    EXPECT_TRUE(CarriesInstallRecord(Installed("SETUP.EXE")));
  }

  // The removal by the record of the installed installer (its copy runs as the remover):
  // the installation folder goes, with nothing left.
  void ExpectRemovable() {
    ASSERT_TRUE(CarriesInstallRecord(Installed("SETUP.EXE")));
    const fs::path remover = root / kRemoverName;
    fs::create_directories(remover.parent_path());
    CopyFile(Installed("SETUP.EXE"), remover);
    state.Components.clear();
    state.RemovalIncomplete = false;
    state.DirsToRemove.clear();
    state.Stages.ReadInstallRecord = [&](SetupState& s, int kind) { return ReadInstallRecord(s, kind, remover); };
    RunRemoval(state, 3);
    EXPECT_FALSE(state.RemovalIncomplete);
    EXPECT_FALSE(fs::exists(root / "opt" / "Vendor"));
    EXPECT_FALSE(state.Registry.keyExists(platform::RootKey::LocalMachine, "Software\\DemoSettings"));
  }

  // Runs the pass with the n-th write failing, for n = 1, 2, ... until a pass meets no
  // failure; `check` judges each pass that did. Returns the number of passes that failed.
  int EachWriteFailing(int error, const std::function<void(bool done)>& check) {
    int failures = 0;
    for (long n = 1;; ++n) {
      SCOPED_TRACE("write " + std::to_string(n) + " fails: " + std::strerror(error));
      Restore();
      const std::size_t messages = dialogs.shown().size();
      injected = {root.string() + "/", injected.spared, n, 0, error, false};
      const bool done = InstallPass();
      const bool hit = injected.hit;
      injected.below.clear();
      if (!hit) {
        EXPECT_TRUE(done);
        ExpectComplete();
        return failures;
      }
      if (!done) {
        ++failures;
        EXPECT_GT(dialogs.shown().size(), messages) << "a failed pass says why";
      }
      check(done);
      if (HasFailure()) return failures;
    }
  }
};

TEST_F(WriteFailure, AFailedReinstallLeavesTheFirstInstallationRemovable) {
  ASSERT_TRUE(InstallPass());
  Save();
  for (const int error : {ENOSPC, EIO}) {
    const int failures = EachWriteFailing(error, [&](bool done) {
      if (done) ExpectComplete();
      else ExpectRemovable();
    });
    EXPECT_GE(failures, 8);
  }
}

TEST_F(WriteFailure, AFailedFirstInstallIsRemovableByWhatItRecorded) {
  Save();
  for (const int error : {ENOSPC, EIO}) {
    const int failures = EachWriteFailing(error, [&](bool done) {
      if (done) {
        ExpectComplete();
      } else if (CarriesInstallRecord(Installed("SETUP.EXE"))) {
        ExpectRemovable();
      } else {
        // Nothing could be recorded: then nothing was written but empty folders.
        for (const auto& entry : fs::recursive_directory_iterator(root / "opt"))
          EXPECT_TRUE(entry.is_directory()) << entry.path();
      }
    });
    EXPECT_GE(failures, 8);
  }
}

// The removal writes to the registry store only: each of those writes failing in turn leaves
// the final text saying that something was left, never that everything was removed.
TEST_F(WriteFailure, ARemovalThatCouldNotTakeEverythingBackSaysSo) {
  ASSERT_TRUE(InstallPass());
  Save();
  for (const int error : {ENOSPC, EIO}) {
    int failures = 0;
    for (long n = 1;; ++n) {
      SCOPED_TRACE("store write " + std::to_string(n) + " fails: " + std::strerror(error));
      Restore();
      const fs::path remover = root / kRemoverName;
      fs::create_directories(remover.parent_path());
      CopyFile(Installed("SETUP.EXE"), remover);
      state.Components.clear();
      state.RemovalIncomplete = false;
      state.Stages.ReadInstallRecord = [&](SetupState& s, int kind) { return ReadInstallRecord(s, kind, remover); };
      injected = {state.Settings.registryFolder.string() + "/", "\n", n, 0, error, false};
      RunRemoval(state, 3);
      const bool hit = injected.hit;
      injected.below.clear();
      if (!hit) {
        EXPECT_FALSE(state.RemovalIncomplete);
        EXPECT_FALSE(state.Registry.keyExists(platform::RootKey::LocalMachine, "Software\\DemoSettings"));
        break;
      }
      ++failures;
      EXPECT_TRUE(state.RemovalIncomplete);
      if (HasFailure()) break;
    }
    EXPECT_GE(failures, 4);
  }
}

}  // namespace
}  // namespace setup::testing
