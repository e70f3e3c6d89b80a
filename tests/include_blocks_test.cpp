// The include-block check (scripts/check_includes.py) on files written for it: it passes what
// keeps CONTRIBUTING's order and names file and line of each block that breaks it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Case {
    const char* file;  // its stem decides which header is its own
    const char* text;
    std::set<std::string> faults;  // "line: message" of each fault; none for a file in order
};

const Case cases[] = {
    {"order_test.cpp",
     "#include \"order.hpp\"\n\n#include <gtest/gtest.h>\n#include <unistd.h>\n\n"
     "#include <QWidget>\n#include <vector>\n\n#include \"common/state.hpp\"\n",
     {}},
    // The installer's form: Qt and the test framework in blocks of their own; #if left alone.
    {"split.cpp",
     "#include <gtest/gtest.h>\n\n#include <sys/stat.h>\n\n#include <QWidget>\n\n#include <vector>\n\n"
     "#include \"common/state.hpp\"\n#if defined(X)\n#include <zlib.h>\n#endif\n",
     {}},
    {"late_gtest.cpp", "#include <vector>\n\n#include <gtest/gtest.h>\n", {"3: C and system headers after C++ library headers"}},
    {"mixed.cpp", "#include <unistd.h>\n#include <QWidget>\n", {"2: QWidget is one of the C++ library headers, in a block of C and system headers"}},
    {"project_first.cpp", "#include \"common/state.hpp\"\n\n#include <vector>\n", {"3: C++ library headers after project headers"}},
    {"sibling.cpp", "#include \"state.hpp\"\n", {"1: \"state.hpp\" is not a path from the repository root"}},
    {"own.cpp", "#include <vector>\n\n#include \"own.hpp\"\n", {"3: the file's own header comes first, in a block of its own"}},
    {"own_shared.cpp", "#include \"own_shared.hpp\"\n#include \"common/state.hpp\"\n", {"2: common/state.hpp is one of the project headers, in a block of the file's own header"}},
};

std::string output(const std::string& command) {
    std::string text;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return text;
    std::array<char, 512> buffer{};
    while (std::fgets(buffer.data(), int(buffer.size()), pipe)) text += buffer.data();
    ::pclose(pipe);
    return text;
}

TEST(IncludeBlocks, EachFaultIsNamedWithItsFileAndLine) {
    char folder_template[] = "/tmp/include_blocks_XXXXXX";
    ASSERT_NE(::mkdtemp(folder_template), nullptr);
    const fs::path root = folder_template;
    fs::create_directories(root / "common");
    for (const char* header : {"common/state.hpp", "order.hpp", "own.hpp", "own_shared.hpp"})
        std::ofstream(root / header) << "#pragma once\n";
    std::string command = "python3 " VEMORA_SOURCE_DIR "/scripts/check_includes.py --root " + root.string();
    for (const Case& c : cases) {
        std::ofstream(root / c.file) << c.text;
        command += " " + (root / c.file).string();
    }
    const std::string text = output(command + " 2>/dev/null");
    fs::remove_all(root);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::set<std::string> found;
        const std::string prefix = std::string(c.file) + ":";
        for (std::size_t begin = 0, end; (end = text.find('\n', begin)) != std::string::npos; begin = end + 1) {
            if (text.compare(begin, prefix.size(), prefix) == 0)
                found.insert(text.substr(begin + prefix.size(), end - begin - prefix.size()));
        }
        EXPECT_EQ(found, c.faults) << text;
    }
}

}  // namespace
