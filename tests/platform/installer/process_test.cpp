/*
 * Tests the process helpers: startDetached with its working folder and exact argument passing,
 * waitForProcess, the program's own path and id, and splitCommandLine. The argument test runs a
 * helper that writes its working folder and each argument, each followed by a zero byte, to the
 * file named by SETUP_ARGV_DUMP. splitAtZeros turns that file back into strings.
 */
#include "platform/installer/process.hpp"

#include <signal.h>
#include <sys/wait.h>

#include <thread>

#include "tests/platform/installer/sandbox.hpp"

namespace setup::platform {
namespace {

using testing::SandboxTest;

const std::string kArgvDump = std::string(VEMORA_BIN_DIR) + "/setup_platform_argv_dump";

// Splits at every zero byte and drops any text after the last one, so "a\0b\0" gives {"a", "b"}.
std::vector<std::string> splitAtZeros(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\0') {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    return parts;
}

class ProcessTest : public SandboxTest {};

TEST_F(ProcessTest, DetachedStartHandsEveryArgumentOverUnchanged) {
    const auto dump = root / "argv";
    // Set in this process so the started child inherits it.
    setenv("SETUP_ARGV_DUMP", dump.c_str(), 1);
    std::filesystem::create_directories(root / "work dir");
    // Quotes, blanks, shell characters, an empty string and a newline must all arrive unchanged,
    // which no pass through a shell would allow.
    const std::vector<std::string> argv = {
        kArgvDump,
        "ZORPFINISH",
        "/home/user/My Programs/Demo",
        "say \"hi\"",
        "it's",
        "a\\b",
        "$HOME",
        "*.txt; rm -rf x",
        "",
        "tab\there",
        "%1 100%",
        "`id`",
        "line\nbreak",
    };
    ProcessId pid = 0;
    ASSERT_EQ(startDetached(argv, root / "work dir", &pid), 0u);
    ASSERT_GT(pid, 0);
    // waitForProcess returns true when the process ends without reaping it, so waitpid can still
    // collect its status.
    EXPECT_TRUE(waitForProcess(pid));
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    const auto parts = splitAtZeros(read(dump));
    ASSERT_FALSE(parts.empty());
    // Compared with the canonical path because the child reports its resolved working folder.
    EXPECT_EQ(std::filesystem::path(parts[0]), std::filesystem::canonical(root / "work dir"));
    EXPECT_EQ(std::vector<std::string>(parts.begin() + 1, parts.end()), argv);
}

TEST_F(ProcessTest, StartFailuresAreReported) {
    // An empty argument list is kInvalidParameter, a missing program kFileNotFound, and a missing
    // working folder kPathNotFound.
    EXPECT_EQ(startDetached({}, ""), error::kInvalidParameter);
    EXPECT_EQ(startDetached({(root / "missing").string()}, ""), error::kFileNotFound);
    EXPECT_EQ(startDetached({kArgvDump}, root / "no such folder"), error::kPathNotFound);
}

TEST_F(ProcessTest, WaitingEndsWithTheProcess) {
    ProcessId pid = 0;
    // A bare "sleep" is found without a path.
    ASSERT_EQ(startDetached({"sleep", "60"}, "", &pid), 0u);
    // A zero timeout returns false at once while the process runs.
    EXPECT_FALSE(waitForProcess(pid, std::chrono::milliseconds(0)));
    std::thread killer([pid] { kill(pid, SIGTERM); });
    EXPECT_TRUE(waitForProcess(pid));
    killer.join();
    waitpid(pid, nullptr, 0);
    // Once reaped, the id is gone and waitForProcess reports true at once.
    EXPECT_TRUE(waitForProcess(pid, std::chrono::milliseconds(0)));  // gone: not waited for
}

TEST(Process, OwnPathAndCommandLineSplitting) {
    EXPECT_EQ(ownExecutablePath(), std::filesystem::canonical(std::string(VEMORA_BIN_DIR) + "/setup_platform_test"));
    EXPECT_EQ(currentProcessId(), getpid());
    const struct {
        std::string line;
        std::vector<std::string> args;
    } cases[] = {
        {"", {}},
        {"ZORPREMOVE", {"ZORPREMOVE"}},
        {"  a   b  ", {"a", "b"}},
        {"\"C:\\Program Files\\x\" ZORPREMOVE 12", {"C:\\Program Files\\x", "ZORPREMOVE", "12"}},
        {"/opt/setup \"ZORPFINISH\" \"/opt/My App\"", {"/opt/setup", "ZORPFINISH", "/opt/My App"}},
        {"a\"b c\"d e", {"ab cd", "e"}},
        {"\"\" x", {"", "x"}},
    };
    // Blanks separate arguments, and quotes group text and are dropped, so "a\"b c\"d e" gives "ab
    // cd" and "e". A pair of quotes alone gives an empty argument, and backslashes stay as they
    // are.
    for (const auto& c : cases) EXPECT_EQ(splitCommandLine(c.line), c.args) << c.line;
}

}  // namespace
}  // namespace setup::platform
