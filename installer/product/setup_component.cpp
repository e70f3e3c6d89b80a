// setup-component: writes a companion component resource (type 101) for files of the disk.
//
//   setup-component <output> <name> <description> <flags> <target folder> <file>...
//
// The component lists the files by their own names in the order given (the order of its
// cabinet) and counts their total size both for the install run and for a removal; <flags>
// are the component's flags (decimal or 0x...); <target folder> may hold placeholders.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

void Put(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A text with its length byte in front and a NUL behind.
void PutCounted(std::string& out, const std::string& text) {
  if (text.size() > 255 || text.find('\0') != std::string::npos)
    throw std::runtime_error("text too long for a component resource: " + text);
  out += static_cast<char>(text.size());
  out += text;
  out += '\0';
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 7) {
    std::fprintf(stderr, "usage: setup-component <output> <name> <description> <flags> <target folder> <file>...\n");
    return 2;
  }
  try {
    const std::vector<std::string> files(argv + 6, argv + argc);
    std::uint64_t total = 0;
    for (const std::string& file : files) total += std::filesystem::file_size(file);
    if (total > INT32_MAX || files.size() > UINT16_MAX) throw std::runtime_error("too many files or bytes for one component");
    const unsigned long flags = std::stoul(argv[4], nullptr, 0);

    std::string out;
    Put(out, total, 4);
    PutCounted(out, argv[2]);
    PutCounted(out, argv[3]);
    Put(out, total, 4);
    // The root node: the number of file entries, the component's flags, the target folder.
    Put(out, files.size(), 2);
    Put(out, flags & 0xFFFF, 4);
    PutCounted(out, argv[5]);
    // One entry per file, always written over an older copy.
    for (const std::string& file : files) {
      Put(out, 0, 2);
      Put(out, 0, 4);
      PutCounted(out, std::filesystem::path(file).filename().string());
    }
    std::ofstream stream(argv[1], std::ios::binary | std::ios::trunc);
    stream.write(out.data(), static_cast<std::streamsize>(out.size()));
    if (!stream.flush()) throw std::runtime_error(std::string("cannot write ") + argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "setup-component: %s\n", e.what());
    return 1;
  }
  return 0;
}
