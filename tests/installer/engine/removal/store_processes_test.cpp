// Several installer processes changing the registry store at the same time.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "installer/engine/removal/removal.hpp"
#include "platform/installer/restart.hpp"

namespace setup {
namespace {

namespace fs = std::filesystem;
using platform::RootKey;

constexpr const char* kSharedDlls = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";

class StoreProcessesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name carries the process id, so test runs that overlap do not share a sandbox;
    // remove_all clears anything an earlier run with the same id left behind.
    root = fs::temp_directory_path() / ("store-processes-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
  }
  void TearDown() override { fs::remove_all(root); }

  // Each call opens its own Registry over the same store folder, so every forked child writes the
  // one shared store through a separate object.
  SetupState StateIn() const {
    SetupState state;
    state.Settings = platform::Settings::sandbox(root);
    state.Registry = platform::Registry(state.Settings.registryFolder);
    return state;
  }
  // Every writer and change gets a distinct source, for example writer 2, change 7 gives "w2c7";
  // the set of scheduled sources at the end depends on this.
  fs::path Source(int writer, int change) const {
    return root / "sources" / ("w" + std::to_string(writer) + "c" + std::to_string(change));
  }

  fs::path root;
};

// Every process writes values, schedules renames, counts a shared file up and, between
// its changes, does the restart work of a starting installer (whose sources here all
// wait, as files in use do): each change made by any of them must survive.
TEST_F(StoreProcessesTest, FourProcessesKeepAllTheirChangesOfEveryKind) {
  constexpr int kProcesses = 4, kChanges = 40;
  std::vector<fs::path> sources;
  fs::create_directories(root / "sources");
  for (int w = 0; w < kProcesses; ++w)
    for (int c = 0; c < kChanges; ++c) {
      sources.push_back(Source(w, c));
      std::ofstream(sources.back()) << "x";
    }
  const std::string shared = (root / "system" / "SHARED.SO").string();
  SetupState prepared = StateIn();
  fs::create_directories(prepared.Settings.folders.windows);

  std::vector<pid_t> children;
  for (int w = 0; w < kProcesses; ++w) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // In the child, failures counts the nonzero results of setValue and moveFileAtRestart. The
    // count, at most 80, becomes the exit status, and the parent requires 0. _exit ends the child
    // without running the test framework's exit handlers.
    if (child == 0) {
      SetupState state = StateIn();
      int failures = 0;
      for (int c = 0; c < kChanges; ++c) {
        failures += state.Registry.setValue(RootKey::CurrentUser, "Software\\Shared",
                                            "w" + std::to_string(w) + "c" + std::to_string(c),
                                            platform::dwordValue(static_cast<std::uint32_t>(c))) != 0;
        failures += platform::moveFileAtRestart(state.Registry, Source(w, c).string(), (root / "target").string()) != 0;
        AdjustSharedDllCount(state, shared, +1);
        // Each process does the restart work at different changes. Writer 1 does it at c = 1, 5, 9
        // and so on, ten times in all. Because every source is passed as waiting, all renames stay
        // pending.
        if (c % 4 == w) platform::applyRestartWork(state.Registry, state.Settings, sources);
      }
      ::_exit(failures);
    }
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  const SetupState after = StateIn();
  // 4 processes times 40 changes gives 160 values, renames and increments of the shared count.
  const std::size_t all = kProcesses * kChanges;
  EXPECT_EQ(after.Registry.valueNames(RootKey::CurrentUser, "Software\\Shared").size(), all);
  const auto renames = platform::pendingRenames(after.Registry);
  std::set<std::string> scheduled;
  for (const auto& [source, target] : renames) scheduled.insert(source);
  EXPECT_EQ(renames.size(), all);
  // A set as large as the list means that no source was scheduled twice.
  EXPECT_EQ(scheduled.size(), all);
  const auto count = after.Registry.value(RootKey::LocalMachine, kSharedDlls, shared);
  ASSERT_TRUE(count);
  // A count of 160 means that no process lost another's increment.
  EXPECT_EQ(platform::asDword(*count), all);
}

}  // namespace
}  // namespace setup
