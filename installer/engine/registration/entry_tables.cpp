#include "installer/engine/registration/entry_tables.hpp"

#include <algorithm>

#include "installer/companion/component_resource.hpp"

namespace setup {
namespace {

// Deeper trees than this are taken for damage (and would only exhaust the stack).
constexpr int kMaxTreeDepth = 256;

using Reader = ResourceCursor;

[[noreturn]] void Damaged(const char* what) { throw CompanionFormatError(std::string(what) + " is damaged"); }

// One node (16-bit count, 32-bit flags, length byte, text, NUL) and its `count` subtrees.
EntryNode ReadNode(Reader& in, int depth) {
  if (depth > kMaxTreeDepth) Damaged("component entry tree");
  EntryNode node;
  const std::uint32_t count = in.Unsigned(2);
  node.Flags = in.Unsigned(4);
  const std::size_t length = in.Unsigned(1);
  node.Text = std::string(in.Bytes(length));
  in.Bytes(1);  // the NUL behind the text
  // Every node takes at least 8 bytes: a count beyond what is left is damage.
  if (count > in.Left() / 8) Damaged("component entry tree");
  node.Children.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) node.Children.push_back(ReadNode(in, depth + 1));
  return node;
}

// A zero-terminated text inside `block` from `at`; moves `at` behind its NUL.
std::string TerminatedText(std::string_view block, std::size_t& at) {
  const std::size_t zero = block.find('\0', at);
  if (zero == std::string_view::npos) Damaged("shortcut table");
  std::string text(block.substr(at, zero - at));
  at = zero + 1;
  return text;
}

}  // namespace

EntryNode ParseComponentTree(std::string_view resource) {
  Reader in(resource, "component entry tree");
  in.Unsigned(4);                // the size a removal counts
  in.Bytes(in.Unsigned(1) + 1);  // name
  in.Bytes(in.Unsigned(1) + 1);  // description
  in.Unsigned(4);                // the size an install run counts
  return ReadNode(in, 0);        // the root node, then its subtrees
}

std::optional<EntryNode> LoadComponentTree(const CompanionLibrary& library, std::uint32_t number) {
  const std::string* resource = library.Resource(kComponentResource, number);
  if (resource == nullptr) return std::nullopt;
  return ParseComponentTree(*resource);
}

std::optional<std::uint32_t> ParseHexNumber(std::string_view text) {
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.remove_prefix(2);
  if (text.empty() || text.size() > 8) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : text) {
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else return std::nullopt;
    value = value * 16 + static_cast<std::uint32_t>(digit);
  }
  return value;
}

ShortcutTable ParseShortcutTable(std::string_view resource) {
  Reader in(resource, "shortcut table");
  const auto count = static_cast<std::int32_t>(in.Unsigned(4));
  ShortcutTable table;
  table.Mask = static_cast<std::int32_t>(in.Unsigned(4));
  // Each entry takes at least 4 bytes (two length bytes, a NUL, the App Paths byte).
  if (count > 0 && static_cast<std::size_t>(count) > in.Left() / 4) Damaged("shortcut table");
  for (std::int32_t k = 0; k < count; ++k) {
    ShortcutEntry entry;
    const std::size_t nameLength = in.Unsigned(1);
    const std::string_view name = in.Bytes(nameLength + 1);
    entry.Name = std::string(name.substr(0, std::min(nameLength, name.find('\0'))));
    const std::size_t dataLength = in.Unsigned(1);
    const std::string_view block = in.Bytes(dataLength + 1);
    // Four texts, the byte that is not read, the App Paths byte.
    if (block.size() < 6) Damaged("shortcut table");
    const std::string_view texts = block.substr(0, block.size() - 2);
    std::size_t at = 0;
    entry.Target = TerminatedText(texts, at);
    entry.Arguments = TerminatedText(texts, at);
    entry.WorkingDir = TerminatedText(texts, at);
    const std::string icon = TerminatedText(texts, at);
    entry.IconIndex = icon.empty() ? 0 : static_cast<unsigned char>(icon[0]);
    entry.AppPaths = static_cast<std::uint8_t>(block.back());
    table.Entries.push_back(std::move(entry));
  }
  return table;
}

ShortcutTable LoadShortcutTable(const CompanionLibrary& library) {
  const std::string* resource = library.Resource(kShortcutResource, kShortcutTableNumber);
  return resource == nullptr ? ShortcutTable{} : ParseShortcutTable(*resource);
}

}  // namespace setup
