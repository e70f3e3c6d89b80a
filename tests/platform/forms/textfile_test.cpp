// Text files in print zones of 14 columns, and the field reader.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/forms/errors.hpp"
#include "platform/forms/textfile.hpp"

namespace vf = vemora::forms;

namespace {

TEST(TextFile, ZonedLinesPutEveryItemAtTheStartOfAZone) {
    std::string line = vf::zonedLine({0L, -10L, 80L, 20L, 0L, 0L, 5L, 0L});
    // The eighth item starts at column 7 × 14 = 98 and " 0 " is three characters, so the line ends
    // at 101 with no padding after the last item.
    EXPECT_EQ(line.size(), 101u);
    for (auto [column, item] : std::vector<std::pair<size_t, std::string>>{
             {0, " 0 "}, {14, "-10 "}, {28, " 80 "}, {42, " 20 "}, {98, " 0 "}}) {
        EXPECT_EQ(line.substr(column, item.size()), item);
    }
    // A non-negative number takes a blank in front and one after; the rest of the zone, columns 3
    // to 13, is blank.
    EXPECT_EQ(line.substr(3, 11), std::string(11, ' '));
    // Strings get no sign blank: "14" is followed by 12 blanks to reach column 14.
    EXPECT_EQ(vf::zonedLine({std::string("14"), std::string("12"), std::string("26")}),
              "14            12            26");
    // A bool is written as "False" and zoned like any other item.
    std::string settings = vf::zonedLine({1L, 0L, false});
    EXPECT_EQ(settings, " 1 " + std::string(11, ' ') + " 0 " + std::string(11, ' ') + "False");
}

TEST(TextFile, ReaderSplitsAtBlanksCommasAndLineEnds) {
    // The fields are separated by runs of blanks, a comma, CRLF, and an empty line.
    auto r = vf::TextFileReader::fromText(" 0            -10   ,80\r\n\r\n14            05            26\r\n");
    EXPECT_EQ(r.readNumber(), 0);
    EXPECT_EQ(r.readNumber(), -10);
    EXPECT_EQ(r.readNumber(), 80);
    EXPECT_EQ(r.readNumber(), 14);  // after an empty line
    // The field "05" is read as a number, so only 5 comes back.
    EXPECT_EQ(r.readNumber(), 5);   // a leading zero is lost
    EXPECT_EQ(r.readText(), "26");
    // The trailing CRLF after the last field does not count as more data.
    EXPECT_TRUE(r.atEnd());
    try {
        // The test expects error 62 once the fields are used up.
        r.readNumber();
        ADD_FAILURE() << "reading past the end must fail";
    } catch (const vemora::forms::RuntimeError& e) {
        EXPECT_EQ(e.number(), 62);
    }
    auto words = vf::TextFileReader::fromText(" 1             1            False\r\n");
    // readWord returns the field without the blanks around it.
    EXPECT_EQ(words.readWord(), "1");
    EXPECT_EQ(words.readWord(), "1");
    EXPECT_EQ(words.readWord(), "False");
    // Text that is not a number makes readNumber throw.
    EXPECT_THROW(vf::TextFileReader::fromText("abc").readNumber(), vemora::forms::RuntimeError);
}

TEST(TextFile, WritesCrLfLinesAndReportsMissingFilesByNumber) {
    auto dir = std::filesystem::temp_directory_path() / "vemora_textfile_test";
    std::filesystem::create_directories(dir);
    auto path = (dir / "p.NH3").string();
    vf::TextFileWriter w(path);
    w.writeLine("a");
    w.writeLine("b");
    w.close();
    std::ifstream in(path, std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(all, "a\r\nb\r\n");

    struct Case {
        std::string path;
        bool write;
        int error;
    };
    // The expected numbers are 53 for a missing file in an existing folder, 76 for a missing
    // folder whether reading or writing, and 75 for writing to a folder.
    for (const auto& c : std::vector<Case>{{(dir / "missing.NH3").string(), false, 53},
                                           {(dir / "no" / "x.NH3").string(), false, 76},
                                           {(dir / "no" / "x.NH3").string(), true, 76},
                                           {dir.string(), true, 75}}) {
        SCOPED_TRACE(c.path);
        int number = vf::resumeNext([&] {
            // Constructing the writer or reader alone must raise the error; nothing is read or
            // written.
            if (c.write) vf::TextFileWriter{c.path};
            else vf::TextFileReader{c.path};
        });
        EXPECT_EQ(number, c.error);
    }
    std::filesystem::remove_all(dir);
}

// A replaced file is swapped for the complete new one: it keeps its permissions, a link to it
// stays a link, nothing is written before `close`, and no temporary file remains.
TEST(TextFile, ReplacingKeepsPermissionsAndLinksAndLeavesNoTemporaryFile) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running in parallel out of each other's folders.
    const fs::path dir = fs::temp_directory_path() / ("vemora_textfile_replace_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "p.NH3", link = dir / "link.NH3";
    std::ofstream(file) << "old\r\n";
    // A mode other than the default makes it visible whether the replacement kept it.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The link target is the bare file name, so it resolves inside dir.
    fs::create_symlink(file.filename(), link);
    {
        vf::TextFileWriter w(link.string());
        w.writeLine("new");
        std::ifstream before(file, std::ios::binary);
        // Before close the file still holds the old content.
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(before), {}), "old\r\n");
        w.close();
    }
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "new\r\n");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Only the file and the link remain, so no temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
    {
        // A writer destroyed without close must leave the file unchanged.
        vf::TextFileWriter abandoned(file.string());
        abandoned.writeLine("never");
    }
    std::ifstream again(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), "new\r\n");
    fs::remove_all(dir);
}

}  // namespace
