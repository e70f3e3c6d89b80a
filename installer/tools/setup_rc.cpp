// setup-rc: compiles a resource script and appends the resources to a companion library's code.
//   setup-rc <script> <shared object> <output>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "installer/companion/companion_library.hpp"
#include "installer/companion/resource_archive.hpp"
#include "installer/tools/resource_script.hpp"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: setup-rc <script> <shared object> <output>\n";
    return 2;
  }
  try {
    const std::filesystem::path script = argv[1];
    const std::string text = setup::ReadWholeFileOrThrow(script);
    // The shared object's bytes start the output, and the resource archive is appended after them.
    std::string output = setup::ReadWholeFileOrThrow(argv[2]);
    setup::ResourceMap resources = setup::CompileResourceScript(text, script.parent_path());
    // The checksum is added while `output` still holds only the code, before the archive is
    // appended.
    setup::AddCodeChecksum(resources, output);
    output += setup::WriteResourceArchive(resources);

    const std::filesystem::path target = argv[3];
    // The output is written to a .part file first and then renamed over the target, so the target
    // is not left half written. The block closes the stream before the rename.
    const std::filesystem::path partial = target.string() + ".part";
    {
      std::ofstream out(partial, std::ios::binary | std::ios::trunc);
      out.write(output.data(), static_cast<std::streamsize>(output.size()));
      if (!out.flush()) throw std::runtime_error("cannot write " + partial.string());
    }
    std::filesystem::rename(partial, target);
  } catch (const std::exception& e) {
    std::cerr << "setup-rc: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
