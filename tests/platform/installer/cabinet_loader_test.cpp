// The cabinet library's code runs in the installer, often run by root: it is loaded only from
// a file of the running user's, root's or the program owner's that no one else may change,
// never through a link at its name and never found by name on the loader's search path.
#include "platform/installer/cabinet/cabinet_loader.hpp"

#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/installer/code_file.hpp"
#include "tests/platform/installer/sandbox.hpp"

namespace setup::platform {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kOtherUser = 65534;
const fs::path kMarkerLibrary = fs::path(VEMORA_BIN_DIR) / "setup_platform_marker_cabinet.so";

class CabinetLoaderTest : public testing::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        marker = root / "loaded";
        ::setenv("SETUP_CABINET_MARKER", marker.c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("SETUP_CABINET_MARKER");
        SandboxTest::TearDown();
    }
    // A copy of the library whose constructor writes the marker, with this owner and mode.
    fs::path library(const fs::path& path, uid_t owner, gid_t group, mode_t mode) const {
        fs::create_directories(path.parent_path());
        fs::copy_file(kMarkerLibrary, path, fs::copy_options::overwrite_existing);
        EXPECT_EQ(::chown(path.c_str(), owner, group), 0);
        EXPECT_EQ(::chmod(path.c_str(), mode), 0);
        return path;
    }
    // The probe program run from a copy in `folder`, with `environment` in front; its output.
    std::string probe(const fs::path& folder, const std::string& environment, int& status) const {
        fs::create_directories(folder);
        fs::copy_file(fs::path(VEMORA_BIN_DIR) / "setup_platform_cabinet_probe", folder / "setup",
                      fs::copy_options::overwrite_existing);
        const std::string command = environment + " '" + (folder / "setup").string() + "'";
        FILE* out = ::popen(command.c_str(), "r");
        std::string text;
        char buffer[256];
        while (out != nullptr && std::fgets(buffer, sizeof buffer, out) != nullptr) text += buffer;
        status = out != nullptr ? ::pclose(out) : -1;
        return text;
    }
    fs::path marker;
};

TEST_F(CabinetLoaderTest, ALibraryAnotherUserHoldsOrCanChangeIsNeverLoaded) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root: the files belong to another user";
    const fs::path trusted = library(root / "own" / "decomp32.so", 0, 0, 0755);
    const fs::path link = root / "link" / "decomp32.so";
    fs::create_directories(link.parent_path());
    fs::create_symlink(trusted, link);
    const struct {
        const char* what;
        fs::path path;
        ErrorCode code;
    } cases[] = {
        {"another user's", library(root / "a" / "decomp32.so", kOtherUser, kOtherUser, 0755), error::kAccessDenied},
        {"root's, writable by everyone", library(root / "b" / "decomp32.so", 0, 0, 0757), error::kAccessDenied},
        {"root's, writable by a group of others", library(root / "c" / "decomp32.so", 0, kOtherUser, 0775),
         error::kAccessDenied},
        {"a link to root's own", link, error::kModNotFound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CabinetLibrary cabinet;
        EXPECT_EQ(cabinet.load(c.path), c.code);
        EXPECT_FALSE(cabinet.loaded());
        EXPECT_EQ(cabinet.errorText().rfind(c.path.string() + ": ", 0), 0u) << cabinet.errorText();
        if (c.code == error::kAccessDenied) {
            EXPECT_NE(cabinet.errorText().find(kUntrustedCodeText), std::string::npos) << cabinet.errorText();
        }
        EXPECT_FALSE(fs::exists(marker));
    }

    // The same library as a file of root's that no one else may change is loaded.
    CabinetLibrary cabinet;
    ASSERT_EQ(cabinet.load(trusted), error::kSuccess) << cabinet.errorText();
    EXPECT_NE(cabinet.DecompressCab, nullptr);
    EXPECT_EQ(read(marker), "loaded\n");
}

TEST_F(CabinetLoaderTest, OnlyTheLibraryBesideTheProgramIsLoadedNeverOneFoundByName) {
    // None beside the program, one on the search path: nothing is loaded, and the message
    // names the file that was looked for.
    const fs::path searched = library(root / "lib" / "decomp32.so", ::geteuid(), ::getegid(), 0755);
    int status = -1;
    std::string said = probe(root / "media", "LD_LIBRARY_PATH='" + searched.parent_path().string() + "'", status);
    EXPECT_NE(status, 0);
    EXPECT_EQ(said.rfind((root / "media" / "decomp32.so").string() + ": ", 0), 0u) << said;
    EXPECT_FALSE(fs::exists(marker));

    // Beside it: loaded.
    library(root / "media" / "decomp32.so", ::geteuid(), ::getegid(), 0755);
    said = probe(root / "media", "", status);
    EXPECT_EQ(status, 0) << said;
    EXPECT_EQ(read(marker), "loaded\n");

    // Beside it, but another user's: refused.
    if (::geteuid() != 0) return;
    fs::remove(marker);
    library(root / "download" / "decomp32.so", kOtherUser, kOtherUser, 0755);
    said = probe(root / "download", "", status);
    EXPECT_NE(status, 0);
    EXPECT_NE(said.find(kUntrustedCodeText), std::string::npos) << said;
    EXPECT_FALSE(fs::exists(marker));
}

// A library that stays mapped after its dlclose keeps the /proc/self/fd name it was loaded
// under; the next library opened at that descriptor number is still loaded as itself.
TEST_F(CabinetLoaderTest, ALibraryLoadedAtANumberAnEarlierOneKeptIsStillItself) {
    const int first = ::open(kMarkerLibrary.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(first, 0);
    const std::string name = "/proc/self/fd/" + std::to_string(first);
    void* stale = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    ASSERT_NE(stale, nullptr) << ::dlerror();
    ::dlclose(stale);
    const fs::path other = root / "other.so";  // another file: the loader tells files apart
    fs::copy_file(kMarkerLibrary, other);
    const int second = ::open(other.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(second, 0);
    ASSERT_EQ(::dup2(second, first), first);
    ::close(second);
    int fd = first;
    void* loaded = loadCode(fd);
    ASSERT_NE(loaded, nullptr) << ::dlerror();
    EXPECT_NE(loaded, stale);
    EXPECT_NE(fd, first);
    ::dlclose(loaded);
    ::close(fd);
}

}  // namespace
}  // namespace setup::platform
