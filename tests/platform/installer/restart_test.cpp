/*
 * Tests the work an installer leaves for the next start. That work is renames and deletions listed
 * in the registry's pending-renames value or in the [Rename] section of WININIT.INI;
 * applyRestartWork carries them out and cancelRestartWork takes them back. The file also tests Run
 * entries mirrored as autostart desktop entries, restart requests and the published special
 * folders. Each test gets a fresh sandbox root from SandboxTest and a Registry stored under that
 * root. BusyFile and FolderLock scopes hold files as in use: work on them is listed in
 * RestartWork::waiting and kept for the next call, while RestartWork::done counts what was carried
 * out.
 */
#include "platform/installer/restart.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/installer/files.hpp"
#include "platform/installer/restart_request.hpp"
#include "tests/platform/installer/desktop_entry.hpp"
#include "tests/platform/installer/sandbox.hpp"

namespace setup::platform {
namespace {

using testing::SandboxTest;

class RestartTest : public SandboxTest {
protected:
    // Reassigned in SetUp once the sandbox root exists, so each test's registry store lives inside
    // its own root.
    Registry registry{""};
    void SetUp() override {
        SandboxTest::SetUp();
        registry = Registry(root / "registry");
        // WININIT.BAK is expected in this folder after a run, and a bare ofstream creates no
        // parent folders, so the folder is made up front.
        std::filesystem::create_directories(settings.folders.windows);
    }
};

TEST_F(RestartTest, RenamesScheduledInTheRegistryHappenAtTheNextStart) {
    const auto target = file("app/APP.DLL", "old");
    const auto replacement = file("app/APP.DL_", "new");
    const auto remover = file("tmp/ZORPRFD.EXE", "remover");
    const auto busy = file("tmp/ZORPRFD.DLL", "still in use");
    // The read-only mark checks that a scheduled rename still replaces a target that cannot be
    // written.
    setAttributes(target, attribute::kReadOnly);
    ASSERT_EQ(moveFileAtRestart(registry, replacement.string(), target.string()), 0u);
    ASSERT_EQ(moveFileAtRestart(registry, remover.string(), ""), 0u);
    ASSERT_EQ(moveFileAtRestart(registry, busy.string(), ""), 0u);
    // A deletion of a path that does not exist: the counts below show it is dropped without being
    // counted as done.
    ASSERT_EQ(moveFileAtRestart(registry, (root / "gone").string(), ""), 0u);
    EXPECT_EQ(pendingRenames(registry).size(), 4u);
    // Nothing happens before the restart.
    EXPECT_EQ(read(target), "old");
    EXPECT_TRUE(fileExists(remover));

    RestartWork work;
    {
        // Holds the file open only for this scope, so the first run sees it in use and the second
        // run does not.
        BusyFile inUse(busy);
        work = applyRestartWork(registry, settings);
    }
    // The rename and the deletion of the remover make 2; the busy file waits, and the missing path
    // neither counts nor stays listed.
    EXPECT_EQ(work.done, 2);
    EXPECT_EQ(work.waiting, std::vector<std::string>{busy.string()});
    EXPECT_EQ(read(target), "new");
    EXPECT_FALSE(fileExists(replacement));
    EXPECT_FALSE(fileExists(remover));
    EXPECT_TRUE(fileExists(busy));
    // Only the waiting entry is written back, with its empty target still marking a deletion.
    EXPECT_EQ(pendingRenames(registry), (std::vector<std::pair<std::string, std::string>>{{busy.string(), ""}}));

    work = applyRestartWork(registry, settings);  // the next start, the file no longer in use
    EXPECT_EQ(work.done, 1);
    EXPECT_FALSE(fileExists(busy));
    // Once the list is empty, the value itself is removed rather than left holding an empty list.
    EXPECT_FALSE(registry.value(RootKey::LocalMachine, kSessionManagerKey, kPendingRenamesValue));
}

// A link put at a path that is to be deleted goes itself; what it leads to is neither looked
// at (a file in use there does not keep the link) nor touched.
TEST_F(RestartTest, ALinkAtAPathToBeDeletedGoesWithoutItsTargetBeingOpened) {
    // The link's target is held in use below, so a deletion that followed the link would be held
    // back and would not count as done.
    const auto target = file("elsewhere/OWN.DAT", "someone's own");
    const auto link = root / "tmp" / "ZORPRFD.DLL";
    std::filesystem::create_directories(link.parent_path());
    std::filesystem::create_symlink(target, link);
    const auto folderLink = root / "tmp" / "ZORPRFD-link";
    std::filesystem::create_directory_symlink(target.parent_path(), folderLink);
    ASSERT_EQ(moveFileAtRestart(registry, link.string(), ""), 0u);
    ASSERT_EQ(moveFileAtRestart(registry, (folderLink / "OWN.DAT").string(), ""), 0u);
    RestartWork work;
    {
        BusyFile inUse(target);
        // Without the hold taking effect, the test would not show that the link's removal ignores
        // its target's state.
        ASSERT_TRUE(inUse.held());
        work = applyRestartWork(registry, settings);
    }
    // Only the link itself counts: the entry through the linked folder is not carried out.
    EXPECT_EQ(work.done, 1);
    EXPECT_FALSE(std::filesystem::is_symlink(link));
    EXPECT_EQ(read(target), "someone's own");
    // Nothing is deleted through a linked folder either: that entry waits.
    work = applyRestartWork(registry, settings);
    // The entry through the linked folder waits again on a second run, with nothing held any more.
    EXPECT_EQ(work.done, 0);
    EXPECT_EQ(work.waiting, std::vector<std::string>{(folderLink / "OWN.DAT").string()});
    EXPECT_EQ(read(target), "someone's own");
}

TEST_F(RestartTest, TheRenameSectionOfWininitIsCarriedOutLikewise) {
    settings.family = Family::Win9x;
    const auto target = file("app/LIB.EXE", "old");
    const auto replacement = file("app/LIB.EX_", "new");
    const auto remover = file("tmp/ZORPRFD.EXE", "remover");
    const auto busy = file("tmp/ZORPRFD.DLL", "busy");
    const auto ini = wininitPath(settings);
    // An unrelated section comes first, so the test can check that the rewritten file keeps only
    // what is still pending.
    std::ofstream(ini, std::ios::binary) << "[Other]\r\nk=v\r\n";
    // The entry is written target=source, the way round this section names a rename.
    ASSERT_EQ(writeProfileString(ini, "Rename", target.string(), replacement.string()), 0u);
    // These appended lines fall under the last section in the file, which the test relies on being
    // the [Rename] section just written; a NUL key marks a deletion.
    std::ofstream(ini, std::ios::binary | std::ios::app)
        << "NUL=" << remover.string() << "\r\nNUL=" << busy.string() << "\r\n";

    RestartWork work;
    {
        BusyFile inUse(busy);
        work = applyRestartWork(registry, settings);
    }
    // The rename and the remover's deletion make 2, while the busy file's line is kept.
    EXPECT_EQ(work.done, 2);
    EXPECT_EQ(read(target), "new");
    EXPECT_FALSE(fileExists(remover));
    EXPECT_TRUE(fileExists(std::filesystem::path(settings.folders.windows) / "WININIT.BAK"));
    // The rewritten file holds only the pending section with the waiting line; the [Other] section
    // is not carried over.
    EXPECT_EQ(read(ini), "[Rename]\r\nNUL=" + busy.string() + "\r\n");

    work = applyRestartWork(registry, settings);
    EXPECT_EQ(work.done, 1);
    EXPECT_FALSE(fileExists(busy));
    // With nothing left to do, the file itself goes.
    EXPECT_FALSE(fileExists(ini));
}

TEST_F(RestartTest, WininitIsReadByTheProfileReaderWithNulInAnyLetterCase) {
    // A header with blanks and text around it, and a last line that ends in a lone CR.
    const auto ini = wininitPath(settings);
    // Each key is written with a different letter case, and every one must be read as a deletion.
    for (const std::string key : {"NUL", "nul", "Nul", "nUl"}) {
        SCOPED_TRACE(key);
        const auto doomed = file("tmp/" + key + ".tmp", "x");
        std::ofstream(ini, std::ios::binary) << "  [Rename] ; pending\r\n"
                                             << key << "=" << doomed.string() << "\r";
        EXPECT_EQ(applyRestartWork(registry, settings).done, 1);
        EXPECT_FALSE(fileExists(doomed));
        // The file is removed after each pass, so the next iteration starts from a fresh
        // WININIT.INI.
        EXPECT_FALSE(fileExists(ini));
    }
}

// WININIT.INI names files by their paths: a path that differs from another only in letter case
// is another file, with a rename or deletion of its own that the writer, the removal's taking
// back and the restart each keep apart.
TEST_F(RestartTest, WininitKeepsPathsApartThatDifferOnlyInLetterCase) {
    settings.family = Family::Win9x;
    const auto upper = file("opt/Demo/A", "old A"), upperCopy = file("opt/Demo/A_", "new A");
    const auto lower = file("opt/Demo/a", "old a"), lowerCopy = file("opt/Demo/a_", "new a");
    const auto other = file("opt/Demo/B", "old B"), otherCopy = file("opt/Demo/B_", "new B");
    const auto doomedUpper = file("tmp/X", "x"), doomedLower = file("tmp/x", "x");
    // A and a name two different files here, so their entries must stay two separate lines.
    ASSERT_EQ(moveFileAtRestartWininit(settings, upperCopy.string(), upper.string()), 0u);
    ASSERT_EQ(moveFileAtRestartWininit(settings, lowerCopy.string(), lower.string()), 0u);
    ASSERT_EQ(moveFileAtRestartWininit(settings, otherCopy.string(), other.string()), 0u);
    ASSERT_EQ(moveFileAtRestartWininit(settings, doomedUpper.string(), ""), 0u);
    ASSERT_EQ(moveFileAtRestartWininit(settings, doomedLower.string(), ""), 0u);
    using Lines = std::vector<std::pair<std::string, std::string>>;
    // Entries keep the order they were written in, each rename as target then source and each
    // deletion under the key NUL.
    EXPECT_EQ(readProfileSection(wininitPath(settings), "Rename"),
              (Lines{{upper.string(), upperCopy.string()},
                     {lower.string(), lowerCopy.string()},
                     {other.string(), otherCopy.string()},
                     {"NUL", doomedUpper.string()},
                     {"NUL", doomedLower.string()}}));

    // A removal of the lower-case file takes back its rename alone.
    const auto removed = [&](const std::string& path) { return path == lower.string(); };
    // The return lists the source of each rename that was taken back, here only the lower-case
    // copy.
    EXPECT_EQ(cancelRestartWork(registry, settings, removed), std::vector<std::string>{lowerCopy.string()});
    EXPECT_EQ(readProfileSection(wininitPath(settings), "Rename"),
              (Lines{{upper.string(), upperCopy.string()},
                     {other.string(), otherCopy.string()},
                     {"NUL", doomedUpper.string()},
                     {"NUL", doomedLower.string()}}));

    // Two renames and two deletions make 4; the lower-case file keeps its old content because its
    // rename was taken back.
    EXPECT_EQ(applyRestartWork(registry, settings).done, 4);
    EXPECT_EQ(read(upper), "new A");
    EXPECT_EQ(read(lower), "old a");
    EXPECT_EQ(read(other), "new B");
    EXPECT_FALSE(fileExists(doomedUpper));
    EXPECT_FALSE(fileExists(doomedLower));
}

TEST_F(RestartTest, WorkOnRemovedFilesIsTakenBackFromBothLists) {
    const auto app = file("app/APP", "old"), copy = file("app/AP_", "new");
    const auto other = file("other/LIB", "old"), otherCopy = file("other/LI_", "new");
    const auto log = file("app/LOG", "log");
    moveFileAtRestart(registry, copy.string(), app.string());
    moveFileAtRestart(registry, otherCopy.string(), other.string());
    moveFileAtRestart(registry, log.string(), "");
    // The same renames are also written to the ini, so a cancellation has to clear both lists.
    ASSERT_EQ(moveFileAtRestartWininit(settings, copy.string(), app.string()), 0u);
    ASSERT_EQ(moveFileAtRestartWininit(settings, otherCopy.string(), other.string()), 0u);
    const auto removed = [&](const std::string& path) { return path == app.string() || path == log.string(); };
    // The copy appears twice, once for each list; the cancelled deletion of LOG adds no path to
    // the result.
    EXPECT_EQ(cancelRestartWork(registry, settings, removed), (std::vector<std::string>{copy.string(), copy.string()}));
    EXPECT_EQ(pendingRenames(registry), (std::vector<std::pair<std::string, std::string>>{{otherCopy.string(), other.string()}}));
    EXPECT_EQ(readProfileSection(wininitPath(settings), "Rename"),
              (std::vector<std::pair<std::string, std::string>>{{wininitField(other.string()), wininitField(otherCopy.string())}}));
}

TEST_F(RestartTest, TheRunValueBecomesAnAutostartEntryAndGoesAgain) {
    // The installer's own path may hold blanks; the Run value names it unquoted.
    const auto setup = file("opt/My Demo/setup", "#!/bin/sh\n");
    chmod(setup.c_str(), 0755);
    // The program path is unquoted while the arguments are quoted, so the entry's writer must find
    // where the path ends.
    const std::string command = setup.string() + " \"ZORPFINISH\" \"" + (root / "opt/My Demo").string() + "\"";
    ASSERT_EQ(setRunEntry(registry, settings, "Demo-Setup", command), 0u);

    const auto value = registry.value(RootKey::LocalMachine, kRunKey, "Demo-Setup");
    ASSERT_TRUE(value);
    EXPECT_EQ(*value, stringValue(command));
    // The stored string ends in a NUL byte, as a registry string value does.
    EXPECT_EQ(value->data.back(), 0);

    const auto entry = autostartEntryPath(settings, "Demo-Setup");
    EXPECT_EQ(entry.parent_path(), settings.folders.autostart);
    EXPECT_EQ(testing::validationProblems(entry), "");
    auto keys = testing::readDesktopEntry(entry);
    // The path with its blank arrives as one argument, with the quotes taken off the others.
    EXPECT_EQ(testing::execArguments(keys["Exec"]),
              (std::vector<std::string>{setup.string(), "ZORPFINISH", (root / "opt/My Demo").string()}));

    ASSERT_EQ(deleteRunEntry(registry, settings, "Demo-Setup"), 0u);
    EXPECT_FALSE(registry.value(RootKey::LocalMachine, kRunKey, "Demo-Setup"));
    EXPECT_FALSE(fileExists(entry));
    // A second delete finds neither the value nor the entry and reports that.
    EXPECT_EQ(deleteRunEntry(registry, settings, "Demo-Setup"), error::kFileNotFound);
}

// The Run key goes with the last value in it, and only then.
TEST_F(RestartTest, TheRunKeyGoesWithItsLastValue) {
    ASSERT_EQ(setRunEntry(registry, settings, "Other-Setup", "/opt/other/setup"), 0u);
    ASSERT_EQ(setRunEntry(registry, settings, "Demo-Setup", "/opt/demo/setup"), 0u);
    ASSERT_EQ(deleteRunEntry(registry, settings, "Demo-Setup"), 0u);
    EXPECT_EQ(registry.valueNames(RootKey::LocalMachine, kRunKey), std::vector<std::string>{"Other-Setup"});
    ASSERT_EQ(deleteRunEntry(registry, settings, "Other-Setup"), 0u);
    // The Run key goes only when its last value goes, and its parent key stays.
    EXPECT_FALSE(registry.keyExists(RootKey::LocalMachine, kRunKey));
    EXPECT_TRUE(registry.keyExists(RootKey::LocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion"));
    // A Run key that holds none of its values is not its to delete.
    ASSERT_EQ(registry.createKey(RootKey::LocalMachine, kRunKey), 0u);
    EXPECT_EQ(deleteRunEntry(registry, settings, "Demo-Setup"), error::kFileNotFound);
    EXPECT_TRUE(registry.keyExists(RootKey::LocalMachine, kRunKey));
}

TEST_F(RestartTest, ARestartRequestTellsTheUserAndIsRecordedNotPerformed) {
    ScriptedDialogs dialogs;
    EXPECT_FALSE(restartPending(registry));
    EXPECT_TRUE(requestRestart(registry, dialogs, nullptr));
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].caption, "Setup");
    EXPECT_EQ(dialogs.shown()[0].text, kRestartNotice);
    // The style is a bit-or of the OK button and the information icon.
    EXPECT_EQ(dialogs.shown()[0].style, box::kOk | box::kIconInformation);
    EXPECT_TRUE(restartPending(registry));

    const auto work = applyRestartWork(registry, settings);
    // The restart work reports the pending request once and clears it, so the second run reports
    // false.
    EXPECT_TRUE(work.restartWasPending);
    EXPECT_FALSE(restartPending(registry));
    EXPECT_FALSE(applyRestartWork(registry, settings).restartWasPending);
}

// The notice is read in the user's language, as the installer's other texts are.
TEST_F(RestartTest, TheRestartNoticeSpeaksTheUsersLanguage) {
    for (const auto& [locale, notice] : {std::pair{"de_DE.UTF-8", kRestartNoticeGerman}, std::pair{"C", kRestartNotice},
                                         std::pair{"en_GB.UTF-8", kRestartNotice}}) {
        // Scoped to this iteration, so the environment is restored before the next locale is
        // tried.
        testing::UserLocale session(locale);
        ScriptedDialogs dialogs;
        requestRestart(registry, dialogs, nullptr);
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(dialogs.shown()[0].text, notice) << locale;
    }
}

TEST_F(RestartTest, TheSystemsFolderValuesArePublishedForTheInstaller) {
    for (Family family : {Family::NT, Family::Win9x}) {
        // A separate store for each family, so the second pass cannot read what the first one
        // wrote.
        Registry r(root / (family == Family::NT ? "nt" : "9x"));
        Settings s = Settings::sandbox(root, family);
        ASSERT_EQ(publishSpecialFolders(r, s), 0u);
        constexpr std::string_view shell = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
        constexpr std::string_view user = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
        EXPECT_EQ(r.value(RootKey::LocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir"),
                  stringValue(s.folders.programFiles));
        EXPECT_EQ(r.value(RootKey::LocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion", "CommonFilesDir"),
                  stringValue(s.folders.commonFiles));
        EXPECT_EQ(r.value(RootKey::CurrentUser, shell, "Programs"), stringValue(s.folders.programs));
        EXPECT_EQ(r.value(RootKey::CurrentUser, shell, "Desktop"), stringValue(s.folders.desktop));
        EXPECT_EQ(r.value(RootKey::CurrentUser, shell, "Fonts"), stringValue(s.folders.fonts));
        // Only NT also writes the user shell folder, as an expandable string; Win9x must not
        // create that key at all.
        if (family == Family::NT)
            EXPECT_EQ(r.value(RootKey::CurrentUser, user, "Programs"), expandStringValue(s.folders.programs));
        else
            EXPECT_FALSE(r.keyExists(RootKey::CurrentUser, user));
        // Published again with nothing changed: the store is not rewritten.
        const auto before = std::filesystem::last_write_time(r.fileOf(RootKey::CurrentUser));
        // A rewrite that goes through a new file would show as a new inode, and an in-place write
        // would show as a new write time; the checks below guard against both.
        const auto inode = [&] {
            struct stat st;
            stat(r.fileOf(RootKey::CurrentUser).c_str(), &st);
            return st.st_ino;
        };
        const auto inodeBefore = inode();
        ASSERT_EQ(publishSpecialFolders(r, s), 0u);
        EXPECT_EQ(inode(), inodeBefore);
        EXPECT_EQ(std::filesystem::last_write_time(r.fileOf(RootKey::CurrentUser)), before);
    }
}

// A folder whose lock is held is still needed whole by the program that runs from it: its
// files, its lock and the folder itself wait, and go at the first start after the lock is let go.
TEST_F(RestartTest, ALockedFolderWaitsWithEverythingInIt) {
    const auto library = file("tmp/ZORPRFD-1/ZORPRFD.DLL", "read into memory, not in use");
    const auto folder = library.parent_path();
    std::vector<std::string> scheduled{library.string(), (folder / kFolderLockName).string(), folder.string()};
    RestartWork work;
    {
        FolderLock lock;
        // The folder is opened only to hand a descriptor to the lock. The waiting results below
        // show the lock is still held after this descriptor is closed.
        const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_EQ(lock.take(descriptor), 0u);
        ::close(descriptor);
        // Scheduled while the lock is held. The order puts the files before their folder, so the
        // folder is empty by the time its own deletion comes.
        for (const std::string& path : scheduled) ASSERT_EQ(moveFileAtRestart(registry, path, ""), 0u);
        work = applyRestartWork(registry, settings);
    }
    EXPECT_EQ(work.done, 0);
    // All three wait, in the order they were scheduled, even though the library itself is not
    // open.
    EXPECT_EQ(work.waiting, scheduled);
    EXPECT_EQ(read(library), "read into memory, not in use");

    work = applyRestartWork(registry, settings);
    // With the lock released, the file, the lock file and then the folder go, making 3.
    EXPECT_EQ(work.done, 3);
    EXPECT_FALSE(fileExists(folder));
    EXPECT_TRUE(pendingRenames(registry).empty());
}

}  // namespace
}  // namespace setup::platform
