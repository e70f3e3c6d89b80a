#pragma once
// The end of an installation package, as setup-pack writes it and the extraction reads it:
// the cabinets lie one after the other from offset 0, then a table with one entry per cabinet
// (offset low, offset high, size: three 32-bit words), then a 32-bit count N = entries + 3.
// All words are little-endian. A count below 3 is no package.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace setup {

struct PackageEntry {
  std::uint64_t Offset = 0;
  std::uint32_t Size = 0;
};

namespace trailer {

inline constexpr std::size_t kCountBytes = 4;
inline constexpr std::size_t kEntryBytes = 12;
inline constexpr std::uint32_t kCountBias = 3;  // N counts three more than the entries

inline std::uint32_t U32At(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

inline void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The number of entries that the count word at the package's end announces; nothing when it
// is below the bias.
inline std::optional<std::uint32_t> EntryCount(const std::uint8_t* countWord) {
  const std::uint32_t n = U32At(countWord);
  if (n < kCountBias) return std::nullopt;
  return n - kCountBias;
}

inline PackageEntry EntryAt(const std::uint8_t* entry) {
  return {static_cast<std::uint64_t>(U32At(entry + 4)) << 32 | U32At(entry), U32At(entry + 8)};
}

// Appends the table and the count for `entries` to `package`.
inline void Append(std::vector<std::uint8_t>& package, const std::vector<PackageEntry>& entries) {
  for (const PackageEntry& entry : entries) {
    PutU32(package, static_cast<std::uint32_t>(entry.Offset));
    PutU32(package, static_cast<std::uint32_t>(entry.Offset >> 32));
    PutU32(package, entry.Size);
  }
  PutU32(package, static_cast<std::uint32_t>(entries.size()) + kCountBias);
}

}  // namespace trailer
}  // namespace setup
