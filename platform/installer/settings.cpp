/*
 * Builds the Settings that map the installer's folder names onto Linux paths: either every folder
 * under one sandbox root, or folders from the home folder and the XDG variables, with system-wide
 * places chosen when run as root. settingsFrom takes an injectable environment lookup so tests can
 * drive it, and fromEnvironment and homeFolder plug the process environment into it. The
 * registry-folder and free-space overrides are applied after either branch, so they hold in a
 * sandbox too. Folders lose their trailing slashes, except temp, which always ends in one.
 */
#include "platform/installer/settings.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string_view>

namespace setup::platform {

namespace {

// Strips trailing slashes but keeps a lone "/", so the root stays a path: "/tmp//" gives "/tmp"
// and "/" stays "/".
std::string withoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// The DESKTOP entry of an xdg-user-dirs file: XDG_DESKTOP_DIR="$HOME/Desktop".
std::optional<std::string> desktopFromUserDirs(const std::filesystem::path& file, const std::string& home) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        constexpr std::string_view kKey = "XDG_DESKTOP_DIR=";
        // A line counts only when it starts with the key; indented or commented lines are skipped.
        if (line.rfind(kKey, 0) != 0) continue;
        std::string value = line.substr(kKey.size());
        // Quotes are removed only when they wrap the whole value.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        std::string out;
        for (std::size_t i = 0; i < value.size(); ++i) {
            // With home "/home/u", "$HOME/Desktop" gives "/home/u/Desktop"; i += 4 plus the loop
            // step skips all five characters. A backslash takes the next character literally, and
            // a trailing backslash is kept.
            if (value.compare(i, 5, "$HOME") == 0) {
                out += home;
                i += 4;
            } else if (value[i] == '\\' && i + 1 < value.size()) {
                out += value[++i];
            } else {
                out += value[i];
            }
        }
        // A value that is not absolute is ignored, and a later XDG_DESKTOP_DIR line may still
        // supply one.
        if (!out.empty() && out.front() == '/') return withoutTrailingSlash(out);
    }
    return std::nullopt;
}

std::string homeFolderFrom(const EnvironmentLookup& env) {
    // An empty HOME counts as unset.
    if (auto home = env("HOME"); home && !home->empty()) return withoutTrailingSlash(*home);
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return withoutTrailingSlash(pw->pw_dir);
    return "/";
}

std::string systemFolderOf(const std::string& windows, Family family) {
    // "/home/u/.config" gives "/home/u/.config/system32" for NT and "/home/u/.config/system" for
    // 9x.
    return windows + (family == Family::NT ? "/system32" : "/system");
}

Family familyFrom(const EnvironmentLookup& env) {
    auto family = env("SETUP_FAMILY");
    // Only "9x" or "9X" select 9x; any other value, or none, gives NT.
    return family && (*family == "9x" || *family == "9X") ? Family::Win9x : Family::NT;
}

}  // namespace

Settings Settings::sandbox(const std::filesystem::path& root, Family family) {
    // Trailing slashes are stripped first, so a root of "/sb/" gives "/sb/config" rather than
    // "/sb//config".
    const std::string r = withoutTrailingSlash(root.string());
    Settings s;
    s.family = family;
    s.folders.windows = r + "/config";
    s.folders.system = systemFolderOf(s.folders.windows, family);
    s.folders.programFiles = r + "/opt";
    s.folders.commonFiles = s.folders.programFiles + "/common";
    s.folders.temp = r + "/tmp/";
    s.folders.desktop = r + "/Desktop";
    s.folders.programs = r + "/share/applications";
    s.folders.fonts = r + "/share/fonts";
    // Autostart sits in the windows (config) folder, as it does outside the sandbox.
    s.folders.autostart = s.folders.windows + "/autostart";
    s.registryFolder = r + "/registry";
    return s;
}

Settings settingsFrom(const EnvironmentLookup& env, bool runAsRoot) {
    const Family family = familyFrom(env);
    Settings s;
    // An empty SETUP_SANDBOX counts as unset.
    if (auto sandbox = env("SETUP_SANDBOX"); sandbox && !sandbox->empty()) {
        s = Settings::sandbox(*sandbox, family);
    } else {
        const std::string home = homeFolderFrom(env);
        // A relative XDG_CONFIG_HOME such as "cfg" falls back to home + "/.config".
        auto xdg = [&](const char* name, const char* fallback) {
            auto value = env(name);
            // Relative values are invalid by the base-directory rules and are ignored.
            if (value && !value->empty() && value->front() == '/') return withoutTrailingSlash(*value);
            return home + fallback;
        };
        const std::string config = xdg("XDG_CONFIG_HOME", "/.config");
        const std::string data = xdg("XDG_DATA_HOME", "/.local/share");
        s.family = family;
        s.folders.windows = config;
        s.folders.system = systemFolderOf(config, family);
        s.folders.programFiles = runAsRoot ? "/opt" : home + "/.local/opt";
        s.folders.commonFiles = s.folders.programFiles + "/common";
        auto tmp = env("TMPDIR");
        // TMPDIR "/var/tmp/" becomes "/var/tmp", then "/var/tmp/"; a TMPDIR of "/" stays "/"
        // instead of becoming "//".
        s.folders.temp = withoutTrailingSlash(tmp && !tmp->empty() ? *tmp : "/tmp");
        if (s.folders.temp != "/") s.folders.temp += "/";
        // Unlike the config and data folders, XDG_DESKTOP_DIR is taken without checking that it is
        // absolute.
        if (auto desktop = env("XDG_DESKTOP_DIR"); desktop && !desktop->empty())
            s.folders.desktop = withoutTrailingSlash(*desktop);
        else
            s.folders.desktop = desktopFromUserDirs(config + "/user-dirs.dirs", home).value_or(home + "/Desktop");
        s.folders.programs = runAsRoot ? "/usr/local/share/applications" : data + "/applications";
        s.folders.fonts = runAsRoot ? "/usr/local/share/fonts" : data + "/fonts";
        s.folders.autostart = config + "/autostart";
        s.registryFolder = runAsRoot ? std::filesystem::path("/var/lib/setup/registry")
                                     : std::filesystem::path(data) / "setup" / "registry";
    }
    // Applied after both branches, so it overrides the sandbox's registry folder as well.
    if (auto dir = env("SETUP_REGISTRY_DIR"); dir && !dir->empty()) s.registryFolder = *dir;
    if (auto free = env("SETUP_FREE_SPACE"); free && !free->empty()) {
        char* end = nullptr;
        const unsigned long long bytes = std::strtoull(free->c_str(), &end, 10);
        // The value is used only when the whole text is decimal digits: "100GB" stops at "G" and
        // is ignored.
        if (end && *end == '\0') s.freeSpaceOverride = bytes;
    }
    return s;
}

namespace {
std::optional<std::string> processEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
}
}  // namespace

// Root means an effective user id of 0.
Settings Settings::fromEnvironment() { return settingsFrom(processEnvironment, geteuid() == 0); }

std::string homeFolder() { return homeFolderFrom(processEnvironment); }

std::string userName() {
    // The password entry of the effective user is tried first, then USER, else an empty name.
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name) return pw->pw_name;
    if (const char* user = std::getenv("USER")) return user;
    return {};
}

}  // namespace setup::platform
