/*
 * Tests how settingsFrom derives the family, the installer's folders, the registry folder and the
 * free-space override from environment variables, a root flag and the user-dirs file. The
 * environment is faked through SettingsTest::from, which hands settingsFrom a lookup over a map. A
 * second test covers the errno-to-ErrorCode mapping, the localized error texts and the last-error
 * slot that deleteFile and fail set.
 */
#include "platform/installer/settings.hpp"

#include <cstring>
#include <map>
#include <optional>

#include "platform/installer/errors.hpp"
#include "platform/installer/files.hpp"
#include "tests/platform/installer/sandbox.hpp"

namespace setup::platform {
namespace {

using testing::SandboxTest;

class SettingsTest : public SandboxTest {
protected:
    // The lambda captures the map by reference; that is sound because settingsFrom is called
    // within this function, while the map is alive.
    Settings from(std::map<std::string, std::string> vars, bool asRoot = false) const {
        return settingsFrom(
            [&](const char* name) -> std::optional<std::string> {
                auto it = vars.find(name);
                if (it == vars.end()) return std::nullopt;
                return it->second;
            },
            asRoot);
    }
};

TEST_F(SettingsTest, FoldersFollowTheXdgRules) {
    const std::string home = root.string();
    // The trailing slash on HOME is dropped, while the default temp folder keeps its slash.
    const auto user = from({{"HOME", home + "/"}});
    EXPECT_EQ(user.family, Family::NT);
    EXPECT_EQ(user.folders.windows, home + "/.config");
    EXPECT_EQ(user.folders.system, home + "/.config/system32");
    EXPECT_EQ(user.folders.programFiles, home + "/.local/opt");
    EXPECT_EQ(user.folders.commonFiles, home + "/.local/opt/common");
    EXPECT_EQ(user.folders.temp, "/tmp/");
    EXPECT_EQ(user.folders.desktop, home + "/Desktop");
    EXPECT_EQ(user.folders.programs, home + "/.local/share/applications");
    EXPECT_EQ(user.folders.fonts, home + "/.local/share/fonts");
    EXPECT_EQ(user.folders.autostart, home + "/.config/autostart");
    EXPECT_EQ(user.registryFolder, root / ".local/share/setup/registry");
    EXPECT_FALSE(user.freeSpaceOverride);

    // XDG_CONFIG_HOME loses its trailing slash, the relative XDG_DATA_HOME falls back to the HOME
    // default, TMPDIR gains a slash, and family 9x names the system folder system instead of
    // system32.
    const auto xdg = from({{"HOME", home},
                           {"XDG_CONFIG_HOME", "/cfg/"},
                           {"XDG_DATA_HOME", "relative/is/ignored"},
                           {"TMPDIR", "/var/tmp"},
                           {"SETUP_FAMILY", "9x"},
                           {"SETUP_FREE_SPACE", "1000"}});
    EXPECT_EQ(xdg.family, Family::Win9x);
    EXPECT_EQ(xdg.folders.windows, "/cfg");
    EXPECT_EQ(xdg.folders.system, "/cfg/system");
    EXPECT_EQ(xdg.folders.autostart, "/cfg/autostart");
    EXPECT_EQ(xdg.folders.programs, home + "/.local/share/applications");
    EXPECT_EQ(xdg.folders.temp, "/var/tmp/");
    EXPECT_EQ(xdg.freeSpaceOverride, 1000u);

    // As root, the shared folders move to /opt, /usr/local and /var/lib, while the config folder
    // still follows HOME; 12x is not a number, so no override is set.
    const auto admin = from({{"HOME", "/root"}, {"SETUP_FREE_SPACE", "12x"}}, true);
    EXPECT_EQ(admin.folders.programFiles, "/opt");
    EXPECT_EQ(admin.folders.programs, "/usr/local/share/applications");
    EXPECT_EQ(admin.folders.fonts, "/usr/local/share/fonts");
    EXPECT_EQ(admin.folders.windows, "/root/.config");
    EXPECT_EQ(admin.registryFolder, "/var/lib/setup/registry");
    EXPECT_FALSE(admin.freeSpaceOverride);
}

TEST_F(SettingsTest, TheDesktopComesFromTheUserDirsFile) {
    const std::string home = root.string();
    // $HOME is expanded in the file's quoted value, and the comment line is skipped.
    file(".config/user-dirs.dirs", "# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Docs\"\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
    EXPECT_EQ(from({{"HOME", home}}).folders.desktop, home + "/Schreibtisch");
    // The environment variable wins over the file and loses its trailing slash.
    EXPECT_EQ(from({{"HOME", home}, {"XDG_DESKTOP_DIR", "/elsewhere/"}}).folders.desktop, "/elsewhere");
    file(".config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"/abs/Desk top\"\n");
    EXPECT_EQ(from({{"HOME", home}}).folders.desktop, "/abs/Desk top");
}

TEST_F(SettingsTest, ASandboxHoldsEverything) {
    // SETUP_SANDBOX puts every folder under the sandbox even though HOME points elsewhere, while
    // SETUP_REGISTRY_DIR still picks the registry folder.
    const auto s = from({{"HOME", "/home/u"}, {"SETUP_SANDBOX", root.string()}, {"SETUP_REGISTRY_DIR", "/reg"}});
    for (const auto* folder : {&s.folders.windows, &s.folders.system, &s.folders.programFiles, &s.folders.commonFiles,
                               &s.folders.temp, &s.folders.desktop, &s.folders.programs, &s.folders.fonts,
                               &s.folders.autostart})
        EXPECT_EQ(folder->rfind(root.string() + "/", 0), 0u) << *folder;
    EXPECT_EQ(s.folders.temp.back(), '/');
    EXPECT_EQ(s.registryFolder, "/reg");
    EXPECT_EQ(Settings::sandbox(root).registryFolder, root / "registry");
}

TEST(Errors, CodesTextsAndTheLastError) {
    const struct {
        int errnoValue;
        ErrorCode code;
    } cases[] = {{0, error::kSuccess}, {ENOENT, error::kFileNotFound}, {EACCES, error::kAccessDenied}, {ETXTBSY, error::kAccessDenied}, {ENOSPC, error::kDiskFull}, {EEXIST, error::kAlreadyExists}, {ENOTEMPTY, error::kDirNotEmpty}};
    for (const auto& c : cases) EXPECT_EQ(fromErrno(c.errnoValue), c.code) << c.errnoValue;
    // The English texts, whatever language the user running the tests reads.
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    };
    auto restore = [](const char* name, const std::optional<std::string>& value) {
        if (value) ::setenv(name, value->c_str(), 1);
        else ::unsetenv(name);
    };
    // Saved so the variables changed below can be put back before the last-error checks.
    const auto language = saved("LANGUAGE"), all = saved("LC_ALL");
    ::unsetenv("LANGUAGE");
    ::setenv("LC_ALL", "C", 1);
    EXPECT_EQ(systemErrorText(error::kFileNotFound), std::strerror(ENOENT));
    EXPECT_EQ(systemErrorText(error::kDiskFull), std::strerror(ENOSPC));
    // Access denied has its own text rather than the C library's, and an unknown code is written
    // with its number.
    EXPECT_EQ(systemErrorText(error::kAccessDenied), "Access is denied.");
    EXPECT_EQ(systemErrorText(99999), "Unknown error 99999.");
    // A German user reads the texts in German, whether or not the C library has them.
    ::setenv("LC_ALL", "de_DE.UTF-8", 1);
    EXPECT_EQ(systemErrorText(error::kDiskFull), "Auf dem Datenträger ist nicht genügend Speicherplatz vorhanden.");
    EXPECT_EQ(systemErrorText(error::kAccessDenied), "Zugriff verweigert.");
    ::setenv("LANGUAGE", "en_GB:de", 1);  // the user's first language is English
    EXPECT_EQ(systemErrorText(error::kAccessDenied), "Access is denied.");
    restore("LANGUAGE", language);
    restore("LC_ALL", all);

    setLastError(error::kSuccess);
    // A missing parent folder gives kPathNotFound rather than kFileNotFound, and the same code is
    // stored as the last error.
    EXPECT_EQ(deleteFile("/nonexistent-folder-of-setup/x"), error::kPathNotFound);
    EXPECT_EQ(lastError(), error::kPathNotFound);
    // fail returns the code it is given but leaves the stored last error unchanged when that code
    // is success.
    EXPECT_EQ(fail(error::kSuccess), error::kSuccess);
    EXPECT_EQ(lastError(), error::kPathNotFound);  // success does not clear it
}

}  // namespace
}  // namespace setup::platform
