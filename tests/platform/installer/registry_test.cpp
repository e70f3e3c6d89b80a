/*
 * Tests Registry, a store kept in files under one folder, one file per root key, where key paths
 * compare regardless of case and keep their first spelling. Typed values must survive the file
 * byte for byte, and a write cut off halfway must leave the old file readable. Writers in several
 * processes must lose nothing, and a damaged file is reported with its first bad line and never
 * overwritten. registry() builds a new object over the same folder each time, so the files are the
 * only state shared between objects.
 */
#include "platform/installer/registry.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "tests/platform/installer/sandbox.hpp"

namespace setup::platform {
namespace {

using testing::SandboxTest;

class RegistryTest : public SandboxTest {
protected:
    // A new object each call, so whatever a second object sees must have reached the file.
    Registry registry() const { return Registry(root / "registry"); }
};

TEST_F(RegistryTest, ValuesOfEveryTypeRoundTripByteForByteThroughTheFile) {
    std::vector<std::uint8_t> everyByte;
    for (int b = 0; b < 256; ++b) everyByte.push_back(std::uint8_t(b));
    // The name holds blanks, '%', a backslash, '=', a newline, a zero byte and a 0xff byte, all of
    // which the file format must carry.
    const std::string oddName = std::string("name with blanks, %, \\, = and \n") + '\0' + "\xff";
    const struct {
        std::string name;
        RegistryValue value;
        // The stored byte count: stringValue adds a trailing zero by default, so "C:\App" is 6
        // characters plus 1, and with false it stays 6.
        std::size_t size;
    } cases[] = {
        {"", stringValue("C:\\App"), 7},               // default value, with its zero
        {"NoZero", stringValue("C:\\App", false), 6},  // written without the zero
        {"Empty", stringValue("", false), 0},
        {"Expand", expandStringValue("%HOME%/x"), 9},
        {"Dword", dwordValue(0xDEADBEEF), 4},
        {"Binary", binaryValue(everyByte), 256},
        {oddName, stringValue(std::string("a\0b", 3), false), 3},
        {"OddType", RegistryValue{0x12345678, {1, 2}}, 2},
    };
    {
        // The writer is scoped so it is gone before the reader opens the file.
        Registry writer = registry();
        for (const auto& c : cases)
            ASSERT_EQ(writer.setValue(RootKey::LocalMachine, "Software\\Key with blank\\%41", c.name, c.value), 0u);
    }
    const Registry reader = registry();  // a fresh object reads everything from the file
    for (const auto& c : cases) {
        // The key path is spelled in other letter case to show lookup ignores case.
        auto v = reader.value(RootKey::LocalMachine, "software\\KEY WITH BLANK\\%41", c.name);
        ASSERT_TRUE(v) << c.name;
        EXPECT_EQ(*v, c.value) << c.name;
        EXPECT_EQ(v->data.size(), c.size) << c.name;
    }
    std::vector<std::string> names;
    for (const auto& c : cases) names.push_back(c.name);
    // Names come back in the order they were written, not sorted.
    EXPECT_EQ(reader.valueNames(RootKey::LocalMachine, "Software\\Key with blank\\%41"), names);
    EXPECT_EQ(asDword(*reader.value(RootKey::LocalMachine, "Software\\Key with blank\\%41", "Dword")), 0xDEADBEEFu);
    EXPECT_EQ(asString(*reader.value(RootKey::LocalMachine, "Software\\Key with blank\\%41", "")), "C:\\App");
}

TEST_F(RegistryTest, RootsAreSeparateFilesAndKeysEnumerateSorted) {
    Registry r = registry();
    ASSERT_EQ(r.createKey(RootKey::CurrentUser, "Software\\b"), 0u);
    ASSERT_EQ(r.createKey(RootKey::CurrentUser, "Software\\A\\deep"), 0u);
    ASSERT_EQ(r.createKey(RootKey::CurrentUser, "Software\\C"), 0u);
    // Sub-keys are sorted regardless of case: A, b, C.
    EXPECT_EQ(r.subKeys(RootKey::CurrentUser, "Software"), (std::vector<std::string>{"A", "b", "C"}));
    EXPECT_FALSE(r.keyExists(RootKey::LocalMachine, "Software\\A"));
    EXPECT_TRUE(r.keyExists(RootKey::CurrentUser, "SOFTWARE\\a\\Deep"));
    // A root that was never written has no file.
    EXPECT_TRUE(std::filesystem::exists(r.fileOf(RootKey::CurrentUser)));
    EXPECT_FALSE(std::filesystem::exists(r.fileOf(RootKey::ClassesRoot)));
    // Recreating with other case keeps the first spelling.
    ASSERT_EQ(r.createKey(RootKey::CurrentUser, "SOFTWARE\\B"), 0u);
    EXPECT_EQ(r.subKeys(RootKey::CurrentUser, ""), (std::vector<std::string>{"Software"}));
    EXPECT_EQ(r.subKeys(RootKey::CurrentUser, "Software")[1], "b");
}

TEST_F(RegistryTest, DeletesOnlyLeafKeysAndTellsEmptiness) {
    Registry r = registry();
    ASSERT_EQ(r.setValue(RootKey::CurrentUser, "Software\\Co\\Prod\\1.0", "User", stringValue("u")), 0u);
    // deleteKey refuses a key that still has sub-keys.
    EXPECT_EQ(r.deleteKey(RootKey::CurrentUser, "Software\\Co\\Prod"), error::kKeyHasChildren);
    EXPECT_FALSE(r.isEmpty(RootKey::CurrentUser, "Software\\Co\\Prod\\1.0"));
    // deleteValue finds the name regardless of case; a second delete gives kFileNotFound.
    EXPECT_EQ(r.deleteValue(RootKey::CurrentUser, "Software\\Co\\Prod\\1.0", "user"), 0u);
    EXPECT_EQ(r.deleteValue(RootKey::CurrentUser, "Software\\Co\\Prod\\1.0", "User"), error::kFileNotFound);
    EXPECT_TRUE(r.isEmpty(RootKey::CurrentUser, "Software\\Co\\Prod\\1.0"));
    // isEmpty is true only for an existing key with no values and no sub-keys, so a missing key
    // gives false.
    EXPECT_FALSE(r.isEmpty(RootKey::CurrentUser, "Software\\Co\\Prod"));
    EXPECT_FALSE(r.isEmpty(RootKey::CurrentUser, "Software\\Missing"));
    EXPECT_EQ(r.deleteKey(RootKey::CurrentUser, "Software\\Co\\Prod\\1.0"), 0u);
    EXPECT_EQ(r.deleteKey(RootKey::CurrentUser, "Software\\Co\\Prod\\1.0"), error::kFileNotFound);
    EXPECT_TRUE(r.isEmpty(RootKey::CurrentUser, "Software\\Co\\Prod"));
    // The root itself cannot be deleted.
    EXPECT_EQ(r.deleteKey(RootKey::CurrentUser, ""), error::kAccessDenied);
    // A key with values but no sub-keys goes with its values.
    ASSERT_EQ(r.setValue(RootKey::CurrentUser, "Software\\Co\\Prod", "v", dwordValue(1)), 0u);
    EXPECT_EQ(r.deleteKey(RootKey::CurrentUser, "Software\\Co\\Prod"), 0u);
    EXPECT_FALSE(r.value(RootKey::CurrentUser, "Software\\Co\\Prod", "v"));
}

TEST_F(RegistryTest, ACrashWhileWritingLeavesTheOldContentReadable) {
    Registry r = registry();
    ASSERT_EQ(r.setValue(RootKey::LocalMachine, "Software\\Old", "Kept", stringValue("before")), 0u);
    const std::string before = read(r.fileOf(RootKey::LocalMachine));

    // The writer runs in a child so that it can die mid-write; exit status 42 proves the
    // interruption hook ran instead of the write finishing.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The writer dies with half of the new store on disk.
        Registry writer = registry();
        writer.setWriteInterruptionForTesting([] { _exit(42); });
        writer.setValue(RootKey::LocalMachine, "Software\\New", "Lost", binaryValue(std::vector<std::uint8_t>(4096, 7)));
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 42);

    // The file is byte for byte as before, and the new key never appears.
    EXPECT_EQ(read(r.fileOf(RootKey::LocalMachine)), before);
    EXPECT_EQ(asString(*r.value(RootKey::LocalMachine, "Software\\Old", "Kept")), "before");
    EXPECT_FALSE(r.keyExists(RootKey::LocalMachine, "Software\\New"));
    // The store stays writable after the crash (the lock died with the writer).
    EXPECT_EQ(r.setValue(RootKey::LocalMachine, "Software\\New", "Now", dwordValue(2)), 0u);
    EXPECT_EQ(asDword(*r.value(RootKey::LocalMachine, "Software\\New", "Now")), 2u);
    // No temporary file with ".HKEY" in its name may be left in the folder.
    for (const auto& e : std::filesystem::directory_iterator(root / "registry"))
        EXPECT_EQ(e.path().filename().string().find(".HKEY"), std::string::npos) << e.path() << " left behind";
}

TEST_F(RegistryTest, WritersInSeveralProcessesLoseNoChange) {
    // Four writers times 25 values give 100 distinct names; a lower count would mean a change was
    // lost.
    constexpr int kWriters = 4, kValues = 25;
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Registry writer = registry();
            int failures = 0;
            for (int v = 0; v < kValues; ++v)
                failures += writer.setValue(RootKey::CurrentUser, "Software\\Shared",
                                            "w" + std::to_string(w) + "v" + std::to_string(v), dwordValue(v)) != 0;
            // The exit status carries the number of failed writes, and the parent expects 0.
            _exit(failures);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(registry().valueNames(RootKey::CurrentUser, "Software\\Shared").size(), std::size_t(kWriters * kValues));
}

TEST_F(RegistryTest, ADamagedStoreIsReportedAndNeverOverwritten) {
    Registry r = registry();
    ASSERT_EQ(r.setValue(RootKey::CurrentUser, "Software\\K", "V", stringValue("value")), 0u);
    const auto file = r.fileOf(RootKey::CurrentUser);
    std::string text = read(file);
    // damage() is empty for a readable file and for a root not yet written.
    EXPECT_FALSE(r.damage(RootKey::CurrentUser));
    EXPECT_FALSE(r.damage(RootKey::LocalMachine));  // not written yet
    const std::string cut = text.substr(0, text.size() / 2);
    const struct {
        std::string damaged;
        // Lines count from 1; the cut case counts the newlines kept plus one.
        std::size_t line;  // the first line that does not fit
    } cases[] = {
        {cut, std::size_t(std::count(cut.begin(), cut.end(), '\n')) + 1},                      // cut short in a line
        {text.substr(0, text.rfind("end")), 6},                                                // no end record
        {"not a store\n", 1},                                                                  // foreign file
        {text.substr(0, text.find("V ")) + "V 1 :V :4\n" + text.substr(text.find("end")), 5},  // odd hex data
        {text + "K :More\n", 7},                                                               // data after the end
    };
    for (const auto& [damaged, line] : cases) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << damaged;
        EXPECT_FALSE(r.value(RootKey::CurrentUser, "Software\\K", "V"));
        // A damaged file refuses writes with kBadDatabase and stays exactly as it was.
        EXPECT_EQ(r.setValue(RootKey::CurrentUser, "Software\\K", "W", dwordValue(1)), error::kBadDatabase);
        EXPECT_EQ(read(file), damaged);
        const auto damage = r.damage(RootKey::CurrentUser);
        ASSERT_TRUE(damage) << damaged;
        EXPECT_EQ(damage->file, file);
        EXPECT_EQ(damage->line, line) << damaged;
    }
}

TEST_F(RegistryTest, StoreBoundsHoldForReadingAndWriting) {
    Registry r = registry();
    std::string deep;
    // Depth 512 is accepted, and one level more is refused with kInvalidParameter without creating
    // the key.
    for (int i = 0; i < 512; ++i) deep += "k\\";
    ASSERT_EQ(r.setValue(RootKey::LocalMachine, deep, "V", dwordValue(7)), 0u);
    EXPECT_EQ(asDword(*r.value(RootKey::LocalMachine, deep, "V")), 7u);
    EXPECT_EQ(r.setValue(RootKey::LocalMachine, deep + "one-more", "V", dwordValue(1)), error::kInvalidParameter);
    EXPECT_FALSE(r.keyExists(RootKey::LocalMachine, deep + "one-more"));
    EXPECT_FALSE(r.isDamaged(RootKey::LocalMachine));

    // 50 000 nested levels in 100 KB: refused as damaged, quickly, and left as it is.
    std::string nested = "setup-registry 1\nK :";
    for (int i = 0; i < 50000; ++i) nested += "a\\";
    nested += "\nend 1\n";
    const auto file = r.fileOf(RootKey::CurrentUser);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << nested;
    // The file is hand-written in the store's own format; only the key line's depth makes it
    // damaged.
    EXPECT_TRUE(r.isDamaged(RootKey::CurrentUser));
    EXPECT_FALSE(r.keyExists(RootKey::CurrentUser, "a"));
    EXPECT_EQ(r.createKey(RootKey::CurrentUser, "Software"), error::kBadDatabase);
    EXPECT_EQ(read(file), nested);
}

TEST(RegistryValues, StringReadersAndEnvironmentExpansion) {
    EXPECT_EQ(asString(stringValue("abc", false)), "abc");
    // asString stops at the first zero byte.
    EXPECT_EQ(asString(RegistryValue{value_type::kString, {'a', 0, 'b'}}), "a");
    EXPECT_FALSE(asString(dwordValue(1)));
    // Three bytes are not a valid DWORD, so asDword gives nothing.
    EXPECT_FALSE(asDword(RegistryValue{value_type::kDword, {1, 2, 3}}));
    setenv("SETUP_TEST_VAR", "/home/x", 1);
    unsetenv("SETUP_TEST_UNSET");
    EXPECT_EQ(expandEnvironmentStrings("%SETUP_TEST_VAR%/Desktop"), "/home/x/Desktop");
    // Unset variables and a lone '%' stay as they are.
    EXPECT_EQ(expandEnvironmentStrings("100% of %SETUP_TEST_UNSET% and %SETUP_TEST_VAR%"), "100% of %SETUP_TEST_UNSET% and /home/x");
    EXPECT_EQ(expandEnvironmentStrings("50%"), "50%");
}

}  // namespace
}  // namespace setup::platform
