#pragma once
// Companion resources for registration and removal tests: component trees, shortcut tables,
// and a sandboxed state whose setup type is a plain list of nodes.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "installer/companion/component_resource.hpp"
#include "installer/engine/components/component_item.hpp"
#include "installer/engine/placeholders.hpp"
#include "installer/engine/services.hpp"
#include "platform/installer/restart.hpp"
#include "tests/installer/companion_fixture.hpp"
#include "tests/installer/setup_fixture.hpp"

namespace setup::testing {

inline std::string Le(std::uint32_t value, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  return out;
}

// A tree node: its bytes followed by its children's subtrees.
struct Node {
  std::uint32_t flags = 0;
  std::string text;
  std::vector<Node> children;

  std::string Bytes() const {
    std::string out = Le(static_cast<std::uint32_t>(children.size()), 2) + Le(flags, 4) +
                      static_cast<char>(text.size()) + text + '\0';
    for (const Node& child : children) out += child.Bytes();
    return out;
  }
};

// Registry tree nodes: a key with its removal mode, and values of the five types.
inline Node Key(const std::string& name, unsigned mode, std::vector<Node> children) {
  return {mode, name, std::move(children)};
}
inline Node Value(unsigned type, const std::string& name, const std::string& data) {
  return {0x40u | type, name + std::string(1, '\0') + data, {}};
}

// A component resource whose root node has `rootFlags` and `rootText`.
inline std::string Component(std::uint32_t rootFlags, const std::string& rootText, std::vector<Node> children,
                             std::int32_t size = 0) {
  const Node root{rootFlags, rootText, std::move(children)};
  return Le(static_cast<std::uint32_t>(size), 4) + "\x04Part" + '\0' + '\x00' + '\0' +
         Le(static_cast<std::uint32_t>(size), 4) + root.Bytes();
}
// A registry component writing below root key `root` (1..6), or a clean-up list (7).
inline std::string TreeComponent(int root, std::vector<Node> children) {
  return Component((static_cast<std::uint32_t>(root) << 16) | 0x80u, "", std::move(children));
}

struct Link {
  std::string name, target, arguments, workingDir, icon;
  std::uint8_t appPaths = 0;
};
inline std::string ShortcutTableResource(std::int32_t mask, const std::vector<Link>& links) {
  std::string out = Le(static_cast<std::uint32_t>(links.size()), 4) + Le(static_cast<std::uint32_t>(mask), 4);
  for (const Link& l : links) {
    out += static_cast<char>(l.name.size()) + l.name + '\0';
    const std::string data = l.target + '\0' + l.arguments + '\0' + l.workingDir + '\0' + l.icon + '\0' + 'x' +
                             static_cast<char>(l.appPaths);
    out += static_cast<char>(data.size() - 1) + data;
  }
  return out;
}

// `State` as StateSandbox takes it.
template <class State>
class BasicEntriesSandbox : public StateSandbox<State> {
 protected:
  using StateSandbox<State>::root;
  using StateSandbox<State>::state;
  using StateSandbox<State>::CopyFile;
  using StateSandbox<State>::WriteFile;

  void SetUp() override {
    StateSandbox<State>::SetUp();
    platform::publishSpecialFolders(state.Registry, state.Settings);
    state.ProductName = "Demo";
    state.VersionSuffix = " 1.0";
    state.InstallDir = (root / "opt" / "Demo").string();
    state.TempDir = state.Settings.folders.temp;
    std::filesystem::create_directories(state.Settings.folders.programs);
    std::filesystem::create_directories(state.Settings.folders.desktop);
    std::filesystem::create_directories(state.TempDir);
  }

  // The companion library: product strings 0..2, the given extra resources, and a custom setup
  // type (503) whose root lists every component of `resources` in resource order.
  void UseCompanion(ResourceMap resources) {
    resources[{kStringResource, 0}] = "Demo";
    resources[{kStringResource, 1}] = "1.0";
    resources[{kStringResource, 2}] = "Example Works";
    std::uint32_t count = 0;
    while (resources.count({kComponentResource, count + 1})) ++count;
    std::string type = Le(count + 1, 4) + '\0' + '\x06' + "Custom" + '\0' + '\0' + '\0' + Le(count, 2) + Le(0, 2) + Le(0, 4);
    for (std::uint32_t i = 0; i < count; ++i) type += Le(0, 2) + Le(i, 2) + Le(0, 4);
    resources[{kSetupTypeResource, 3}] = type;
    state.SetupType = kSetupTypeCustom;
    state.CompanionLib = MakeCompanion(resources);
  }

  // An installed installer in `folder`: a program that writes down how it was started (to the
  // file SETUP_ARGV_DUMP names), with an install record of no components at its end (setup
  // type 501, 14 bytes), and its companion library; the running program is that installer.
  void PlaceInstalledInstaller(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    CopyFile(std::string(VEMORA_BIN_DIR) + "/setup_platform_argv_dump", folder / "SETUP.EXE");
    std::ofstream(folder / "SETUP.EXE", std::ios::binary | std::ios::app).write("\0\0\0\0\0\0\xF5\x01\0\0\x0E\0\0\0", 14);
    WriteFile(folder / "SETUP.DLL", "companion");
    state.ProgramPath = (folder / "SETUP.EXE").string();
    state.SupportDir = folder.string();
  }

  // What the component table says of each component, in resource order.
  struct NodeSetup {
    std::uint16_t Component = 0;
    bool Taken = false;
    std::uint16_t Flags = 0;
    std::int16_t DirsCreated = 0;
    std::int32_t Size = 0;
    std::vector<std::uint16_t> InstalledFiles;
  };
  void SetNodes(const std::vector<NodeSetup>& setups) {
    state.Components.clear();
    for (const NodeSetup& node : setups) {
      TComponentItem item;
      item.State = node.Taken ? 1 : 0;
      item.Flags = node.Flags;
      item.DirsCreated = node.DirsCreated;
      item.Size = node.Size;
      item.InstalledFiles = node.InstalledFiles;
      state.Components.push_back(item);
    }
  }

  std::string Programs() const { return state.Settings.folders.programs; }
  std::string Desktop() const { return state.Settings.folders.desktop; }
};

using EntriesSandbox = BasicEntriesSandbox<SetupState>;

}  // namespace setup::testing
