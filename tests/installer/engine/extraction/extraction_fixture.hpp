#pragma once
// An install run in a sandbox: a companion library with the extraction's texts and the
// components a test describes (component table built from it, setup type 503 listing them
// all), a support folder with the installer's own files, and the package in the source folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "installer/engine/components/component_model.hpp"
#include "installer/engine/extraction/extract_package.hpp"
#include "installer/tools/package_builder.hpp"
#include "tests/installer/engine/registration/entries_fixture.hpp"

namespace setup::testing {

class ExtractionSandbox : public EntriesSandbox {
 protected:
  void SetUp() override {
    EntriesSandbox::SetUp();
    state.SupportDir = (root / "support").string();
    state.SrcDir = (root / "src").string();
    state.WinDir = state.Settings.folders.windows;
    state.FreeSpace = 1 << 30;
    std::filesystem::create_directories(state.SupportDir);
    std::filesystem::create_directories(state.SrcDir);
    std::filesystem::create_directories(state.WinDir);
    WriteFile(root / "support" / "_Setup.exe", "installer program");
    WriteFile(root / "support" / "_Setup.dll", "companion");
    extraction.PackagePath = root / "src" / "package.pkg";
    UseComponents();
  }

  static tools::PackedFile Packed(const std::string& name, const std::string& data, std::uint16_t date = 0x5A21,
                                  std::uint16_t time = 0x6000) {
    tools::PackedFile file;
    file.StoredName = name;
    file.Data.assign(data.begin(), data.end());
    file.DosDate = date;
    file.DosTime = time;
    return file;
  }

  void WritePackage(const std::vector<tools::PackedCabinet>& cabinets) {
    const auto bytes = tools::BuildPackage(cabinets);
    WriteFile(extraction.PackagePath, std::string(bytes.begin(), bytes.end()));
  }

  // Adds a component with files (its cabinet is the next one of the package unless it is
  // loose) and rebuilds the companion library and the component table.
  TComponentItem& AddComponent(const std::string& dir, std::int32_t size,
                               const std::vector<std::pair<std::string, std::uint32_t>>& files,
                               std::uint32_t rootFlags = 0) {
    std::vector<Node> nodes;
    for (const auto& [name, flags] : files) nodes.push_back({flags, name, {}});
    components_.push_back(Component(rootFlags, dir, nodes, size));
    UseComponents();
    return state.Components.back();
  }
  void ClearComponents() {
    components_.clear();
    UseComponents();
  }
  // Resources beside the components (texts, the shortcut table); the component table is built anew.
  void AddResources(const ResourceMap& resources) {
    for (const auto& [id, bytes] : resources) extra_[id] = bytes;
    UseComponents();
  }

  static std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  std::filesystem::path Installed(const std::string& name) const { return std::filesystem::path(state.InstallDir) / name; }

  PackageExtraction extraction{state};

 private:
  void UseComponents() {
    ResourceMap r;
    r[{kStringResource, 12}] = "Remove";
    r[{kStringResource, 524}] = "Copying ";
    r[{kStringResource, 1024}] = "A file stands in place of the folder %s.";
    r[{kStringResource, 1026}] = "The folder %s cannot be made.";
    r[{kStringResource, 1028}] = "There is not enough free space.";
    r[{kStringResource, 1029}] = "The cabinet is damaged.";
    for (const auto& [id, bytes] : extra_) r[id] = bytes;
    for (std::size_t i = 0; i < components_.size(); ++i)
      r[{kComponentResource, static_cast<std::uint32_t>(i + 1)}] = components_[i];
    UseCompanion(r);
    BuildComponentTable(state);
  }
  std::vector<std::string> components_;
  ResourceMap extra_;
};

}  // namespace setup::testing
