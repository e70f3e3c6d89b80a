/*
 * Expands the installer's text placeholders. Folder tokens come from state fields, <WinDisk> from
 * the root of WinDir, and bracketed names from the matching component's target folder, which is
 * itself expanded. Expander scans once from left to right, replacing in place and stepping past
 * each inserted value. It tracks components under expansion to stop cycles and holds a length
 * bound that stops runaway growth. The two callback forms fit this to a caller's fixed buffer, and
 * BuildProductKey builds the product's registry key from companion strings.
 */
#include "installer/engine/placeholders.hpp"

#include <algorithm>
#include <cstring>
#include <vector>

#include "installer/companion/component_resource.hpp"
#include "installer/companion/string_ids.hpp"

namespace setup {
namespace {

// A pointer to a member lets one table read any of the state's string fields.
struct Token {
  std::string_view name;
  const std::string SetupState::*value;
};

// Each name ends in '>', so no name is a prefix of another and at most one matches at a given '<'.
constexpr Token kTokens[] = {
    {"<CommonFilesDir>", &SetupState::CommonFilesDir},
    {"<FontDir>", &SetupState::FontDir},
    {"<InstallDir>", &SetupState::InstallDir},
    {"<ProgramFilesDir>", &SetupState::ProgramFilesDir},
    {"<SrcDir>", &SetupState::SrcDir},
    {"<SupportDir>", &SetupState::SupportDir},
    {"<TempDir>", &SetupState::TempDir},
    {"<UserName>", &SetupState::UserName},
    {"<WinDir>", &SetupState::WinDir},
    {"<WinSysDir>", &SetupState::WinSysDir},
    {"<WinSys16Dir>", &SetupState::WinSys16Dir},
};
constexpr std::string_view kWinDisk = "<WinDisk>";

// The root of the file system that holds the settings folder (a drive's root on other systems).
std::string WinDisk(const SetupState& state) {
  // An empty WinDir gives an empty value, so <WinDisk> stays in the text; otherwise "C:\Windows"
  // gives "C:\".
  if (state.WinDir.empty()) return {};
  if (state.WinDir.front() == '/') return "/";
  return state.WinDir.substr(0, 3);
}

// How much longer than its input an expansion may grow: far more than any real path or
// line needs, far less than component folders naming each other level after level would
// make of a short text.
constexpr std::size_t kMaxGrowth = 64 * 1024;

class Expander {
 public:
  Expander(const SetupState& state, std::size_t limit) : state_(state), limit_(limit) {}

  // True when an expansion was given up for passing the bound.
  bool Overflowed() const { return overflowed_; }

  std::string Expand(std::string_view input) {
    std::string text(input);
    std::size_t i = 0;
    while (i + 3 < text.size() && !overflowed_) {
      std::size_t end = std::string::npos;  // last character replaced
      std::string value;
      if (text[i] == '<') {
        const std::string_view rest = std::string_view(text).substr(i);
        for (const Token& token : kTokens) {
          if (rest.starts_with(token.name)) {
            value = state_.*token.value;
            end = i + token.name.size() - 1;
          }
        }
        if (rest.starts_with(kWinDisk)) {
          value = WinDisk(state_);
          end = i + kWinDisk.size() - 1;
        }
      } else if (text[i] == '[') {
        const std::size_t close = text.find(']', i + 1);
        if (close != std::string::npos) {
          // ComponentFolder can call Expand again on this same object, which may set overflowed_;
          // the check below catches that.
          value = ComponentFolder(std::string_view(text).substr(i + 1, close - i - 1));
          end = close;
        }
      }
      if (overflowed_) break;
      if (end != std::string::npos && !value.empty()) {
        // The new length is the current length minus the replaced span plus the value: 10
        // characters with "<TempDir>" (9) replaced by 20 characters gives 21, checked against
        // limit_.
        if (text.size() - (end - i + 1) + value.size() > limit_) {
          overflowed_ = true;
          break;
        }
        text.replace(i, end - i + 1, value);
        // Stepping past the value keeps inserted text from being scanned again.
        i += value.size();
      } else {
        ++i;
      }
    }
    return text;
  }

 private:
  std::string ComponentFolder(std::string_view name) {
    if (!state_.CompanionLib) return {};
    // Components are numbered from 1 until no header loads, and the first one whose name matches
    // is used.
    for (std::uint32_t number = 1;; ++number) {
      const auto header = LoadComponentHeader(*state_.CompanionLib, number);
      if (!header) return {};
      if (header->Name != name) continue;
      // A component already on the stack would repeat endlessly, so the bracket is left as it is.
      if (std::find(active_.begin(), active_.end(), number) != active_.end()) return {};
      active_.push_back(number);
      std::string folder = Expand(header->TargetDir);
      active_.pop_back();
      return folder;
    }
  }

  const SetupState& state_;
  const std::size_t limit_;
  bool overflowed_ = false;
  std::vector<std::uint32_t> active_;  // components whose folder is being expanded
};

}  // namespace

std::string ExpandPlaceholders(const SetupState& state, std::string_view text) {
  // The bound is the input's length plus kMaxGrowth, so a longer input is allowed to grow by the
  // same amount.
  Expander expander(state, text.size() + kMaxGrowth);
  std::string expanded = expander.Expand(text);
  // A text that would grow beyond the bound stays as it was given.
  return expander.Overflowed() ? std::string(text) : expanded;
}

std::size_t ExpandPlaceholdersCallback(const SetupState& state, char* buffer, std::size_t size) {
  if (buffer == nullptr || size == 0) return 0;
  // strnlen stops at size, so a buffer without a terminating zero is read no further than its end.
  const std::string expanded = ExpandPlaceholders(state, std::string_view(buffer, strnlen(buffer, size)));
  const std::size_t written = std::min(expanded.size(), size - 1);
  std::memcpy(buffer, expanded.data(), written);
  buffer[written] = '\0';
  // The full length is returned even when truncated: with size 8 and a 12-character expansion, 7
  // characters and a zero are written and 12 is returned.
  return expanded.size();
}

std::size_t ExpandPlaceholdersForCompanion(void* state, char* buffer, std::size_t size) {
  try {
    return ExpandPlaceholdersCallback(*static_cast<const SetupState*>(state), buffer, size);
  } catch (const std::exception&) {
    // The buffer is written only after expansion succeeds, so after an exception it holds the
    // original text, and its length is returned.
    return buffer != nullptr && size > 0 ? strnlen(buffer, size) : 0;
  }
}

std::string BuildProductKey(const SetupState& state, std::string_view sub) {
  std::string key = "Software";
  if (state.CompanionLib) {
    // Each string adds a backslash even when it is empty.
    for (std::uint32_t id : {text::kCompany, text::kProductName, text::kVersion}) key += "\\" + state.CompanionLib->StringOrEmpty(id);
  }
  if (!sub.empty()) {
    key += '\\';
    key += sub;
  }
  return key;
}

}  // namespace setup
