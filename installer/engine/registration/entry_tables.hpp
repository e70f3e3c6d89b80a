#pragma once
// The entry tables of the companion library that registration and removal read: the node
// trees of components without files (registry trees and clean-up lists) and the shortcut
// table. Every count and length is checked against the resource's size; a damaged resource
// throws CompanionFormatError.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "installer/companion/companion_library.hpp"

namespace setup {

// A node of a component's tree: flags and its text (which may hold several parts separated
// by NUL characters), with its child subtrees.
struct EntryNode {
  std::uint32_t Flags = 0;
  std::string Text;
  std::vector<EntryNode> Children;

  // The text up to its first NUL (a name), and what follows that NUL (a value's data).
  std::string Name() const { return Text.substr(0, Text.find('\0')); }
  std::string Data() const {
    const auto zero = Text.find('\0');
    return zero == std::string::npos ? std::string() : Text.substr(zero + 1);
  }
};

// The root node of component resource `number` (1-based) with its subtree, or nothing when
// the library has no such component.
std::optional<EntryNode> LoadComponentTree(const CompanionLibrary& library, std::uint32_t number);
EntryNode ParseComponentTree(std::string_view resource);

// What the root node of a component without files holds (flag bits 16-23).
inline int RootKind(const EntryNode& root) { return static_cast<int>((root.Flags >> 16) & 0xFF); }
inline constexpr int kCleanupListKind = 7;

// A hexadecimal number in text (at most 8 digits, an optional "0x" in front).
std::optional<std::uint32_t> ParseHexNumber(std::string_view text);

struct ShortcutEntry {
  std::string Name;  // may hold sub-folders separated by "/"
  std::string Target;
  std::string Arguments;
  std::string WorkingDir;
  int IconIndex = 0;
  std::uint8_t AppPaths = 0;  // bit 0: default value, bit 1: "Path"
};

struct ShortcutTable {
  std::int32_t Mask = 0;  // bit k mod 32 marks entry k for the Programs folder and the desktop
  std::vector<ShortcutEntry> Entries;

  bool Marked(std::size_t k) const { return (static_cast<std::uint32_t>(Mask) >> (k % 32)) & 1u; }
};

// Shortcut table 1 of the library; an empty table when there is none.
ShortcutTable LoadShortcutTable(const CompanionLibrary& library);
ShortcutTable ParseShortcutTable(std::string_view resource);

}  // namespace setup
