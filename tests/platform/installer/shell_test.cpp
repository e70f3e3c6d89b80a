/*
 * Checks how shortcuts are written and deleted inside a sandbox folder. createShortcut writes a
 * desktop entry, which the test reads back, validates and then splits its Exec line into
 * arguments: a program target gives an Application entry that starts it, and a document target
 * gives a Link entry whose URL is a file URL. desktopExecValue is tested on its own for how it
 * quotes each argument. deleteShellItem removes only the one named item and reports missing,
 * non-empty or empty-path items as error codes.
 */
#include "platform/installer/shell.hpp"

#include <sys/stat.h>

#include "tests/platform/installer/desktop_entry.hpp"
#include "tests/platform/installer/sandbox.hpp"

namespace setup::platform {
namespace {

using testing::SandboxTest;

// Adds nothing to SandboxTest; the tests use that fixture's root and file helpers.
class ShellTest : public SandboxTest {};

TEST_F(ShellTest, ProgramShortcutsStartTheProgramWithItsArguments) {
    const auto program = file("My Programs/Demo/demo", "#!/bin/sh\n");
    // The target is made executable. This test expects an Application entry for it, while the
    // plain PDF in the next test becomes a Link.
    chmod(program.c_str(), 0755);
    const auto folder = root / "share/applications/Tools/Demo/Help";
    std::filesystem::create_directories(folder);
    const auto link = folder / ("Manual" + std::string(kShortcutExtension));
    // Every argument holds a character that quoting must protect: spaces, double quotes, a percent
    // sign, a dollar, a backslash, single quotes and backticks. The Exec check below expects each
    // one back unchanged as a single argument. The name "Help\Manual" is read back as just
    // "Manual".
    const Shortcut shortcut{program.string(), "-open \"My File.dem\" 100% $HOME \\x 'q' `a`",
                            "Help\\Manual", (root / "My Programs/Demo").string()};
    ASSERT_EQ(createShortcut(link, shortcut), 0u);

    EXPECT_EQ(testing::validationProblems(link), "");
    auto entry = testing::readDesktopEntry(link);
    EXPECT_EQ(entry["Type"], "Application");
    EXPECT_EQ(entry["Name"], "Manual");
    EXPECT_EQ(entry["Path"], (root / "My Programs/Demo").string());
    auto args = testing::execArguments(entry["Exec"]);
    ASSERT_TRUE(args) << entry["Exec"];
    EXPECT_EQ(*args, (std::vector<std::string>{program.string(), "-open", "My File.dem", "100%", "$HOME", "\\x",
                                               "'q'", "`a`"}));

    // Written again: replaced whole.
    ASSERT_EQ(createShortcut(link, {program.string(), "", "Manual", ""}), 0u);
    entry = testing::readDesktopEntry(link);
    EXPECT_EQ(testing::execArguments(entry["Exec"]), std::vector<std::string>{program.string()});
    // An empty working folder leaves no Path key at all, not an empty one.
    EXPECT_EQ(entry.count("Path"), 0u);

    EXPECT_EQ(deleteShellItem(link), 0u);
    EXPECT_FALSE(std::filesystem::exists(link));
    // Deleting a second time finds nothing and reports kFileNotFound instead of 0.
    EXPECT_EQ(deleteShellItem(link), error::kFileNotFound);
}

TEST_F(ShellTest, DocumentShortcutsOpenTheDocument) {
    const auto manual = file("Demo Docs/Manual #1.pdf", "%PDF");
    const auto link = root / "Desktop" / "Manual.desktop";
    std::filesystem::create_directories(link.parent_path());
    ASSERT_EQ(createShortcut(link, {manual.string(), "", "Manual", ""}), 0u);
    EXPECT_EQ(testing::validationProblems(link), "");
    auto entry = testing::readDesktopEntry(link);
    EXPECT_EQ(entry["Type"], "Link");
    // The URL keeps the slashes but percent-encodes a space as %20 and "#" as %23. Only the part
    // under root is encoded here, so root itself must hold no such characters.
    EXPECT_EQ(entry["URL"], "file://" + (root / "Demo%20Docs/Manual%20%231.pdf").string());
}

// The expected values are C++ literals. Plain words stay bare, while a space, an empty argument, a
// double quote, a backslash or a dollar brings quotes. A "%" is doubled without quotes. Each
// backslash the quoting adds is doubled once more, so "C:\x" becomes "C:\\\\x" inside the quotes.
TEST(DesktopExec, ArgumentsAreQuotedOnlyWhereNeeded) {
    const struct {
        std::vector<std::string> argv;
        std::string exec;
    } cases[] = {
        {{"/opt/demo/demo", "-x"}, "/opt/demo/demo -x"},
        {{"/opt/My App/demo"}, "\"/opt/My App/demo\""},
        {{"a", ""}, "a \"\""},
        {{"a", "say \"hi\""}, "a \"say \\\\\"hi\\\\\"\""},
        {{"a", "C:\\x"}, "a \"C:\\\\\\\\x\""},
        {{"a", "50%"}, "a 50%%"},
        {{"a", "$HOME"}, "a \"\\\\$HOME\""},
    };
    // The expected text is streamed so that a failure names its case.
    for (const auto& c : cases) EXPECT_EQ(desktopExecValue(c.argv), c.exec) << c.exec;
}

// Only the one name goes: a folder that holds anything stays with all it holds, and a link
// goes without what it leads to.
TEST_F(ShellTest, DeletingNeverTakesAFoldersContentOrALinksTarget) {
    const auto notes = file("Desktop/Demo.desktop/notes.txt", "mine");
    // A name ending in .desktop that is really a folder with content is refused with kDirNotEmpty,
    // and its content stays.
    EXPECT_EQ(deleteShellItem(root / "Desktop/Demo.desktop"), error::kDirNotEmpty);
    EXPECT_TRUE(std::filesystem::exists(notes));

    const auto target = file("Documents/Demo.desktop", "mine");
    std::filesystem::create_directories(root / "Programs/Demo");
    std::filesystem::create_symlink(target, root / "Programs/Demo/Demo.desktop");
    std::filesystem::create_directory_symlink(root / "Documents", root / "Programs/Demo/Help");
    // Deleting a file link or a folder link removes only the link; the Documents target is still
    // checked afterwards.
    EXPECT_EQ(deleteShellItem(root / "Programs/Demo/Demo.desktop"), 0u);
    EXPECT_EQ(deleteShellItem(root / "Programs/Demo/Help"), 0u);
    EXPECT_TRUE(std::filesystem::exists(target));
    // With both links gone, the Demo folder is empty and can be removed, which leaves Programs
    // empty.
    EXPECT_EQ(deleteShellItem(root / "Programs/Demo"), 0u);
    EXPECT_TRUE(std::filesystem::is_empty(root / "Programs"));
    // An empty path is refused with kInvalidParameter.
    EXPECT_EQ(deleteShellItem(""), error::kInvalidParameter);
}

}  // namespace
}  // namespace setup::platform
