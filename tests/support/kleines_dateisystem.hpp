#pragma once
// A small file system of its own for one test (tmpfs, root only): `voll` fills it up as a real
// disk fills, `schreibschutz` remounts it read-only. Without the right to mount, `bereit` is
// false; it is unmounted at the end.
#include <sys/mount.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace vemora::test {

class KleinesDateisystem {
public:
    explicit KleinesDateisystem(std::filesystem::path ort) : ort_(std::move(ort)) {
        std::filesystem::create_directories(ort_);
        bereit_ = ::mount("tmpfs", ort_.c_str(), "tmpfs", 0, "size=64k") == 0;
    }
    ~KleinesDateisystem() {
        if (bereit_) ::umount2(ort_.c_str(), MNT_DETACH);
    }
    KleinesDateisystem(const KleinesDateisystem&) = delete;
    KleinesDateisystem& operator=(const KleinesDateisystem&) = delete;

    bool bereit() const { return bereit_; }
    void voll() const {
        std::ofstream fueller(ort_ / "fueller", std::ios::binary);
        const std::string block(4096, 'x');
        for (int i = 0; i < 64 && fueller; ++i) fueller.write(block.data(), static_cast<std::streamsize>(block.size())).flush();
    }
    bool schreibschutz() const {
        return ::mount("tmpfs", ort_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k") == 0;
    }

private:
    std::filesystem::path ort_;
    bool bereit_ = false;
};

}  // namespace vemora::test
