// The selection program's real package through sequences of installs, reinstalls, program
// starts, restarts and removals on one machine (a sandbox), with the invariants of
// lifecycle_world.hpp checked after every step.
//
// Random sequences: a fixed set of seeds here; a longer run with
//   LIFECYCLE_SEEDS=<count> LIFECYCLE_STEPS=<steps> installer_lifecycle_test --gtest_filter='*Random*'
// LIFECYCLE_VERBOSE=1 prints every sequence.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/installer/lifecycle/lifecycle_world.hpp"
#include "tests/installer/ui/window_fixture.hpp"

namespace setup::lifecycle {
namespace {

int FromEnvironment(const char* name, int fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? std::atoi(value) : fallback;
}

class LifecycleTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::EnsureApplication(); }

  // Runs `ops` in order (every step must apply); no invariant may fail.
  static void ExpectClean(World& world, const std::vector<Op>& ops) {
    for (Op op : ops) EXPECT_TRUE(world.Do(op)) << OpName(op) << " does not apply";
    EXPECT_TRUE(world.Violations().empty()) << world.Report();
  }
  static void ExpectClean(const std::vector<Op>& ops, const Options& options = Faults()) {
    World world(options);
    ExpectClean(world, ops);
  }
  // Every operation; the checks of the pages' texts and bar only where a case asks for them.
  static Options Faults() {
    Options options = AllOptions();
    options.checkPlaceholders = false;
    options.checkProgressBar = false;
    return options;
  }
  static Options With(void (*change)(Options&)) {
    Options options = Faults();
    change(options);
    return options;
  }
};

// Seeded random sequences of every operation, with every check.
TEST_F(LifecycleTest, RandomSequencesKeepEveryInvariant) {
  const int seeds = FromEnvironment("LIFECYCLE_SEEDS", 6);
  const int steps = FromEnvironment("LIFECYCLE_STEPS", 10);
  for (int seed = 1; seed <= seeds; ++seed) {
    World world(AllOptions(), static_cast<std::uint32_t>(seed));
    world.RunRandom(steps);
    if (FromEnvironment("LIFECYCLE_VERBOSE", 0) != 0) std::printf("seed %d %s\n", seed, world.Report().c_str());
    EXPECT_TRUE(world.Violations().empty()) << "seed " << seed << " " << world.Report();
  }
}

// The smallest sequence of each fault found.

// The downloaded package's setup either removes the installation completely or changes nothing.
TEST_F(LifecycleTest, TheDownloadedPackageRemovesAllOrNothing) {
  ExpectClean({Op::Install, Op::RemoveFromDownload});
}

// A replacement scheduled for the restart does not bring the program back into the folder its
// removal emptied.
TEST_F(LifecycleTest, NothingComesBackAfterTheRemovalOfAnInstallationWaitingForTheRestart) {
  ExpectClean({Op::Install, Op::StartProgram, Op::ReinstallSameFolder, Op::RemoveWhileInUse, Op::EndProgram,
               Op::Restart},
              With([](Options& o) { o.restartNow = false; }));
}

// A damaged package leaves a working installation byte for byte, and says so in the package's words.
TEST_F(LifecycleTest, ADamagedPackageLeavesTheInstallationAsItWas) {
  ExpectClean({Op::Install, Op::InstallDamaged});
  ExpectClean({Op::InstallDamaged});
}

// On the 9x family a file in use is replaced at the restart, in a fresh sandbox too.
TEST_F(LifecycleTest, A9xReinstallOverARunningProgramReplacesItAtTheRestart) {
  ExpectClean({Op::Install, Op::StartProgram, Op::ReinstallSameFolder, Op::Restart},
              With([](Options& o) { o.win9x = true; }));
}

// "Everything was removed" holds after a reinstall, after a killed run, and for a folder two
// levels deep.
TEST_F(LifecycleTest, EverythingAnyPassCreatedIsRemoved) {
  for (const bool nested : {false, true}) {
    for (const std::vector<Op>& ops : {std::vector<Op>{Op::Install, Op::RemoveFromEntry},
                                       {Op::Install, Op::ReinstallSameFolder, Op::RemoveFromEntry},
                                       {Op::KillMidInstall, Op::Install, Op::RemoveFromEntry},
                                       {Op::Install, Op::KillMidInstall, Op::RemoveFromEntry}}) {
      World world(Faults());
      world.NextInstallInto(nested);
      ExpectClean(world, ops);
    }
  }
}

// A reinstall proposes the installed folder; the first installation is never orphaned.
TEST_F(LifecycleTest, AReinstallProposesTheInstalledFolder) {
  World world(Faults());
  world.NextInstallInto(true);
  ExpectClean(world, {Op::Install, Op::ReinstallAsProposed});
}

// A reinstall stays in the installed folder: one typed elsewhere is refused with nothing
// changed, as the one uninstall entry could name only one of two installations.
TEST_F(LifecycleTest, AReinstallIntoAnotherFolderLeavesNoInstallationUnregistered) {
  ExpectClean({Op::Install, Op::ReinstallOtherFolder, Op::RemoveFromEntry});
}

// A removal that cannot delete the running program keeps the registration.
TEST_F(LifecycleTest, ARemovalThatLeavesFilesKeepsTheRegistration) {
  ExpectClean({Op::Install, Op::StartProgram, Op::RemoveWhileInUse});
}

// The progress bar moves steadily over the install pass; no page shows "%1".
TEST_F(LifecycleTest, TheInstallShowsASteadyBarAndFilledTexts) { ExpectClean({Op::Install}, AllOptions()); }

// A removal before the finish after the restart takes that finish back: nothing is left to
// start a SETUP.EXE that the removal deleted.
TEST_F(LifecycleTest, ARemovalBeforeTheFinishTakesTheFinishBack) {
  ExpectClean({Op::Install, Op::StartProgram, Op::ReinstallSameFolder, Op::EndProgram, Op::RemoveFromEntry, Op::Restart},
              With([](Options& o) { o.restartNow = true; }));
}

// The finish after the restart is run from the installation, not from the download, which the
// user may delete.
TEST_F(LifecycleTest, TheFinishAfterTheRestartOutlivesTheDownload) {
  ExpectClean({Op::Install, Op::StartProgram, Op::ReinstallSameFolder, Op::NewDownload, Op::Restart},
              With([](Options& o) { o.restartNow = true; }));
}

// What the user made at a shortcut's name, in the menu folder and inside and beside the
// installation outlives installs and the removal; a shortcut that cannot be written is told.
TEST_F(LifecycleTest, TheUsersOwnFilesOutliveInstallsAndTheRemoval) {
  for (const bool nested : {false, true}) {
    World world(Faults());
    world.NextInstallInto(nested);
    ExpectClean(world, {Op::UserMakesFiles, Op::Install, Op::UserMakesFiles, Op::ReinstallSameFolder,
                        Op::RemoveFromEntry, Op::Install, Op::RemoveFromDownload});
  }
}

// The finish after the restart leaves no Run key behind once the installation is removed.
TEST_F(LifecycleTest, ARemovalAfterTheFinishLeavesNoKeyOfIt) {
  ExpectClean({Op::Install, Op::StartProgram, Op::ReinstallSameFolder, Op::Restart, Op::RemoveFromEntry},
              With([](Options& o) { o.restartNow = true; }));
}

// A disk that fills up during the copying, answered with Cancel: what the install wrote goes
// again, the user is told, and no installation stays that the uninstall entry does not name.
TEST_F(LifecycleTest, ACancelledInstallOnAFullDiskIsTakenBackAndTold) {
  World world(Faults());
  if (!world.SmallDiskMounted()) GTEST_SKIP() << "a small file system needs root to mount";
  ExpectClean(world, {Op::InstallOnFullDisk, Op::Install, Op::RemoveFromEntry});
}

// A setup started while a remover runs does the restart work of every start and leaves the
// remover's files to it: the removal takes everything, on both families.
TEST_F(LifecycleTest, ASetupStartedDuringARemovalLeavesTheRemoverItsFiles) {
  ExpectClean({Op::Install, Op::RemoveDuringAnotherSetup});
  ExpectClean({Op::Install, Op::RemoveDuringAnotherSetup}, With([](Options& o) { o.win9x = true; }));
}

// A program folder inside an empty folder of the user's in the menu folder: the removal takes
// the program folder and leaves the user's folder, and the user's entry at a shortcut's name.
TEST_F(LifecycleTest, TheUsersMenuFolderAroundTheProgramFolderOutlivesTheRemoval) {
  ExpectClean({Op::UserMakesFiles, Op::Install, Op::ReinstallSameFolder, Op::RemoveFromEntry, Op::Install,
               Op::RemoveFromDownload},
              With([](Options& o) { o.programFolder = "Kälte/Vemora"; }));
}

// A first install that fails part-way (a file of the user's stands where the install makes a
// folder) takes back what it wrote and says so; the user's file stays, and the next install
// and its removal go as ever.
TEST_F(LifecycleTest, AFailedFirstInstallIsTakenBackAndTold) {
  for (const bool nested : {false, true}) {
    World world(Faults());
    world.NextInstallInto(nested);
    ExpectClean(world, {Op::InstallPastAFileInTheWay, Op::Install, Op::RemoveFromEntry});
  }
}

// A first install whose registration cannot be written (the store's file system is full) is
// taken back: no installation stays that no uninstall entry names.
TEST_F(LifecycleTest, AFirstInstallThatCannotBeRegisteredIsTakenBack) {
  World world(Faults());
  if (!world.SmallDiskMounted()) GTEST_SKIP() << "a small file system needs root to mount";
  ExpectClean(world, {Op::InstallWhileTheStoreIsFull, Op::Install, Op::RemoveFromEntry});
}

}  // namespace
}  // namespace setup::lifecycle
