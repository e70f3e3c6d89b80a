/*
 * Builds and reads the resource archive that is appended to a companion library, and the check
 * that ties the library's code to it. Writing puts down the blobs, then the directory, then a
 * trailer holding a CRC-32 of both. Reading starts from the trailer's magic at the file's end and
 * checks every count, offset and overlap before any resource is copied. AddCodeChecksum stores the
 * code's length and CRC as an ordinary resource, and CheckCodeChecksum compares that resource with
 * the bytes in front of the archive.
 */
#include "installer/companion/resource_archive.hpp"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace setup {
namespace {

constexpr char kMagic[8] = {'Z', 'R', 'S', 'R', 'C', 'v', '0', '1'};
constexpr std::size_t kTrailerSize = 24;
constexpr std::size_t kDirectoryEntrySize = 16;

// Appends v least significant byte first, so 0x01020304 becomes the bytes 04 03 02 01.
void PutU32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

std::uint32_t GetU32(std::string_view s, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
  return v;
}

std::uint32_t Crc32(std::string_view bytes) {
  uLong crc = crc32(0L, Z_NULL, 0);
  // zlib takes the length as uInt; feed the data in pieces so that large archives are covered.
  while (!bytes.empty()) {
    // Each piece is at most 2^30 bytes, which fits in uInt. crc32 chains every piece onto the
    // running value, so the result equals a single pass over all the bytes.
    const auto piece = static_cast<uInt>(std::min<std::size_t>(bytes.size(), 1u << 30));
    crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), piece);
    bytes.remove_prefix(piece);
  }
  return static_cast<std::uint32_t>(crc);
}

}  // namespace

std::string WriteResourceArchive(const ResourceMap& resources) {
  std::string out;
  std::string directory;
  for (const auto& [key, data] : resources) {
    // Keeps each blob's offset and size within the u32 fields of its directory entry.
    if (out.size() + data.size() > 0xFFFF'FFFFu) throw CompanionFormatError("resources too large for the archive");
    PutU32(directory, key.type);
    PutU32(directory, key.id);
    // Offsets count from the archive's first byte, so the archive can follow code of any length.
    PutU32(directory, static_cast<std::uint32_t>(out.size()));
    PutU32(directory, static_cast<std::uint32_t>(data.size()));
    out += data;
  }
  const auto directoryOffset = static_cast<std::uint32_t>(out.size());
  out += directory;
  const std::uint32_t crc = Crc32(out);
  // The length includes the trailer, so a reader finds the archive's start at the file size minus
  // this length.
  const auto length = static_cast<std::uint32_t>(out.size() + kTrailerSize);
  PutU32(out, static_cast<std::uint32_t>(resources.size()));
  PutU32(out, directoryOffset);
  PutU32(out, length);
  PutU32(out, crc);
  out.append(kMagic, sizeof kMagic);
  return out;
}

ResourceMap ReadResourceArchive(std::string_view file) {
  if (file.size() < kTrailerSize || std::memcmp(file.data() + file.size() - 8, kMagic, 8) != 0)
    throw CompanionFormatError("no resource archive at the end of the file");
  const std::size_t trailer = file.size() - kTrailerSize;
  // The fields are widened to 64 bits so that count * 16 and the sums below cannot wrap.
  const std::uint64_t count = GetU32(file, trailer);
  const std::uint64_t directoryOffset = GetU32(file, trailer + 4);
  const std::uint64_t length = GetU32(file, trailer + 8);
  const std::uint32_t crc = GetU32(file, trailer + 12);
  if (length < kTrailerSize || length > file.size())
    throw CompanionFormatError("resource archive length out of range");
  const std::size_t start = file.size() - static_cast<std::size_t>(length);
  const std::uint64_t body = length - kTrailerSize;
  // The directory must fill exactly the bytes between its offset and the trailer. For example, 3
  // entries in a 100-byte body need a directory offset of 52.
  if (directoryOffset > body || count * kDirectoryEntrySize != body - directoryOffset)
    throw CompanionFormatError("resource directory out of range");
  const std::string_view archive = file.substr(start, static_cast<std::size_t>(body));
  if (Crc32(archive) != crc) throw CompanionFormatError("resource archive damaged (checksum mismatch)");

  struct Entry {
    ResourceKey key;
    std::uint64_t offset, size;
  };
  auto name = [](const ResourceKey& key) { return std::to_string(key.type) + "/" + std::to_string(key.id); };
  std::vector<Entry> entries;
  entries.reserve(static_cast<std::size_t>(count));
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::size_t at = static_cast<std::size_t>(directoryOffset + i * kDirectoryEntrySize);
    const Entry entry{{GetU32(archive, at), GetU32(archive, at + 4)}, GetU32(archive, at + 8), GetU32(archive, at + 12)};
    // A blob must end at or before the directory. Its size is compared with the room left after
    // its offset, so offset + size is never computed and cannot overflow.
    if (entry.offset > directoryOffset || entry.size > directoryOffset - entry.offset)
      throw CompanionFormatError("resource " + name(entry.key) + " lies outside the archive");
    entries.push_back(entry);
  }
  // Each byte of the data belongs to one resource at most, so that the resources never take
  // more memory than the file: entries that overlap are refused before anything is copied.
  std::vector<const Entry*> byOffset;
  // Empty resources take no bytes and cannot overlap anything, so they are left out of the check.
  for (const Entry& entry : entries)
    if (entry.size > 0) byOffset.push_back(&entry);
  std::sort(byOffset.begin(), byOffset.end(), [](const Entry* a, const Entry* b) { return a->offset < b->offset; });
  // After sorting by offset, each blob must start at or past the end of the one before it. Blobs
  // at 0 (size 10) and at 8 overlap; blobs at 0 and at 10 do not.
  for (std::size_t i = 1; i < byOffset.size(); ++i)
    if (byOffset[i]->offset < byOffset[i - 1]->offset + byOffset[i - 1]->size)
      throw CompanionFormatError("resources " + name(byOffset[i - 1]->key) + " and " + name(byOffset[i]->key) +
                                 " overlap");

  ResourceMap resources;
  for (const Entry& entry : entries) {
    // emplace reports false for a key that is already present, so two directory entries with the
    // same type and id are refused.
    if (!resources.emplace(entry.key, std::string(archive.substr(static_cast<std::size_t>(entry.offset),
                                                                 static_cast<std::size_t>(entry.size))))
             .second)
      throw CompanionFormatError("resource " + name(entry.key) + " appears twice");
  }
  return resources;
}

void AddCodeChecksum(ResourceMap& resources, std::string_view code) {
  if (code.size() > 0xFFFF'FFFFu) throw CompanionFormatError("library code too large for its check");
  std::string check;
  PutU32(check, static_cast<std::uint32_t>(code.size()));
  PutU32(check, Crc32(code));
  // The check is stored as an ordinary resource and replaces any check already there. When the map
  // is written, the archive's CRC covers it as well.
  resources[kCodeChecksumKey] = check;
}

void CheckCodeChecksum(std::string_view file, const ResourceMap& resources) {
  const auto found = resources.find(kCodeChecksumKey);
  if (found == resources.end()) throw CompanionFormatError("the library's code carries no checksum");
  const std::string& check = found->second;
  if (check.size() != 8 || file.size() < kTrailerSize) throw CompanionFormatError("the library's code check is damaged");
  const std::uint64_t length = GetU32(check, 0);
  const std::uint64_t archive = GetU32(file, file.size() - kTrailerSize + 8);
  // Code and archive must make up the whole file. A check naming 1000 bytes of code and a trailer
  // naming a 200-byte archive need a 1200-byte file.
  if (length + archive != file.size())
    throw CompanionFormatError("the library's code is damaged (its length does not match)");
  if (Crc32(file.substr(0, static_cast<std::size_t>(length))) != GetU32(check, 4))
    throw CompanionFormatError("the library's code is damaged (checksum mismatch)");
}

}  // namespace setup
