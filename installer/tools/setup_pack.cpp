// setup-pack: builds an installation package from files.
//
//   setup-pack [--stored] <package> --cabinet <file>[=<stored name>]... [--cabinet ...]...
//
// Each --cabinet starts the next cabinet (cabinet index 0, 1, ...); the files after it go into
// that cabinet in the order given. "=<stored name>" stores a file under another name, such as
// the 16-digit version prefix of files installed by version. --stored writes the cabinets
// without compression.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "installer/tools/package_builder.hpp"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  bool compressed = true;
  if (!arguments.empty() && arguments.front() == "--stored") {
    compressed = false;
    arguments.erase(arguments.begin());
  }
  if (arguments.size() < 2 || arguments[1] != "--cabinet") {
    std::fprintf(stderr, "usage: setup-pack [--stored] <package> --cabinet <file>[=<stored name>]...\n");
    return 2;
  }
  try {
    std::vector<setup::tools::PackedCabinet> cabinets;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
      if (arguments[i] == "--cabinet") {
        cabinets.emplace_back().Compressed = compressed;
        continue;
      }
      const std::size_t equals = arguments[i].find('=');
      const std::string path = arguments[i].substr(0, equals);
      const std::string stored = equals == std::string::npos ? std::string() : arguments[i].substr(equals + 1);
      cabinets.back().Files.push_back(setup::tools::FileFromDisk(path, stored));
    }
    const std::vector<std::uint8_t> package = setup::tools::BuildPackage(cabinets);
    std::ofstream out(arguments[0], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(package.data()), static_cast<std::streamsize>(package.size()));
    if (!out.flush()) {
      std::fprintf(stderr, "setup-pack: cannot write %s\n", arguments[0].c_str());
      return 1;
    }
  } catch (const setup::tools::PackageError& e) {
    std::fprintf(stderr, "setup-pack: %s\n", e.what());
    return 1;
  }
  return 0;
}
