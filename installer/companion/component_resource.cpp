/*
 * A bounds-checked cursor reads little-endian integers, counted texts and raw bytes from a
 * resource, and the component header is read field by field through it, ending with the offset
 * just past the header.
 */
#include "installer/companion/component_resource.hpp"

namespace setup {

std::uint32_t ResourceCursor::Unsigned(std::size_t bytes) {
  Need(bytes);
  std::uint32_t v = 0;
  // Bytes are combined from last to first, so the value is little-endian: bytes 01 02 give 0x0201.
  for (std::size_t i = bytes; i-- > 0;) v = (v << 8) | static_cast<unsigned char>(data_[at_ + i]);
  at_ += bytes;
  return v;
}

std::string ResourceCursor::CountedText(std::size_t length) {
  // A counted text also takes one terminator byte, and the text is cut at its first NUL: length 3
  // over "ab\0" gives "ab".
  Need(length + 1);
  std::string_view text = data_.substr(at_, length);
  at_ += length + 1;
  return std::string(text.substr(0, text.find('\0')));
}

std::string_view ResourceCursor::Bytes(std::size_t length) {
  Need(length);
  const std::string_view bytes = data_.substr(at_, length);
  at_ += length;
  return bytes;
}

void ResourceCursor::Need(std::size_t bytes) const {
  // Comparing against the remaining size cannot overflow, since at_ only advances after a passed
  // check.
  if (bytes > data_.size() - at_) throw CompanionFormatError(what_ + " is truncated");
}
ComponentHeader ParseComponentHeader(std::string_view resource) {
  ResourceCursor cursor(resource, "component resource");
  ComponentHeader header;
  header.RemovalSize = static_cast<std::int32_t>(cursor.Unsigned(4));
  header.Name = cursor.CountedText(cursor.Unsigned(1));
  header.Description = cursor.CountedText(cursor.Unsigned(1));
  header.Size = static_cast<std::int32_t>(cursor.Unsigned(4));
  header.RootCount = static_cast<std::uint16_t>(cursor.Unsigned(2));
  header.RootFlags = cursor.Unsigned(4);
  header.TargetDir = cursor.CountedText(cursor.Unsigned(1));
  header.EntriesOffset = cursor.Offset();
  return header;
}

std::optional<ComponentHeader> LoadComponentHeader(const CompanionLibrary& library, std::uint32_t number) {
  const std::string* resource = library.Resource(kComponentResource, number);
  if (resource == nullptr) return std::nullopt;
  return ParseComponentHeader(*resource);
}

}  // namespace setup
