#pragma once
// A companion library made in a test from a few resources (read as data: no code).

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "installer/companion/companion_library.hpp"

namespace setup::testing {

inline CompanionLibrary MakeCompanion(const ResourceMap& resources) {
  static int serial = 0;
  const auto path = std::filesystem::temp_directory_path() /
                    ("instcore-companion-" + std::to_string(::getpid()) + "-" + std::to_string(++serial) + ".DLL");
  const std::string bytes = "code" + WriteResourceArchive(resources);
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  CompanionLibrary library = CompanionLibrary::LoadAsData(path);
  std::filesystem::remove(path);
  return library;
}

// A component resource whose head names `name` and the target folder `target`.
inline std::string ComponentResource(const std::string& name, const std::string& target) {
  std::string r("\x10\x00\x00\x00", 4);
  r += static_cast<char>(name.size()) + name + '\0';
  r += std::string("\x00\x00\x10\x00\x00\x00\x00\x00\x00\x00\x00\x00", 12);
  r += static_cast<char>(target.size()) + target + '\0';
  return r;
}

}  // namespace setup::testing
