// The desktop's programs for PDF documents: associations, Exec lines, package versions and a
// stub reader started with its argument vector.
#include "platform/desktop/applications.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/desktop/pdfshell.hpp"

namespace vemora::desktop {
namespace {

// Each test gets its own temporary tree named by process id and test name, so runs and tests share
// no files; data lists the user folder before the system folder.
class Desktop : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("vemora desktop " + std::to_string(::getpid()) + " " + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run left behind if it ended before TearDown.
        fs::remove_all(root);
        for (const char* o : {"config", "data/applications", "system/applications", "program"}) fs::create_directories(root / o);
        folders.config = {root / "config"};
        folders.data = {root / "data", root / "system"};
    }
    void TearDown() override { fs::remove_all(root); }

    void write(const fs::path& file, const std::string& text) const {
        fs::create_directories(file.parent_path());
        // The parent folder is made first; binary mode writes the text as given.
        std::ofstream(file, std::ios::binary) << text;
    }
    // An application entry in the user's applications folder.
    void application(const std::string& id, const std::string& exec, const std::string& extra = "") const {
        // extra goes after the Exec line, for keys such as Hidden or TryExec.
        write(root / "data/applications" / id, "[Desktop Entry]\nType=Application\nName=" + id + "\nExec=" + exec + "\n" + extra);
    }
    std::string chosen(std::string_view type = "application/pdf") const {
        auto a = defaultApplication(type, folders);
        // Gives the chosen entry's file name, or "(none)" when defaultApplication finds none, so
        // each check compares one string.
        return a ? a->desktopFile.filename().string() : "(none)";
    }

    fs::path root;
    XdgFolders folders;
};

TEST(Exec, LinesSplitAndExpandWithoutAShell) {
    // A space, "$(...)" and ";" in the path must reach the program as one unchanged argument,
    // which only holds when no shell takes part.
    const std::string doc = "/tmp/a b/$(rm x);DY610.fdf";
    DesktopEntry a;
    a.name = "Reader";
    a.icon = "reader-icon";
    a.desktopFile = "/usr/share/applications/reader.desktop";
    struct Case {
        std::string exec;
        std::vector<std::string> argv;
    };
    // %f, %U and %u become the document; quotes and backslash escapes are undone; %i gives
    // "--icon" and the icon, %c the name, %k the entry's path, %% a percent sign, and "" an empty
    // argument.
    const std::vector<Case> cases = {
        {"reader %f", {"reader", doc}},
        {"\"/opt/my reader/bin\"  --page=1 %U", {"/opt/my reader/bin", "--page=1", doc}},
        {"prog \"say \\\"hi\\\" \\$HOME \\\\ \\`x\\`\" %u", {"prog", "say \"hi\" $HOME \\ `x`", doc}},
        {"prog --file=%f %i %c %k %d 100%% \"\"", {"prog", "--file=" + doc, "--icon", "reader-icon", "Reader", "/usr/share/applications/reader.desktop", "100%", ""}},
        {"prog --new-window", {"prog", "--new-window", doc}},  // no file code: the file goes last
    };
    for (const Case& f : cases) {
        auto parts = splitExec(f.exec);
        ASSERT_TRUE(parts) << f.exec;
        a.exec = *parts;
        // commandFor expands the parts that splitExec produced.
        EXPECT_EQ(commandFor(a, doc), f.argv) << f.exec;
    }
    // An unclosed quote makes splitExec fail.
    EXPECT_FALSE(splitExec("prog \"open %f"));
}

TEST_F(Desktop, AssociationsInTheirOrderOfPrecedence) {
    application("def.desktop", "def %f");
    application("added.desktop", "added %f");
    application("cache.desktop", "cache %f");
    application("hidden.desktop", "hidden %f", "Hidden=true\n");
    application("missing.desktop", "missing %f", "TryExec=no-such-program-vemora\n");
    write(root / "system/applications/vendor/reader.desktop", "[Desktop Entry]\nType=Application\nExec=vendor %f\n");
    write(root / "system/applications/mimeinfo.cache", "[MIME Cache]\napplication/pdf=cache.desktop;\n");
    // With only the cache naming it, cache.desktop is chosen, and a type nobody handles gives
    // none.
    EXPECT_EQ(chosen(), "cache.desktop");
    EXPECT_EQ(chosen("image/png"), "(none)");

    write(root / "data/applications/mimeapps.list", "[Added Associations]\napplication/pdf=hidden.desktop;added.desktop;\n");
    // Added associations beat the cache; hidden.desktop comes first but is skipped as Hidden.
    EXPECT_EQ(chosen(), "added.desktop");

    // defaults come first; an entry that is gone, hidden or whose program is missing is passed over
    write(root / "config/mimeapps.list",
          "[Default Applications]\napplication/pdf=gone.desktop;missing.desktop;def.desktop\n");
    // gone.desktop has no file and missing.desktop names a TryExec program that is not found, so
    // def.desktop is the first usable default.
    EXPECT_EQ(chosen(), "def.desktop");

    // the desktop's own list first, with an id whose "-" is a sub-folder
    folders.desktops = {"gnome"};
    write(root / "config/gnome-mimeapps.list", "[Default Applications]\napplication/pdf=vendor-reader.desktop\n");
    // The id vendor-reader.desktop resolves to vendor/reader.desktop in the system applications
    // folder.
    EXPECT_EQ(chosen(), "reader.desktop");

    // removed associations take added and cached ones away, not defaults
    folders.desktops.clear();
    fs::remove(root / "config/mimeapps.list");
    write(root / "config/mimeapps.list",
          "[Removed Associations]\napplication/pdf=added.desktop;cache.desktop;def.desktop;\n"
          "[Default Applications]\napplication/pdf=def.desktop\n");
    // Removal drops added.desktop and cache.desktop, but def.desktop stays chosen as a default.
    EXPECT_EQ(chosen(), "def.desktop");
    fs::remove(root / "data/applications/def.desktop");
    // Once def.desktop's file is gone, nothing is left.
    EXPECT_EQ(chosen(), "(none)");
}

// A reader that writes its folder and arguments, one a line, into "started.txt" beside it.
class Stubreader : public Desktop {
protected:
    void SetUp() override {
        Desktop::SetUp();
        // The space in the folder name checks that the path is passed as one argument.
        program = root / "bin dir" / "reader";
        // The stub writes to a .tmp file and renames it, so started never reads a half-written
        // list.
        write(program, "#!/bin/sh\n{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"" +
                           (root / "started.tmp").string() + "\"\nmv \"" + (root / "started.tmp").string() + "\" \"" +
                           (root / "started.txt").string() + "\"\n");
        ::chmod(program.c_str(), 0755);
        manual = root / "program/Vemora.pdf";
        write(manual, "%PDF-1.4\n");
    }
    // What the stub wrote, once it has run (nothing when it did not run within a minute).
    std::vector<std::string> started() const {
        // 600 waits of 100 ms make the one-minute limit.
        for (int i = 0; i < 600 && !fs::exists(root / "started.txt"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::ifstream in(root / "started.txt");
        std::vector<std::string> lines;
        for (std::string z; std::getline(in, z);) lines.push_back(z);
        return lines;
    }
    fs::path program, manual;
};

TEST_F(Stubreader, FindsTheAssociatedReaderAndStartsItWithTheDocument) {
    Pdfshell shell(folders);
    // A missing file gives fileMissing before any lookup; an existing one with no association
    // gives noAssociation.
    EXPECT_EQ(shell.findProgram((root / "program/missing.pdf").string()).result, Pdfshell::fileMissing);
    EXPECT_EQ(shell.findProgram(manual.string()).result, Pdfshell::noAssociation);

    application("reader.desktop", "\"" + program.string() + "\" --page 1 %f");
    write(root / "config/mimeapps.list", "[Default Applications]\napplication/pdf=reader.desktop\n");
    Pdfshell::Program reader = shell.findProgram(manual.string());
    EXPECT_GE(reader.result, 32);
    EXPECT_EQ(reader.path, program.string());

    const fs::path folder = root / "program";
    // Opening a document that is not there yet gives fileMissing.
    EXPECT_EQ(shell.open((folder / "DY610.fdf").string(), folder.string()), Pdfshell::fileMissing);
    const std::string document = (folder / "DY610.fdf").string();
    write(document, "%FDF-1.2\n");
    EXPECT_EQ(shell.open(document, folder.string()), Pdfshell::success);
    // pwd shows the working folder is folder; the document replaces %f after the entry's own
    // arguments.
    EXPECT_EQ(started(), (std::vector<std::string>{folder.string(), "--page", "1", document}));

    // a program that is not there is no association
    application("reader.desktop", "no-such-reader-vemora %f");
    // Once the entry names a program that is not found, both lookup and opening give
    // noAssociation.
    EXPECT_EQ(shell.findProgram(manual.string()).result, Pdfshell::noAssociation);
    EXPECT_EQ(shell.open(document, folder.string()), Pdfshell::noAssociation);
}

TEST(PackageVersion, LeadingDottedNumbers) {
    struct Case {
        std::string text;
        FileVersion version;
    };
    // An epoch before ":" is dropped, reading stops at the first part that is not a number, at
    // most four parts count, 70000 is capped at 65535, and text with no number gives zeros.
    const std::vector<Case> cases = {
        {"1:43.1-2+b1", {43, 1, 0, 0}},
        {"22.12.3-1", {22, 12, 3, 0}},
        {"1.21.1+ds2-1", {1, 21, 1, 0}},
        {"3.04+git20220601-1", {3, 4, 0, 0}},
        {"10.0.0.0.5", {10, 0, 0, 0}},
        {"115.5.0esr-1~deb12u1", {115, 5, 0, 0}},
        {"70000.2", {65535, 2, 0, 0}},
        {"abc", {0, 0, 0, 0}},
    };
    for (const Case& f : cases) EXPECT_EQ(versionFromPackageVersion(f.text), f.version) << f.text;
}

TEST_F(Desktop, PackageVersionOfAnInstalledProgramAndOfAFileOfNoPackage) {
    const auto dpkg = programPath("dpkg-query");
    // Skipped where dpkg-query is not found; its own version must start at 1 or more, and a file
    // no package owns gives none.
    if (!dpkg) GTEST_SKIP() << "no package database";
    auto version = packageVersion(*dpkg);
    ASSERT_TRUE(version);
    EXPECT_GE((*version)[0], 1);
    write(root / "own", "#!/bin/sh\n");
    EXPECT_FALSE(packageVersion(root / "own"));
}

}  // namespace
}  // namespace vemora::desktop
