#pragma once
// Text files as form programs write and read them: a line of items in print zones of 14
// columns, and a reader that takes fields apart at blanks, commas and line ends. Failures are
// the runtime's numbered errors (52, 53, 57, 61, 62, 75, 76).
#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vemora::forms {

// One item of a zoned line: a whole number is written with its sign place (a blank or "-")
// and one trailing blank; a truth value as "True" or "False"; a text unchanged.
using ZoneItem = std::variant<long, std::string, bool>;

inline constexpr int printZoneWidth = 14;

// The items in print zones: after every item but the last, blanks up to the next zone.
std::string zonedLine(const std::vector<ZoneItem>& items);

// Creates or replaces the file `path` with `content` as TextFileWriter does (a temporary file
// beside it, flushed to the disk and renamed over it; nothing left behind on failure), with the
// same error numbers.
void replaceFile(const std::string& path, std::string_view content);

// Creates or replaces a text file; lines end in CR LF. The lines are collected and written
// at `close` into a temporary file in the same folder, flushed to the disk and renamed over
// the target, so the target is either the old file or the complete new one: a failure
// (full disk, quota, I/O) removes the temporary file and leaves an existing file as it was.
// A write-protected folder or file is error 75; a missing folder 76; a full disk or quota 61;
// any other failure of the file system 57.
class TextFileWriter {
public:
    explicit TextFileWriter(const std::string& path);
    TextFileWriter(const TextFileWriter&) = delete;
    TextFileWriter& operator=(const TextFileWriter&) = delete;
    void writeLine(std::string_view line);
    // Writes the file; without it nothing is written.
    void close();

private:
    std::string path_;
    std::string text_;
    bool closed_ = false;
};

// Reads the fields of a text file in order.
class TextFileReader {
public:
    // Reads at most the first `maxReadBytes` of a regular file; anything else (a named pipe,
    // a device, a folder) is error 75 at once, without waiting for a writer or reading
    // without end. Also 53, 76, 52. A UTF-8 byte order mark at the start is skipped.
    explicit TextFileReader(const std::string& path);
    static constexpr std::size_t maxReadBytes = 64 * 1024;
    // From text already in memory.
    static TextFileReader fromText(std::string text);

    // A field that ends at a blank, a comma or the line end (blanks before it skipped).
    std::string readWord();
    // A number field; text that is no number is error 13.
    long readNumber();
    // A text field: up to the next comma or the line end, blanks around it dropped; a field
    // in double quotes is taken as quoted.
    std::string readText();
    // A whole line without its line end.
    std::string readLine();
    // True when nothing but blanks and line ends is left.
    bool atEnd() const;

private:
    TextFileReader() = default;
    void skipByteOrderMark();
    void skipBlanks();
    void endField();     // after a field: blanks, then one comma or one line end
    void requireMore();  // error 62 at the end
    std::string text_;
    std::size_t pos_ = 0;
};

}  // namespace vemora::forms
