#pragma once
// A small file system of its own (tmpfs) that fills up as a real disk does.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace setup::testing {

// Mounted for its lifetime; not mounted when that is not allowed (not root).
class SmallDisk {
 public:
  SmallDisk(const std::filesystem::path& at, std::uint64_t bytes) : at_(at) {
    std::filesystem::create_directories(at);
    const std::string command = "mount -t tmpfs -o size=" + std::to_string((bytes + 4095) / 4096 * 4) + "k tmpfs '" +
                                at.string() + "' 2>/dev/null";
    mounted_ = std::system(command.c_str()) == 0;
  }
  ~SmallDisk() {
    if (mounted_) std::system(("umount '" + at_.string() + "'").c_str());
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool Mounted() const { return mounted_; }

 private:
  std::filesystem::path at_;
  bool mounted_ = false;
};

}  // namespace setup::testing
