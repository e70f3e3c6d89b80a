#include "installer/companion/component_resource.hpp"

namespace setup {
namespace {

// Reads little-endian fields and counted texts, refusing anything past the end.
class Cursor {
 public:
  explicit Cursor(std::string_view data) : data_(data) {}

  std::uint32_t Unsigned(std::size_t bytes) {
    Need(bytes);
    std::uint32_t v = 0;
    for (std::size_t i = bytes; i-- > 0;) v = (v << 8) | static_cast<unsigned char>(data_[at_ + i]);
    at_ += bytes;
    return v;
  }
  // A text of `length` bytes followed by a NUL; the text ends at its first NUL.
  std::string CountedText(std::size_t length) {
    Need(length + 1);
    std::string_view text = data_.substr(at_, length);
    at_ += length + 1;
    return std::string(text.substr(0, text.find('\0')));
  }
  std::size_t Offset() const { return at_; }

 private:
  void Need(std::size_t bytes) const {
    if (bytes > data_.size() - at_) throw CompanionFormatError("component resource is truncated");
  }
  std::string_view data_;
  std::size_t at_ = 0;
};

}  // namespace

ComponentHeader ParseComponentHeader(std::string_view resource) {
  Cursor cursor(resource);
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
