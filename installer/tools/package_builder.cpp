/*
 * Turns in-memory file lists into cabinet images with libgcab and joins them into one package.
 * BuildCabinet puts every file of a PackedCabinet into a single folder, converts its DOS date and
 * time to a UTC GDateTime, and writes the cabinet to a growable memory stream whose bytes it
 * copies out. BuildPackage concatenates the cabinets in order, records each one's offset and size,
 * and hands that table to trailer::Append. GLib objects are held in GPtr, so they are released
 * when a PackageError is thrown.
 */
#include "installer/tools/package_builder.hpp"

#include <libgcab.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>

#include "installer/engine/extraction/package_trailer.hpp"

namespace setup::tools {
namespace {

template <typename T>
struct GObjectDeleter {
  void operator()(T* object) const { g_object_unref(object); }
};
template <typename T>
using GPtr = std::unique_ptr<T, GObjectDeleter<T>>;

// Copies the GError's message into the exception text and frees the error before throwing, so the
// caller hands its error over. A null error gives just `what`.
[[noreturn]] void Throw(const std::string& what, GError* error) {
  std::string text = what;
  if (error != nullptr) {
    text += ": ";
    text += error->message;
    g_error_free(error);
  }
  throw PackageError(text);
}

}  // namespace

std::vector<std::uint8_t> BuildCabinet(const PackedCabinet& cabinet) {
  GPtr<GCabCabinet> cab(gcab_cabinet_new());
  GPtr<GCabFolder> folder(gcab_folder_new(cabinet.Compressed ? GCAB_COMPRESSION_MSZIP : GCAB_COMPRESSION_NONE));
  for (const PackedFile& file : cabinet.Files) {
    GBytes* bytes = g_bytes_new(file.Data.data(), file.Data.size());
    GPtr<GCabFile> entry(gcab_file_new_with_bytes(file.StoredName.c_str(), bytes));
    g_bytes_unref(bytes);
    // DOS date bits hold the year since 1980 in bits 9-15, the month in 5-8 and the day in 0-4.
    // The default 0x5A21 gives 1980+45 = 2025, month 1, day 1.
    const int year = 1980 + (file.DosDate >> 9);
    const int month = (file.DosDate >> 5) & 15;
    const int day = file.DosDate & 31;
    // DOS time holds hours in bits 11-15, minutes in 5-10 and seconds halved in 0-4, hence the
    // doubling. The default 0x6000 gives 12:00:00.
    GDateTime* when = g_date_time_new_utc(year, month, day, file.DosTime >> 11, (file.DosTime >> 5) & 63,
                                          2 * (file.DosTime & 31));
    // GLib returns null for out-of-range fields, such as a DosDate of 0, whose month and day are
    // both 0.
    if (when == nullptr) throw PackageError("Impossible date for " + file.StoredName);
    gcab_file_set_date_time(entry.get(), when);
    g_date_time_unref(when);
    gcab_file_set_attributes(entry.get(), file.Attributes);
    GError* error = nullptr;
    if (!gcab_folder_add_file(folder.get(), entry.get(), FALSE, nullptr, &error))
      Throw("Cannot add " + file.StoredName, error);
  }
  GError* error = nullptr;
  if (!gcab_cabinet_add_folder(cab.get(), folder.get(), &error)) Throw("Cannot add the folder", error);
  GPtr<GOutputStream> stream(g_memory_output_stream_new_resizable());
  if (!gcab_cabinet_write_simple(cab.get(), stream.get(), nullptr, nullptr, nullptr, &error))
    Throw("Cannot write the cabinet", error);
  // The stream is closed before its data is read, so everything written is in the buffer.
  if (!g_output_stream_close(stream.get(), nullptr, &error)) Throw("Cannot write the cabinet", error);
  auto* memory = G_MEMORY_OUTPUT_STREAM(stream.get());
  const auto* data = static_cast<const std::uint8_t*>(g_memory_output_stream_get_data(memory));
  // The bytes are copied into the vector before `stream` is released along with its buffer.
  return {data, data + g_memory_output_stream_get_data_size(memory)};
}

std::vector<std::uint8_t> BuildPackage(const std::vector<PackedCabinet>& cabinets) {
  std::vector<std::uint8_t> package;
  std::vector<PackageEntry> entries;
  for (const PackedCabinet& cabinet : cabinets) {
    const std::vector<std::uint8_t> bytes = BuildCabinet(cabinet);
    // The offset is the package length before this cabinet is added. Cabinets of 100 and 200 bytes
    // give the entries {0,100} and {100,200}.
    entries.push_back({package.size(), static_cast<std::uint32_t>(bytes.size())});
    package.insert(package.end(), bytes.begin(), bytes.end());
  }
  trailer::Append(package, entries);
  return package;
}

PackedFile FileFromDisk(const std::filesystem::path& path, const std::string& storedName) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw PackageError("Cannot read " + path.string());
  PackedFile file;
  file.StoredName = storedName.empty() ? path.filename().string() : storedName;
  file.Data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return file;
}

std::string VersionedName(std::uint32_t mostSignificant, std::uint32_t leastSignificant, const std::string& name) {
  char prefix[17];
  // Two 8-digit upper-case hexadecimal fields fill the 16 characters, plus the terminator.
  // (0x10002, 0x30004, "a.dll") gives "0001000200030004a.dll".
  std::snprintf(prefix, sizeof prefix, "%08X%08X", mostSignificant, leastSignificant);
  return prefix + name;
}

}  // namespace setup::tools
