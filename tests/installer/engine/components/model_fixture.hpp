#pragma once
// Builders for the companion resources of the component model: setup types, components and
// the shortcut table, laid out byte by byte as the companion library carries them.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace setup::testing {

inline void PutLittle(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

inline void PutCounted(std::string& out, const std::string& text) {
  out += static_cast<char>(text.size());
  out += text;
  out += '\0';
}

// A setup type: nodes in preorder as (child count, component index); the root's index unused.
inline std::string SetupTypeResource(const std::string& name, const std::string& description, bool preselected,
                                     const std::vector<std::pair<int, int>>& nodes) {
  std::string r;
  PutLittle(r, static_cast<std::uint32_t>(nodes.size()), 4);
  r += static_cast<char>(preselected ? 1 : 0);
  PutCounted(r, name);
  PutCounted(r, description);
  for (const auto& [children, component] : nodes) {
    PutLittle(r, static_cast<std::uint32_t>(children), 2);
    PutLittle(r, static_cast<std::uint32_t>(component), 2);
    PutLittle(r, 0, 4);
  }
  return r;
}

// A component with `files` file entries (none written: only the root node counts them).
inline std::string ComponentWithFlags(const std::string& name, const std::string& description, std::int32_t size,
                                      std::uint32_t flags, int files = 0, const std::string& target = "<InstallDir>") {
  std::string r;
  PutLittle(r, static_cast<std::uint32_t>(size), 4);
  PutCounted(r, name);
  PutCounted(r, description);
  PutLittle(r, static_cast<std::uint32_t>(size), 4);
  PutLittle(r, static_cast<std::uint32_t>(files), 2);
  PutLittle(r, flags, 4);
  PutCounted(r, target);
  return r;
}

// A shortcut table: entries of (name, data text); the data block holds the text and a NUL.
inline std::string ShortcutTable(std::int32_t mask, const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string r;
  PutLittle(r, static_cast<std::uint32_t>(entries.size()), 4);
  PutLittle(r, static_cast<std::uint32_t>(mask), 4);
  for (const auto& [name, data] : entries) {
    PutCounted(r, name);
    r += static_cast<char>(data.size());
    r += data;
    r += '\0';
  }
  return r;
}

}  // namespace setup::testing
