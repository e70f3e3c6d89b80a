// The layering of the source tree, held by reading the sources: every #include "..." that
// crosses from one part of the tree to another must go in an allowed direction, and the
// Qt-free parts include no Qt header.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path root = VEMORA_SOURCE_DIR;

// The parts of the tree; a file belongs to the longest one its path starts with.
const std::vector<std::string> units = {
    "calculation", "common", "diagram", "diagram/werkzeug", "ui", "installer", "installer/companion",
    "installer/engine", "installer/ui", "platform/forms", "platform/desktop", "platform/installer",
    "platform/r407c", "bench", "fuzz", "tests"};

// What each part may include besides itself. Test programs, benchmarks and fuzz drivers may
// include anything; nothing includes them.
const std::map<std::string, std::set<std::string>> allowed = {
    // The selection program's shared types use the form runtime's number format and errors.
    {"common", {"platform/forms"}},
    // The calculation places the cycle with the diagram's mapping.
    {"calculation", {"common", "diagram", "platform/forms", "platform/r407c"}},
    {"diagram", {"common", "platform/forms"}},
    // The tool that writes the diagram's saturation tables from the property routines.
    {"diagram/werkzeug", {"diagram", "calculation", "common", "platform/forms", "platform/r407c"}},
    {"ui", {"calculation", "common", "diagram", "platform/forms", "platform/desktop"}},
    // The installer: its program, tools and package use its libraries; the engine never
    // includes its front end.
    {"installer", {"installer/companion", "installer/engine", "installer/ui", "platform/installer"}},
    // The companion library takes the check of a file of code from the system layer, which the
    // cabinet library's loader shares.
    {"installer/companion", {"platform/installer"}},
    {"installer/engine", {"installer/companion", "platform/installer"}},
    {"installer/ui", {"installer/companion", "installer/engine", "platform/installer"}},
    {"platform/forms", {}},
    {"platform/desktop", {}},
    {"platform/installer", {}},
    {"platform/r407c", {}},
};

const std::set<std::string> mayIncludeAnything = {"bench", "fuzz", "tests"};

// The part a path (relative to the root) belongs to; empty outside every part.
std::string unitOf(const std::string& path) {
    std::string best;
    for (const std::string& u : units)
        if ((path == u || path.starts_with(u + "/")) && u.size() > best.size()) best = u;
    return best;
}

bool isSource(const fs::path& p) {
    static const std::set<std::string> extensions = {".cpp", ".hpp", ".h", ".c", ".cc", ".hh", ".inc"};
    return extensions.contains(p.extension().string());
}

struct Include {
    std::string file;  // relative to the root
    int line;
    std::string name;  // as written between the quotes or brackets
    bool quoted;
};

std::vector<Include> allIncludes() {
    static const std::regex directive(R"(^\s*#\s*include\s*([<"])([^">]+)[">])");
    std::vector<Include> result;
    std::set<std::string> tops;
    for (const std::string& u : units) tops.insert(u.substr(0, u.find('/')));
    for (const std::string& top : tops) {
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            if (!entry.is_regular_file() || !isSource(entry.path())) continue;
            std::ifstream in(entry.path());
            std::string text;
            for (int line = 1; std::getline(in, text); ++line) {
                std::smatch m;
                if (std::regex_search(text, m, directive))
                    result.push_back({fs::relative(entry.path(), root).generic_string(), line, m[2], m[1] == "\""});
            }
        }
    }
    return result;
}

// The file a quoted include names: beside the including file first, then from the root.
std::string resolve(const Include& inc) {
    const fs::path beside = (root / inc.file).parent_path() / inc.name;
    if (fs::is_regular_file(beside)) return fs::relative(beside, root).lexically_normal().generic_string();
    if (fs::is_regular_file(root / inc.name)) return fs::path(inc.name).lexically_normal().generic_string();
    return {};
}

TEST(IncludeDirections, EveryIncludeBetweenPartsGoesAnAllowedWay) {
    const std::vector<Include> includes = allIncludes();
    ASSERT_GT(includes.size(), 100u) << "the sources were not found under " << root;
    int crossings = 0;
    for (const Include& inc : includes) {
        if (!inc.quoted) continue;
        const std::string target = resolve(inc);
        if (target.empty()) {
            ADD_FAILURE() << inc.file << ":" << inc.line << " includes \"" << inc.name << "\", which is no file of the tree";
            continue;
        }
        const std::string from = unitOf(inc.file), to = unitOf(target);
        if (from == to || mayIncludeAnything.contains(from)) continue;
        ++crossings;
        const auto rule = allowed.find(from);
        const bool ok = !mayIncludeAnything.contains(to) && rule != allowed.end() && rule->second.contains(to);
        EXPECT_TRUE(ok) << inc.file << ":" << inc.line << " includes " << target << " (" << from << " -> " << to << ")";
    }
    // The table is meant for a tree whose parts do use each other.
    EXPECT_GT(crossings, 0);
}

TEST(IncludeDirections, QtFreePartsIncludeNoQtHeader) {
    static const std::regex qtHeader(R"(^(Qt[A-Za-z]*/|Q[A-Z]|q[a-z]+\.h$))");
    for (const Include& inc : allIncludes()) {
        const std::string from = unitOf(inc.file);
        if (from != "calculation" && from != "common" && !from.starts_with("diagram")) continue;
        EXPECT_FALSE(std::regex_search(inc.name, qtHeader)) << inc.file << ":" << inc.line << " includes " << inc.name;
    }
}

}  // namespace
