// The selection program's real package through sequences of installs, reinstalls, program
// starts, restarts and removals on one machine (a sandbox), with the invariants of
// lifecycle_world.hpp checked after every step.
//
// Random sequences: a fixed set of seeds here; a longer run with
//   LIFECYCLE_SEEDS=<count> LIFECYCLE_STEPS=<steps> LIFECYCLE_ALL=1 installer_lifecycle_test
// (LIFECYCLE_ALL=1 adds the operations and checks that today's installer still fails;
// LIFECYCLE_VERBOSE=1 prints every sequence).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/installer/lifecycle/lifecycle_world.hpp"
#include "tests/installer/window_fixture.hpp"

namespace setup::lifecycle {
namespace {

int FromEnvironment(const char* name, int fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? std::atoi(value) : fallback;
}

class LifecycleTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::EnsureApplication(); }

  // Runs `ops` in order on a fresh machine (every step must apply); no invariant may fail.
  static void ExpectClean(const std::vector<Op>& ops, const Options& options = AllOptions()) {
    World world(options, 1);
    for (Op op : ops) EXPECT_TRUE(world.Do(op)) << OpName(op) << " does not apply";
    EXPECT_TRUE(world.Violations().empty()) << world.Report();
  }
};

// Seeded random sequences with the operations and checks that today's installer passes.
TEST_F(LifecycleTest, RandomSequencesKeepEveryInvariant) {
  const bool all = FromEnvironment("LIFECYCLE_ALL", 0) != 0;
  const int seeds = FromEnvironment("LIFECYCLE_SEEDS", 4);
  const int steps = FromEnvironment("LIFECYCLE_STEPS", 8);
  for (int seed = 1; seed <= seeds; ++seed) {
    World world(all ? AllOptions() : TodaysOptions(), static_cast<std::uint32_t>(seed));
    world.RunRandom(steps);
    if (FromEnvironment("LIFECYCLE_VERBOSE", 0) != 0) std::printf("seed %d %s\n", seed, world.Report().c_str());
    EXPECT_TRUE(world.Violations().empty()) << "seed " << seed << " " << world.Report();
  }
}

// The smallest sequences of faults still open: each fails on today's installer. Enabled once
// the fault is mended.

TEST_F(LifecycleTest, DISABLED_RemovalFromTheDownloadedPackageRemovesAllOrNothing) {
  ExpectClean({Op::Install, Op::RemoveFromDownload});
}
}  // namespace
}  // namespace setup::lifecycle
