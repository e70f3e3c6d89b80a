// An install pass run by root into a folder that another local user (uid 65534) owns or can
// change, or one above it, after that user planted links at the names the install writes: the
// pass is refused before anything is written. Links left in a folder that passes (made by
// root, standing in for leftovers) are never written through.
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "installer/engine/extraction/extract_package.hpp"
#include "installer/engine/record/install_record.hpp"
#include "installer/engine/services.hpp"
#include "tests/installer/engine/extraction/extraction_fixture.hpp"

namespace setup::testing {
namespace {

namespace fs = std::filesystem;
using overwrite::kAlways, overwrite::kNever;

constexpr uid_t kOtherUser = 65534;

// Runs the shell command `script` as another user (uid and gid 65534, no groups); its exit code.
int AsOtherUser(const std::string& script) {
  const std::string command = "setpriv --reuid=65534 --regid=65534 --clear-groups -- sh -c '" + script + "'";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class FolderAttack : public ExtractionSandbox {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root: root installs while another user works against it";
    ExtractionSandbox::SetUp();
    // The other user may pass through the sandbox; root's own files stay closed to them.
    fs::permissions(root, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    victim = root / "victim";
    WriteFile(victim, "root's own");
    fs::permissions(victim, fs::perms::owner_read | fs::perms::owner_write);
    victimFolder = root / "system";
    fs::create_directories(victimFolder);

    tools::PackedCabinet files, data;
    files.Files = {Packed("Vemora.pdf", "manual"), Packed("APP.INI", "Home=<InstallDir>"), Packed("KEPT.TXT", "kept")};
    data.Files = {Packed("R407C.fld", "data")};
    WritePackage({files, data});
    AddComponent("<InstallDir>", 30, {{"Vemora.pdf", kAlways}, {"APP.INI", file_flag::kText}, {"KEPT.TXT", kNever}});
    AddComponent("<InstallDir>/REFLIBS", 4, {{"R407C.fld", kAlways}});
  }

  // The names the install writes in the installation folder, each a link to root's file (the
  // data folder a link to root's folder).
  std::string PlantLinks(const fs::path& folder) const {
    std::string script;
    for (const char* name : {"SETUP.EXE.new", "SETUP.DLL.new", "SETUP.EXE", "SETUP.DLL", "Vemora.pdf", "APP.INI", "KEPT.TXT"})
      script += "ln -s " + victim.string() + " " + (folder / name).string() + " && ";
    return script + "ln -s " + victimFolder.string() + " " + (folder / "REFLIBS").string();
  }

  void ExpectNothingOutsideChanged() {
    struct stat st {};
    ASSERT_EQ(::lstat(victim.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(ReadText(victim), "root's own");
    EXPECT_TRUE(fs::is_empty(victimFolder));
  }

  fs::path victim, victimFolder;
};

// The folder, or one above it, is another user's or writable by them; the links are theirs.
TEST_F(FolderAttack, AFolderAnotherUserCanChangeIsRefusedBeforeAnythingIsWritten) {
  const fs::path home = root / "home";
  const struct Case {
    const char* what;
    fs::path installDir;
    fs::path culprit;
    const char* why;
    std::string prepare;  // as root, before the other user plants the links
  } cases[] = {
      {"the folder is theirs", home / "theirs", home / "theirs", "belongs to another user",
       "mkdir -p " + (home / "theirs").string() + " && chown 65534:65534 " + (home / "theirs").string()},
      {"a folder above is theirs", home / "above" / "Vemora", home / "above", "belongs to another user",
       "mkdir -p " + (home / "above").string() + " && chown 65534:65534 " + (home / "above").string() +
           " && setpriv --reuid=65534 --regid=65534 --clear-groups mkdir " + (home / "above" / "Vemora").string()},
      // A shared folder of their group: they put a folder of their own in place of root's.
      {"a folder above is writable by their group", home / "shared" / "Vemora", home / "shared",
       "may be changed by other users",
       "mkdir -p " + (home / "shared" / "Vemora").string() + " && chgrp 65534 " + (home / "shared").string() +
           " && chmod 0775 " + (home / "shared").string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::create_directories(home);
    ASSERT_EQ(std::system(c.prepare.c_str()), 0);
    std::string plant = PlantLinks(c.installDir);
    if (c.culprit == home / "shared") {
      // Group write lets them rename root's folder away and make their own.
      const std::string folder = c.installDir.string();
      plant = "mv " + folder + " " + folder + ".old && mkdir " + folder + " && " + plant;
    }
    ASSERT_EQ(AsOtherUser(plant), 0);
    state.InstallDir = c.installDir.string();
    const auto before = platform::listDirectory(c.installDir);
    const std::size_t shown = dialogs.shown().size();

    EXPECT_FALSE(extraction.ExtractPackage(0));
    ASSERT_EQ(dialogs.shown().size(), shown + 1);
    EXPECT_EQ(dialogs.shown()[shown].text,
              "The folder " + c.installDir.string() + "\n" + c.culprit.string() + ": " + c.why + " cannot be made.");
    EXPECT_EQ(platform::listDirectory(c.installDir), before);
    ExpectNothingOutsideChanged();
    fs::remove_all(home);
  }
}

// Root's own links in root's folder (left from before): every file is put in place of the link
// at its name, whatever its overwrite rule, and what the links lead to stays as it was. A
// link in place of a folder below the installation folder is not followed: the pass stops at it.
TEST_F(FolderAttack, LinksLeftInAnAcceptedFolderAreReplacedNeverWrittenThrough) {
  const fs::path folder = root / "opt" / "Vemora";
  fs::create_directories(folder);
  ASSERT_EQ(std::system(PlantLinks(folder).c_str()), 0);
  state.InstallDir = folder.string();

  EXPECT_FALSE(extraction.ExtractPackage(0));
  ASSERT_EQ(dialogs.shown().size(), 2u);
  EXPECT_EQ(dialogs.shown()[0].text, "The folder " + (folder / "REFLIBS").string() + "\n" + (folder / "REFLIBS").string() +
                                         ": is a link, which the installation does not follow cannot be made.");
  // The failed first pass is taken back: the files it put in place of links go again, through
  // no link either.
  EXPECT_EQ(dialogs.shown()[1].text, NotCompletedText(true));
  ExpectNothingOutsideChanged();
  for (const char* name : {"Vemora.pdf", "APP.INI", "KEPT.TXT"})
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder / name))) << name;
  EXPECT_TRUE(fs::is_symlink(folder / "REFLIBS"));
  for (const auto& entry : fs::directory_iterator(folder))
    EXPECT_NE(entry.path().filename().string().front(), '.') << "a new file left under its own name";

  // Without the link in place of the data folder the pass goes through: every file takes the
  // place of the link at its name.
  fs::remove_all(folder);
  fs::create_directories(folder);
  ASSERT_EQ(std::system(PlantLinks(folder).c_str()), 0);
  fs::remove(folder / "REFLIBS");
  EXPECT_TRUE(extraction.ExtractPackage(0));
  ExpectNothingOutsideChanged();
  for (const char* name : {"Vemora.pdf", "APP.INI", "KEPT.TXT", "SETUP.EXE", "SETUP.DLL"})
    EXPECT_FALSE(fs::is_symlink(folder / name)) << name;
  EXPECT_EQ(ReadText(folder / "Vemora.pdf"), "manual");
  EXPECT_EQ(ReadText(folder / "APP.INI"), "Home=" + folder.string() + "\r\n");
  EXPECT_EQ(ReadText(folder / "KEPT.TXT"), "kept");
  EXPECT_EQ(ReadText(folder / "SETUP.DLL"), "companion");
  EXPECT_TRUE(CarriesInstallRecord(folder / "SETUP.EXE"));
  for (const auto& entry : fs::directory_iterator(folder))
    EXPECT_NE(entry.path().filename().string().front(), '.') << "a new file left under its own name";
}

}  // namespace
}  // namespace setup::testing
