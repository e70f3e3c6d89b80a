#pragma once
// A sandboxed installer state: folders and registry under a temporary folder and scripted
// message boxes. No windows: tests of the pages use WindowSandbox (window_fixture.hpp).

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "installer/state.hpp"
#include "platform/installer/dialogs.hpp"

namespace setup::testing {

class SetupSandbox : public ::testing::Test {
 protected:
  void SetUp() override {
    root = std::filesystem::temp_directory_path() /
           ("instcore-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    state.Settings = platform::Settings::sandbox(root);
    state.Settings.freeSpaceOverride = 123456789;
    state.Registry = platform::Registry(state.Settings.registryFolder);
    state.Dialogs = &dialogs;
  }
  void TearDown() override {
    std::filesystem::permissions(root, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
    std::filesystem::remove_all(root);
  }

  static void CopyFile(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
  }
  static void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  std::filesystem::path root;
  platform::ScriptedDialogs dialogs;
  SetupState state;
};

}  // namespace setup::testing
