// The install record at the end of an installed SETUP.EXE, read as a removal and as an
// add/remove run read it, with a companion library of two components. The folder levels that
// the next install pass carries over are those of a record the reader takes, and none of one
// it refuses.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/sandbox.hpp"
#include "installer/companion/component_resource.hpp"
#include "installer/engine/record/install_record.hpp"
#include "tests/installer/companion_fixture.hpp"

namespace {

std::string Le(std::uint32_t value, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  return out;
}

// A state whose companion library has setup type 503 listing components 1 and 2.
setup::SetupState& State() {
  static setup::SetupState state = [] {
    using namespace setup;
    ResourceMap r;
    r[{kStringResource, 0}] = "Demo";
    r[{kStringResource, 1}] = "1.0";
    r[{kStringResource, 2}] = "Example Works";
    r[{kComponentResource, 1}] = testing::ComponentResource("Program", "<InstallDir>/bin");
    r[{kComponentResource, 2}] = testing::ComponentResource("Help", "<InstallDir>/help");
    std::string type = Le(3, 4) + '\0' + '\x06' + "Custom" + '\0' + '\0' + '\0' + Le(2, 2) + Le(0, 2) + Le(0, 4);
    for (std::uint32_t i = 0; i < 2; ++i) type += Le(0, 2) + Le(i, 2) + Le(0, 4);
    r[{kSetupTypeResource, 3}] = type;
    SetupState made;
    made.CompanionLib = testing::MakeCompanion(r);
    return made;
  }();
  return state;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace setup;
  const auto& root = fuzzing::FreshSandbox();
  const auto exe = root / "SETUP.EXE";
  fuzzing::WriteBytes(exe, data, size);
  SetupState& state = State();
  state.InstallDir = root.string();
  for (const int kind : {2, 3}) {
    state.Components.clear();
    state.SetupType = kSetupTypeFirst;
    ReadInstallRecord(state, kind, exe);
  }
  state.Components.assign(2, TComponentItem{});
  state.SetupType = kSetupTypeModify;
  ReadInstallRecord(state, 2, exe);

  state.Components.clear();
  state.SetupType = kSetupTypeFirst;
  const int levels = ReadInstallRecord(state, 1, exe);
  const CreatedLevels created = ReadCreatedLevels(state, exe, root / "SETUP.EXE.new", root / "none");
  if (created.InstallDir != (levels < 0 ? 0 : levels)) std::abort();
  for (std::size_t i = 0; i < std::max(created.Components.size(), state.Components.size()); ++i) {
    const std::int16_t recorded = levels < 0 || i >= state.Components.size() ? 0 : state.Components[i].DirsCreated;
    if (created.Component(i) != std::max<std::int16_t>(recorded, 0)) std::abort();
  }
  return 0;
}
