#pragma once
// A temporary folder of one test that also stands in as the user's settings folder
// (XDG_CONFIG_HOME) while the test runs: the program never touches the real settings, and
// tests running in parallel processes never share a folder. Removed, and the old setting
// restored, at the end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace vemora::test {

class TestOrdner {
public:
    explicit TestOrdner(const std::string& praefix)
        : pfad_(std::filesystem::temp_directory_path() /
                (praefix + "_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        std::filesystem::remove_all(pfad_);
        std::filesystem::create_directories(pfad_);
        if (const char* alt = std::getenv("XDG_CONFIG_HOME")) altesXdg_ = alt;
        ::setenv("XDG_CONFIG_HOME", pfad_.c_str(), 1);
    }
    ~TestOrdner() {
        if (altesXdg_) ::setenv("XDG_CONFIG_HOME", altesXdg_->c_str(), 1);
        else ::unsetenv("XDG_CONFIG_HOME");
        std::error_code ec;
        std::filesystem::remove_all(pfad_, ec);
    }
    TestOrdner(const TestOrdner&) = delete;
    TestOrdner& operator=(const TestOrdner&) = delete;

    const std::filesystem::path& pfad() const { return pfad_; }

private:
    std::filesystem::path pfad_;
    std::optional<std::string> altesXdg_;
};

}  // namespace vemora::test
