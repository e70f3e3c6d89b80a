/*
 * Gives each test a fresh folder made by mkdtemp under the system temp folder, with
 * Settings::sandbox pointing every installer folder into it. TearDown removes the folder again.
 * The file and read helpers write and read whole files under that root. UserLocale sets LC_ALL and
 * clears LANGUAGE for its lifetime, then puts back whatever was there, including the variables
 * being absent.
 */
#pragma once
// A fresh folder for one test, removed again afterwards.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/installer/settings.hpp"

namespace setup::platform::testing {

class SandboxTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "setup-platform-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so it needs the string's writable buffer.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        settings = Settings::sandbox(root);
    }
    void TearDown() override {
        std::error_code ec;
        // Read-only folders made by a test would stop the removal.
        for (auto& e : std::filesystem::recursive_directory_iterator(root, ec))
            std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
        // The error_code overloads do not throw, so a failed cleanup cannot turn a passing test
        // into an error.
        std::filesystem::remove_all(root, ec);
    }

    std::filesystem::path file(const std::string& name, const std::string& content = "x") const {
        const auto path = root / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    static std::string read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        // A missing or unreadable file yields an empty string, since the stream gives no
        // characters.
        return {std::istreambuf_iterator<char>(in), {}};
    }

    std::filesystem::path root;
    Settings settings;
};

// The user's locale set to `locale` (LC_ALL, LANGUAGE cleared) while it lives.
class UserLocale {
public:
    // The old values are saved before setenv and unsetenv change them.
    explicit UserLocale(const char* locale) : all_(saved("LC_ALL")), language_(saved("LANGUAGE")) {
        ::setenv("LC_ALL", locale, 1);
        ::unsetenv("LANGUAGE");
    }
    ~UserLocale() {
        restore("LC_ALL", all_);
        restore("LANGUAGE", language_);
    }
    UserLocale(const UserLocale&) = delete;
    UserLocale& operator=(const UserLocale&) = delete;

private:
    static std::optional<std::string> saved(const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    }
    static void restore(const char* name, const std::optional<std::string>& value) {
        if (value) ::setenv(name, value->c_str(), 1);
        else ::unsetenv(name);
    }
    // An empty optional means the variable was unset, so restore unsets it again rather than
    // setting it to an empty value.
    std::optional<std::string> all_, language_;
};

}  // namespace setup::platform::testing
