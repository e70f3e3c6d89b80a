#pragma once
// The resource archive that a companion library carries behind its code.
//
// Layout (all integers little-endian), appended to the shared object:
//   entry data, one blob after the other
//   directory: per entry  u32 type, u32 id, u32 offset, u32 size  (offsets from the archive start)
//   trailer:   u32 entry count, u32 directory offset, u32 archive length (trailer included),
//              u32 CRC-32 of everything before the trailer, 8-byte magic "ZRSRCv01"
// The archive can be read from the file without loading the library's code. Every count,
// offset and length is checked against the archive's size before it is used.

#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace setup {

// Resource types; the custom types of the install project are in component_resource.hpp.
inline constexpr std::uint32_t kBitmapResource = 2;
inline constexpr std::uint32_t kDialogResource = 5;
inline constexpr std::uint32_t kStringResource = 6;

struct ResourceKey {
  std::uint32_t type = 0;
  std::uint32_t id = 0;
  auto operator<=>(const ResourceKey&) const = default;
};

// A companion library whose resources cannot be read.
class CompanionFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using ResourceMap = std::map<ResourceKey, std::string>;

// The archive bytes for `resources`, to be appended to a shared object.
std::string WriteResourceArchive(const ResourceMap& resources);

// Reads the archive at the end of `file` (the complete file contents).
// Throws CompanionFormatError when there is none or it is damaged.
ResourceMap ReadResourceArchive(std::string_view file);

// The check of the library's code: resource type 0, id 0 holds u32 length and u32 CRC-32 of
// the bytes in front of the archive (the shared object), so that the archive's checksum
// covers the code as well.
inline constexpr ResourceKey kCodeChecksumKey{0, 0};
// Adds the check of `code` (the shared object the archive is appended to) to `resources`.
void AddCodeChecksum(ResourceMap& resources, std::string_view code);
// Checks the code of `file` (the complete file contents) against the check among its
// `resources`. Throws CompanionFormatError, naming the reason, when it is missing or does
// not match.
void CheckCodeChecksum(std::string_view file, const ResourceMap& resources);

}  // namespace setup
