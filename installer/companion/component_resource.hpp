#pragma once
// The head of a component resource (companion type 101): the component's name, description,
// sizes and its root node, whose text is the component's target folder.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "installer/companion/companion_library.hpp"

namespace setup {

// The install project's own resource types: its setup types, components, shortcut table and
// text pages.
inline constexpr std::uint32_t kSetupTypeResource = 100;
inline constexpr std::uint32_t kComponentResource = 101;
inline constexpr std::uint32_t kShortcutResource = 102;
inline constexpr std::uint32_t kShortcutTableNumber = 1;  // the one shortcut table of type kShortcutResource
inline constexpr std::uint32_t kTextPageResource = 110;
// Dialog templates whose presence tells the engine what the product asks of the user: the
// user's name and company (then registered with the product), and a choice of components.
inline constexpr std::uint32_t kUserInfoDialog = 204;
inline constexpr std::uint32_t kComponentChoiceDialog = 207;

// Reads little-endian fields and counted texts of a resource; anything past its end throws
// CompanionFormatError naming `what`.
class ResourceCursor {
 public:
  ResourceCursor(std::string_view data, std::string what) : data_(data), what_(std::move(what)) {}
  std::uint32_t Unsigned(std::size_t bytes);
  // A text of `length` bytes followed by a NUL; the text ends at its first NUL.
  std::string CountedText(std::size_t length);
  std::string_view Bytes(std::size_t length);
  std::size_t Offset() const { return at_; }
  std::size_t Left() const { return data_.size() - at_; }

 private:
  void Need(std::size_t bytes) const;
  std::string_view data_;
  std::string what_;
  std::size_t at_ = 0;
};

struct ComponentHeader {
  std::int32_t RemovalSize = 0;  // first field, the size a removal counts
  std::string Name;
  std::string Description;
  std::int32_t Size = 0;  // the size an install run counts
  std::uint16_t RootCount = 0;
  std::uint32_t RootFlags = 0;
  std::string TargetDir;          // placeholders not yet expanded
  std::size_t EntriesOffset = 0;  // where the entry nodes start
};

// Parses the head of a component resource; every length is checked against the resource's
// size. Throws CompanionFormatError for a damaged resource.
ComponentHeader ParseComponentHeader(std::string_view resource);

// The header of component resource `number` (1-based), or nothing when it does not exist.
std::optional<ComponentHeader> LoadComponentHeader(const CompanionLibrary& library, std::uint32_t number);

}  // namespace setup
