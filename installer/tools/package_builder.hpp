#pragma once
// Builds installation packages: cabinets one after the other, then the table of their
// offsets and sizes (installer/engine/extraction/package_trailer.hpp).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace setup::tools {

struct PackedFile {
  std::string StoredName;  // the name inside the cabinet
  std::vector<std::uint8_t> Data;
  std::uint16_t DosDate = 0x5A21;  // 2025-01-01
  std::uint16_t DosTime = 0x6000;  // 12:00:00
  std::uint32_t Attributes = 0;
};

struct PackedCabinet {
  std::vector<PackedFile> Files;  // in the order they come out of the cabinet
  bool Compressed = true;         // MSZIP; else stored
};

class PackageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One cabinet file. Throws PackageError.
std::vector<std::uint8_t> BuildCabinet(const PackedCabinet& cabinet);
// A whole package: the cabinets, then the trailer. Throws PackageError.
std::vector<std::uint8_t> BuildPackage(const std::vector<PackedCabinet>& cabinets);
// A file of the disk as a packed file: its bytes under `storedName` (its own name when empty).
PackedFile FileFromDisk(const std::filesystem::path& path, const std::string& storedName = {});
// The stored name of a file installed by version: 16 hexadecimal digits of the version
// words in front of its name.
std::string VersionedName(std::uint32_t mostSignificant, std::uint32_t leastSignificant, const std::string& name);

}  // namespace setup::tools
