#pragma once
// Text files as form programs write and read them: a line of items in print zones of 14
// columns, and a reader that takes fields apart at blanks, commas and line ends. Failures are
// the runtime's numbered errors (52, 53, 62, 75, 76).
#include <cstdio>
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

// Creates or replaces a text file; lines end in CR LF.
class TextFileWriter {
public:
    explicit TextFileWriter(const std::string& path);
    ~TextFileWriter();
    TextFileWriter(const TextFileWriter&) = delete;
    TextFileWriter& operator=(const TextFileWriter&) = delete;
    void writeLine(std::string_view line);
    // Flushes and closes; a failing write is error 75.
    void close();

private:
    std::FILE* file_;
};

// Reads the fields of a text file in order.
class TextFileReader {
public:
    explicit TextFileReader(const std::string& path);   // 53, 76, 75, 52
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
    void skipBlanks();
    void endField();     // after a field: blanks, then one comma or one line end
    void requireMore();  // error 62 at the end
    std::string text_;
    std::size_t pos_ = 0;
};

}  // namespace vemora::forms
