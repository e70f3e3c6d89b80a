/*
 * Reads what the installer writes the way a desktop would, so tests can check it. readDesktopEntry
 * gives each key's unescaped value. An Exec value taken from that map can then be split by
 * execArguments. validationProblems is separate from both: it shells out to desktop-file-validate
 * and returns its report.
 */
#pragma once
// Reads desktop entries back the way a desktop does, independently of the code that writes
// them: key=value lines, string escapes, and the Exec line's quoting.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace setup::platform::testing {

// Group headers are skipped, so keys of all groups land in one map, and a key that appears again
// overwrites the earlier value.
inline std::map<std::string, std::string> readDesktopEntry(const std::filesystem::path& path) {
    std::map<std::string, std::string> keys;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const auto eq = line.find('=');
        // Lines without '=' are dropped, and so are group headers.
        if (line.empty() || line[0] == '[' || eq == std::string::npos) continue;
        std::string value;
        const std::string raw = line.substr(eq + 1);
        for (std::size_t i = 0; i < raw.size(); ++i) {
            // A backslash that ends the line has nothing to escape and is kept as it is.
            if (raw[i] != '\\' || i + 1 == raw.size()) {
                value += raw[i];
                continue;
            }
            const char c = raw[++i];
            // Any other escaped character stands for itself: "a\sb" gives "a b", and "\\" gives a
            // single backslash.
            value += c == 's' ? ' ' : c == 'n' ? '\n'
                                  : c == 't'   ? '\t'
                                  : c == 'r'   ? '\r'
                                               : c;
        }
        keys[line.substr(0, eq)] = value;
    }
    return keys;
}

// The argument vector of an (unescaped) Exec value; nothing when its quoting is broken.
inline std::optional<std::vector<std::string>> execArguments(const std::string& exec) {
    std::vector<std::string> args;
    std::string current;
    bool inArgument = false, quoted = false;
    // For example, `"a b" c%%` gives the two arguments "a b" and "c%".
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (quoted) {
            if (c == '"') {
                // A closing quote does not end the argument: in `"a"b` the b continues it, giving
                // "ab".
                quoted = false;
            } else if (c == '\\') {
                // Inside quotes only ", `, $ and the backslash may follow a backslash; anything
                // else counts as broken quoting.
                if (i + 1 == exec.size() || std::string("\"`$\\").find(exec[i + 1]) == std::string::npos)
                    return std::nullopt;
                current += exec[++i];
            } else if (c == '%') {
                // A lone % would be a field code, so only %% is taken, as one literal percent
                // sign.
                if (i + 1 == exec.size() || exec[i + 1] != '%') return std::nullopt;
                current += exec[++i];
            } else {
                current += c;
            }
        } else if (c == ' ') {
            // Because inArgument is still false after a space, runs of spaces give no empty
            // arguments.
            if (inArgument) args.push_back(current);
            current.clear();
            inArgument = false;
        } else if (c == '"') {
            // Setting inArgument at the opening quote makes `""` count as one empty argument.
            quoted = inArgument = true;
        } else if (c == '%') {
            if (i + 1 == exec.size() || exec[i + 1] != '%') return std::nullopt;
            current += exec[++i];
            inArgument = true;
        } else {
            // These characters are refused outside quotes but accepted inside them.
            if (std::string("\t\n'\\><~|&;$*?#()`").find(c) != std::string::npos) return std::nullopt;  // must be quoted
            current += c;
            inArgument = true;
        }
    }
    // A quote still open at the end means the quoting is broken.
    if (quoted) return std::nullopt;
    if (inArgument) args.push_back(current);
    return args;
}

// desktop-file-validate's verdict: empty when valid. A missing tool is a problem too: an
// entry that nothing checked does not count as valid.
inline std::string validationProblems(const std::filesystem::path& path) {
    // `command -v` exits nonzero when the tool is not on the search path.
    if (std::system("command -v desktop-file-validate >/dev/null 2>&1") != 0)
        return "desktop-file-validate is not installed (scripts/install-deps.sh installs it)";
    const std::filesystem::path report = path.string() + ".report";
    // The path is single-quoted for the shell, and both output streams go to the report file.
    const std::string command = "desktop-file-validate '" + path.string() + "' >'" + report.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(report);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    std::filesystem::remove(report);
    // A failed run with no output still yields text, so a failure can never read as valid.
    if (status != 0 && text.empty()) text = "desktop-file-validate failed";
    return text;
}

}  // namespace setup::platform::testing
