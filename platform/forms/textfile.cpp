#include "platform/forms/textfile.hpp"

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/forms/errors.hpp"

namespace vemora::forms {

namespace {

[[noreturn]] void raiseOpenError(const std::string& path, bool reading) {
    namespace fs = std::filesystem;
    if (path.empty() || path.find('\0') != std::string::npos) raiseError(fehler::dateinameFalsch);
    fs::path p(path);
    std::error_code ec;
    fs::path folder = p.parent_path();
    if (!folder.empty() && !fs::is_directory(folder, ec)) raiseError(fehler::pfadNichtGefunden);
    if (reading && !fs::exists(p, ec)) raiseError(fehler::dateiNichtGefunden);
    raiseError(fehler::zugriffVerweigert);
}

bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

}  // namespace

std::string zonedLine(const std::vector<ZoneItem>& items) {
    std::string line;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) {
            std::size_t zone = (line.size() + printZoneWidth - 1) / printZoneWidth * printZoneWidth;
            if (zone == line.size()) zone += printZoneWidth;  // an item that filled its zone
            line.resize(zone, ' ');
        }
        const auto& item = items[i];
        if (auto* n = std::get_if<long>(&item)) line += (*n < 0 ? "-" : " ") + std::to_string(*n < 0 ? -*n : *n) + " ";
        else if (auto* b = std::get_if<bool>(&item)) line += *b ? "True" : "False";
        else line += std::get<std::string>(item);
    }
    return line;
}

TextFileWriter::TextFileWriter(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) raiseError(fehler::zugriffVerweigert);
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) raiseOpenError(path, false);
}

TextFileWriter::~TextFileWriter() {
    if (file_) std::fclose(file_);
}

void TextFileWriter::writeLine(std::string_view line) {
    if (!file_) raiseError(fehler::dateinameFalsch);
    if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() || std::fputs("\r\n", file_) < 0)
        raiseError(fehler::zugriffVerweigert);
}

void TextFileWriter::close() {
    if (!file_) return;
    int rc = std::fclose(file_);
    file_ = nullptr;
    if (rc != 0) raiseError(fehler::zugriffVerweigert);
}

TextFileReader::TextFileReader(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) raiseError(fehler::zugriffVerweigert);
    std::ifstream in(path, std::ios::binary);
    if (!in) raiseOpenError(path, true);
    text_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TextFileReader TextFileReader::fromText(std::string text) {
    TextFileReader r;
    r.text_ = std::move(text);
    return r;
}

void TextFileReader::skipBlanks() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
}

bool TextFileReader::atEnd() const {
    for (std::size_t i = pos_; i < text_.size(); ++i)
        if (text_[i] != ' ' && text_[i] != '\t' && !isLineEnd(text_[i])) return false;
    return true;
}

void TextFileReader::requireMore() {
    // Line ends before a field are passed over, as an empty line holds no field.
    while (pos_ < text_.size() && (isLineEnd(text_[pos_]) || text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
    if (pos_ >= text_.size()) raiseError(fehler::hinterDateiende);
}

void TextFileReader::endField() {
    skipBlanks();
    if (pos_ >= text_.size()) return;
    if (text_[pos_] == ',') {
        ++pos_;
    } else if (text_[pos_] == '\r') {
        ++pos_;
        if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
    } else if (text_[pos_] == '\n') {
        ++pos_;
    }
}

std::string TextFileReader::readWord() {
    requireMore();
    std::size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] != ' ' && text_[pos_] != '\t' && text_[pos_] != ',' && !isLineEnd(text_[pos_]))
        ++pos_;
    std::string word = text_.substr(start, pos_ - start);
    endField();
    return word;
}

long TextFileReader::readNumber() {
    std::string word = readWord();
    if (word.empty()) return 0;  // an empty field between commas
    long value = 0;
    const char* first = word.data() + (word[0] == '+' ? 1 : 0);
    auto [end, ec] = std::from_chars(first, word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size()) raiseError(fehler::typUnvertraeglich);
    return value;
}

std::string TextFileReader::readText() {
    requireMore();
    std::string field;
    if (text_[pos_] == '"') {
        auto close = text_.find('"', pos_ + 1);
        if (close == std::string::npos) close = text_.size();
        field = text_.substr(pos_ + 1, close - pos_ - 1);
        pos_ = std::min(close + 1, text_.size());
    } else {
        std::size_t start = pos_;
        while (pos_ < text_.size() && text_[pos_] != ',' && !isLineEnd(text_[pos_])) ++pos_;
        field = text_.substr(start, pos_ - start);
        while (!field.empty() && (field.back() == ' ' || field.back() == '\t')) field.pop_back();
    }
    endField();
    return field;
}

std::string TextFileReader::readLine() {
    if (pos_ >= text_.size()) raiseError(fehler::hinterDateiende);
    std::size_t start = pos_;
    while (pos_ < text_.size() && !isLineEnd(text_[pos_])) ++pos_;
    std::string line = text_.substr(start, pos_ - start);
    if (pos_ < text_.size() && text_[pos_] == '\r') ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
    return line;
}

}  // namespace vemora::forms
