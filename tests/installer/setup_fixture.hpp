#pragma once
// A sandboxed installer state: folders and registry under a temporary folder and scripted
// message boxes. No windows: tests of the pages use WindowSandbox (window_fixture.hpp), whose
// state is the front end's.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <type_traits>

#include "installer/engine/state.hpp"
#include "platform/installer/dialogs.hpp"

namespace setup::testing {

// The engine's messages as boxes of the dialogs `current` gives at the time (a test's stand-in
// for the front end's answers; the boxes have no owner).
inline void AnswerWith(SetupState& state, std::function<platform::Dialogs&()> current) {
  state.Questions.Message = [current](const std::string& text, unsigned style) {
    return current().messageBox(nullptr, text, platform::kSetupCaption, style);
  };
  state.Events.RunMessage = [current](const std::string& text, unsigned style) {
    current().messageBox(nullptr, text, platform::kSetupCaption, style);
  };
}
inline void AnswerWith(SetupState& state, platform::Dialogs& dialogs) {
  AnswerWith(state, [&dialogs]() -> platform::Dialogs& { return dialogs; });
}

// `State` is the engine's SetupState, or a state that holds one and its own Dialogs (the
// front end's), which then answers the engine's messages too.
template <class State>
class StateSandbox : public ::testing::Test {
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
    if constexpr (std::is_same_v<State, SetupState>) {
      AnswerWith(state, dialogs);
    } else {
      state.Dialogs = &dialogs;
      AnswerWith(state, [this]() -> platform::Dialogs& { return *state.Dialogs; });
    }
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
  State state;
};

using SetupSandbox = StateSandbox<SetupState>;

}  // namespace setup::testing
