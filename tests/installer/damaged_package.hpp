#pragma once
// A package damaged as a bad download or disk damages it: one bit flipped in the middle of the
// first cabinet's compressed data, the table at the end left whole.

#include <cstdint>
#include <string>

#include "installer/engine/extraction/package_trailer.hpp"

namespace setup::testing {

// Flips the bit in `package`'s bytes; returns the number of cabinets its table lists (0: no
// package, nothing changed).
inline std::uint32_t FlipBitInFirstCabinet(std::string& package) {
  auto at = [&](std::size_t offset) { return reinterpret_cast<const std::uint8_t*>(package.data()) + offset; };
  if (package.size() < trailer::kCountBytes) return 0;
  const auto entries = trailer::EntryCount(at(package.size() - trailer::kCountBytes));
  if (!entries || *entries == 0 || package.size() < trailer::kCountBytes + trailer::kEntryBytes * *entries) return 0;
  const PackageEntry first = trailer::EntryAt(at(package.size() - trailer::kCountBytes - trailer::kEntryBytes * *entries));
  const std::size_t middle = static_cast<std::size_t>(first.Offset) + first.Size / 2;
  package[middle] = static_cast<char>(package[middle] ^ 0x10);
  return *entries;
}

}  // namespace setup::testing
