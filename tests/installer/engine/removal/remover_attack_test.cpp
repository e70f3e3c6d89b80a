// A removal run by root while another local user (uid 65534) works against it in the shared
// temporary folder and at the registry store: nothing is written through a link, nothing that
// user wrote is run or loaded, and no wait lasts for ever.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include "installer/engine/registration/registration.hpp"
#include "installer/engine/removal/removal.hpp"
#include "platform/installer/files.hpp"
#include "platform/installer/restart.hpp"
#include "tests/installer/engine/registration/entries_fixture.hpp"

namespace setup {
namespace {

namespace fs = std::filesystem;
using platform::RootKey;
using Clock = std::chrono::steady_clock;

constexpr uid_t kOtherUser = 65534;
constexpr const char* kInstallKey = "Software\\Example Works\\Demo\\1.0\\.INSTALL";

// A process of another user (uid and gid 65534, no groups) running `work`; its exit code is
// what `work` returns. Killed when still running at the end.
class OtherUser {
 public:
  explicit OtherUser(const std::function<int()>& work) {
    pid_ = ::fork();
    if (pid_ == 0) {
      if (::setgroups(0, nullptr) != 0 || ::setresgid(kOtherUser, kOtherUser, kOtherUser) != 0 ||
          ::setresuid(kOtherUser, kOtherUser, kOtherUser) != 0)
        ::_exit(100);
      ::_exit(work());
    }
  }
  ~OtherUser() {
    if (pid_ > 0) ::kill(pid_, SIGKILL);
    Wait();
  }
  OtherUser(const OtherUser&) = delete;
  OtherUser& operator=(const OtherUser&) = delete;
  int Wait() {
    int status = 0;
    if (pid_ > 0 && ::waitpid(pid_, &status, 0) == pid_) pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
};

void Put(const fs::path& path, const std::string& text, mode_t mode) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) return;
  [[maybe_unused]] const ssize_t n = ::write(fd, text.data(), text.size());
  ::close(fd);
}

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class RemoverAttackTest : public testing::EntriesSandbox {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root: the removal runs as root against another user";
    testing::EntriesSandbox::SetUp();
    // The other user may pass through the sandbox, and write into its temporary folder only.
    fs::permissions(root, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    fs::permissions(state.TempDir, fs::perms::all | fs::perms::sticky_bit);
    // A file of root's that the other user may name but neither read nor write.
    victim = root / "victim";
    Put(victim, "root's own", 0600);
  }
  void ExpectVictimUntouched() {
    struct stat st {};
    ASSERT_EQ(::lstat(victim.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(Read(victim), "root's own");
  }
  fs::path victim;
};

class RemoverRaceTest : public RemoverAttackTest {
 protected:
  void SetUp() override {
    RemoverAttackTest::SetUp();
    if (IsSkipped()) return;
    UseCompanion({{{kStringResource, 13}, "Remove"}});
    const fs::path installed = root / "opt" / "Demo";
    PlaceInstalledInstaller(installed);
    dump = root / "argv";
    ::setenv("SETUP_ARGV_DUMP", dump.c_str(), 1);
    state.Registry.setValue(RootKey::LocalMachine, UninstallKeyPath(state), "DisplayName", platform::stringValue("Demo 1.0"));
    state.Registry.setValue(RootKey::CurrentUser, kInstallKey, "TYPE", platform::stringValue("ADMIN"));
  }
  void TearDown() override {
    ::unsetenv("SETUP_ARGV_DUMP");
    RemoverAttackTest::TearDown();
  }
  // How the started copy was started: its working folder, then its arguments.
  std::vector<std::string> Started() {
    for (int i = 0; i < 1000 && !fs::exists(dump); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::vector<std::string> parts;
    std::string part;
    for (const char c : Read(dump)) {
      if (c == '\0') parts.push_back(std::exchange(part, std::string()));
      else part += c;
    }
    return parts;
  }
  fs::path dump;
};

// While the removal copies and starts its remover, the other user keeps putting at every name
// the remover has had or might look at: links to root's file and read-only files at the
// copies' names, Qt's settings files and a plug-in in every folder Qt searches, and the same
// into any folder the remover makes.
TEST_F(RemoverRaceTest, AnotherUserRacingInTheTemporaryFolderNeitherRedirectsNorStopsTheRemoval) {
  const fs::path temp = state.TempDir;
  const fs::path stop = root / "stop";
  const std::vector<std::string> pluginFolders{"platforms", "platformthemes", "styles", "imageformats", "iconengines",
                                               "designer", "accessible", "generic", "xcbglintegrations"};
  OtherUser attacker([&] {
    int plantedInside = 0;
    for (int round = 0; !fs::exists(stop) && round < 200000; ++round) {
      for (const char* name : {"ZORPRFD.EXE", "ZORPRFD.DLL"}) {
        ::unlink((temp / name).c_str());
        if (round % 2 == 0) ::symlink(victim.c_str(), (temp / name).c_str());
        else Put(temp / name, "attacker", 0444);
      }
      for (const char* conf : {"qt.conf", "qt6.conf"}) Put(temp / conf, "[Paths]\nPlugins=" + temp.string() + "\n", 0644);
      for (const std::string& folder : pluginFolders) {
        ::mkdir((temp / folder).c_str(), 0755);
        Put(temp / folder / "libattack.so", "attacker", 0755);
      }
      // Into the remover's own folder, should it let anyone in.
      std::error_code ec;
      for (const auto& entry : fs::directory_iterator(temp, ec)) {
        if (!entry.path().filename().string().starts_with("ZORPRFD-")) continue;
        plantedInside += ::symlink(victim.c_str(), (entry.path() / "ZORPRFD.EXE").c_str()) == 0;
        plantedInside += ::mkdir((entry.path() / "platforms").c_str(), 0755) == 0;
        const int fd = ::open((entry.path() / "qt6.conf").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        plantedInside += fd >= 0;
        if (fd >= 0) ::close(fd);
      }
    }
    return plantedInside == 0 ? 0 : 1;
  });

  // Plug-in folders named in the environment are not handed on to the remover.
  ::setenv("QT_PLUGIN_PATH", temp.c_str(), 1);
  ::setenv("QT_QPA_PLATFORM_PLUGIN_PATH", (temp / "platforms").c_str(), 1);
  const auto installedExe = Read(state.ProgramPath);
  const auto installedDll = Read(state.SupportDir + "/SETUP.DLL");
  const std::string program = state.ProgramPath;
  for (int run = 0; run < 12; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    fs::remove(dump);
    ASSERT_EQ(StartRemover(state, true), 3);
    const std::vector<std::string> started = Started();
    ASSERT_EQ(started.size(), 5u);
    const fs::path folder = started[0];
    // The copy runs in its own folder, where nothing but its two files and the folder's lock
    // is: no settings file and no plug-in folder for Qt beside the program or in its working
    // folder.
    EXPECT_EQ(fs::path(started[1]).parent_path(), folder);
    EXPECT_EQ(platform::listDirectory(folder),
              (std::vector<std::string>{platform::kFolderLockName, "ZORPRFD.DLL", "ZORPRFD.EXE"}));
    struct stat st {};
    ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    for (const char* name : {"ZORPRFD.EXE", "ZORPRFD.DLL"}) {
      ASSERT_EQ(::lstat((folder / name).c_str(), &st), 0);
      EXPECT_TRUE(S_ISREG(st.st_mode)) << name;
      EXPECT_EQ(st.st_uid, 0u) << name;
      EXPECT_EQ(st.st_mode & 077, 0u) << name;
    }
    EXPECT_TRUE(Read(folder / "ZORPRFD.EXE") == installedExe);
    EXPECT_EQ(Read(folder / "ZORPRFD.DLL"), installedDll);
    ExpectVictimUntouched();
    const std::string environment = Read(dump.string() + ".env");
    EXPECT_NE(environment.find("SETUP_ARGV_DUMP="), std::string::npos);
    EXPECT_EQ(environment.find("QT_PLUGIN_PATH="), std::string::npos);
    EXPECT_EQ(environment.find("QT_QPA_PLATFORM_PLUGIN_PATH="), std::string::npos);
    // The remover deletes its files and folder when it is done, following no link.
    state.ProgramPath = started[1];
    RemoveOwnCopy(state);
    state.ProgramPath = program;
    EXPECT_FALSE(fs::exists(folder));
  }
  ::unsetenv("QT_PLUGIN_PATH");
  ::unsetenv("QT_QPA_PLATFORM_PLUGIN_PATH");
  Put(stop, "", 0644);
  EXPECT_EQ(attacker.Wait(), 0) << "the other user put something into the remover's folder";
  ExpectVictimUntouched();
  EXPECT_TRUE(dialogs.shown().empty());
  // The restart work that deletes what the removers left follows none of the links either.
  platform::applyRestartWork(state.Registry, state.Settings);
  ExpectVictimUntouched();
}

// The companion library's code comes only from a file of root's that no one else may change,
// never through a link, and what is loaded is the very bytes that were checked.
TEST_F(RemoverAttackTest, NoLibraryTheOtherUserWroteOrCanChangeIsLoaded) {
  const fs::path temp = state.TempDir;
  const fs::path built = fs::path(VEMORA_BIN_DIR) / "demo-setup.DLL";
  const fs::path own = temp / "own.DLL";
  CopyFile(built, own);
  fs::permissions(own, fs::perms::owner_read | fs::perms::owner_write);
  OtherUser planting([&] {
    std::ifstream in(built, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Put(temp / "planted.DLL", bytes, 0644);
    return ::symlink(own.c_str(), (temp / "link.DLL").c_str()) == 0 ? 0 : 1;
  });
  ASSERT_EQ(planting.Wait(), 0);
  const fs::path writable = temp / "writable.DLL";
  CopyFile(built, writable);
  fs::permissions(writable, fs::perms::all);
  for (const fs::path& refused : {temp / "planted.DLL", temp / "link.DLL", writable}) {
    SCOPED_TRACE(refused.string());
    EXPECT_THROW(CompanionLibrary::Load(refused), CompanionLoadError);
  }

  // Loaded from root's own file; the file then replaced by another (as a race after the
  // check would): the code in use is the copy of the checked bytes, not the file's.
  const CompanionLibrary library = CompanionLibrary::Load(own);
  void* code = library.Export("ZORPGetInstallDir");
  ASSERT_NE(code, nullptr);
  Dl_info info{};
  ASSERT_NE(::dladdr(code, &info), 0);
  EXPECT_NE(fs::path(info.dli_fname), own);
  EXPECT_TRUE(std::string(info.dli_fname).starts_with("/proc/self/fd/")) << info.dli_fname;
  fs::remove(own);
  Put(own, "replaced", 0600);
  EXPECT_NE(library.Export("ZORPBeforeExit"), nullptr);
}

// The registry store's lock: another user can neither take it nor keep root waiting, and a
// lock held past the wait by anyone is reported, not waited for without end.
TEST_F(RemoverAttackTest, TheStoreLockCannotBeHeldByAnotherUserAndAWaitForItEnds) {
  const fs::path store = state.Settings.registryFolder;
  // The store's folder as earlier versions made it: open to everyone for reading.
  fs::permissions(store, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
  const fs::path held = fs::path(state.TempDir) / "held";
  const fs::path release = fs::path(state.TempDir) / "release";
  OtherUser holder([&] {
    // The lock as it was: the folder itself. Held until told to let go.
    const int fd = ::open(store.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0) return 1;
    Put(held, "", 0644);
    for (int i = 0; i < 3000 && !fs::exists(release); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return 0;
  });
  for (int i = 0; i < 500 && !fs::exists(held); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(fs::exists(held));
  const auto start = Clock::now();
  EXPECT_EQ(state.Registry.setValue(RootKey::LocalMachine, "Software\\Demo", "Probe", platform::dwordValue(1)),
            platform::error::kSuccess);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
  EXPECT_EQ(fs::status(store).permissions(), fs::perms::owner_all);
  Put(release, "", 0644);
  EXPECT_EQ(holder.Wait(), 0);

  // The lock file in the folder that only root may enter is out of the other user's reach.
  OtherUser trying([&] { return ::open((store / ".lock").c_str(), O_RDONLY) < 0 && errno == EACCES ? 0 : 1; });
  EXPECT_EQ(trying.Wait(), 0);

  // Held (by a program of root's own) past the wait: the removal says so and changes nothing.
  UseCompanion({{{kStringResource, 13}, "Remove"}});
  state.Registry.setValue(RootKey::LocalMachine, UninstallKeyPath(state), "DisplayName", platform::stringValue("Demo 1.0"));
  state.Registry.setLockWaitForTesting(std::chrono::milliseconds(200));
  const int fd = ::open((store / ".lock").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  pid_t locker = ::fork();
  if (locker == 0) {
    ::flock(fd, LOCK_EX);
    ::pause();
    ::_exit(0);
  }
  ::close(fd);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const auto waited = Clock::now();
  EXPECT_EQ(StartRemover(state, true), kRemovalStopped);
  EXPECT_EQ(state.Registry.checkAccess(), platform::error::kSharingViolation);
  EXPECT_LT(Clock::now() - waited, std::chrono::seconds(3));
  ::kill(locker, SIGKILL);
  ::waitpid(locker, nullptr, 0);
  ASSERT_FALSE(dialogs.shown().empty());
  EXPECT_NE(dialogs.shown().back().text.find(platform::systemErrorText(platform::error::kSharingViolation)), std::string::npos)
      << dialogs.shown().back().text;
  EXPECT_TRUE(state.Registry.keyExists(RootKey::LocalMachine, UninstallKeyPath(state)));

  // A store folder of the other user's is not used at all: nothing is read from it.
  const fs::path foreign = root / "foreign";
  fs::create_directories(foreign);
  platform::Registry other(foreign);
  ASSERT_EQ(other.setValue(RootKey::LocalMachine, "Software\\Demo", "Probe", platform::dwordValue(1)), platform::error::kSuccess);
  ASSERT_EQ(::chown(foreign.c_str(), kOtherUser, kOtherUser), 0);
  EXPECT_EQ(other.checkAccess(), platform::error::kAccessDenied);
  EXPECT_FALSE(other.value(RootKey::LocalMachine, "Software\\Demo", "Probe"));
}

}  // namespace
}  // namespace setup
