#include "platform/forms/textfile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <random>

#include "platform/forms/errors.hpp"

namespace vemora::forms {

namespace {

namespace fs = std::filesystem;

// The run-time error of a failed system call on a file.
[[noreturn]] void raiseForErrno(int error) {
    switch (error) {
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
        case ETXTBSY: raiseError(errors::pathFileAccessError);
        case ENOENT:
        case ENOTDIR: raiseError(errors::pathNotFound);
        case ENAMETOOLONG:
        case EINVAL: raiseError(errors::badFileName);
        case ENOSPC:
        case EDQUOT: raiseError(errors::diskFull);
        default: raiseError(errors::deviceIoError);
    }
}

[[noreturn]] void raiseOpenError(const std::string& path, int error) {
    fs::path p(path);
    std::error_code ec;
    fs::path folder = p.parent_path();
    if (!folder.empty() && !fs::is_directory(folder, ec)) raiseError(errors::pathNotFound);
    if (error == ENOENT) raiseError(errors::fileNotFound);
    raiseForErrno(error);
}

void checkName(const std::string& path) {
    if (path.empty() || path.find('\0') != std::string::npos) raiseError(errors::badFileName);
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Closes now; the errno of a failing close, else 0.
    int release() {
        const int rc = ::close(fd_);
        fd_ = -1;
        return rc == 0 ? 0 : errno;
    }

private:
    int fd_;
};

bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// A name for the temporary file beside the target that no other writer picks.
std::string temporaryName(const fs::path& target, unsigned attempt) {
    std::random_device random;
    return (target.parent_path() / ("." + target.filename().string() + "." + std::to_string(::getpid()) + "." +
                                    std::to_string(random() ^ attempt) + ".tmp"))
        .string();
}

// The file that a write to `path` replaces, checked before anything is written: a link is
// followed, so that the file it names is replaced and the link stays.
std::string replaceableTarget(const std::string& path) {
    checkName(path);
    std::error_code ec;
    if (fs::is_directory(path, ec)) raiseError(errors::pathFileAccessError);
    std::string target = path;
    if (fs::is_symlink(path, ec) && fs::exists(path, ec)) target = fs::canonical(path, ec).string();
    fs::path folder = fs::path(target).parent_path();
    if (folder.empty()) folder = ".";
    if (!fs::is_directory(folder, ec)) raiseError(errors::pathNotFound);
    // The file is replaced by a new one in its folder: both must be writable.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) raiseForErrno(errno);
    if (::access(target.c_str(), F_OK) == 0 && ::access(target.c_str(), W_OK) != 0) raiseForErrno(errno);
    return target;
}

// Writes `content` into a temporary file beside the checked target, flushes it to the disk and
// renames it over the target; on any failure the temporary file is removed.
void writeByReplacing(const std::string& path, std::string_view content) {
    const fs::path target(path);
    struct stat old {};
    const bool replacing = ::stat(path.c_str(), &old) == 0;

    std::string temporary;
    int fd = -1;
    for (unsigned attempt = 0; fd < 0 && attempt < 16; ++attempt) {
        temporary = temporaryName(target, attempt);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) raiseForErrno(errno);
    }
    if (fd < 0) raiseError(errors::deviceIoError);
    Descriptor file(fd);
    int error = 0;
    if (replacing) {
        // A replaced file keeps its permissions and, where allowed, its owner; where not, the
        // new file has the defaults of a new one.
        [[maybe_unused]] const int modeKept = ::fchmod(file.get(), old.st_mode & 07777);
        [[maybe_unused]] const int ownerKept = ::fchown(file.get(), old.st_uid, old.st_gid);
    }
    if (!writeAll(file.get(), content) || ::fsync(file.get()) != 0) error = errno;
    if (const int closeError = file.release(); error == 0) error = closeError;
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        raiseForErrno(error);
    }
    // The rename itself reaches the disk with the folder.
    fs::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    if (int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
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

void replaceFile(const std::string& path, std::string_view content) { writeByReplacing(replaceableTarget(path), content); }

TextFileWriter::TextFileWriter(const std::string& path) : path_(replaceableTarget(path)) {}

void TextFileWriter::writeLine(std::string_view line) {
    if (closed_) raiseError(errors::badFileName);
    text_.append(line);
    text_.append("\r\n");
}

void TextFileWriter::close() {
    if (closed_) return;
    closed_ = true;
    writeByReplacing(path_, text_);
}

TextFileReader::TextFileReader(const std::string& path) {
    checkName(path);
    // Not blocking: a named pipe opens at once instead of waiting for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) raiseOpenError(path, errno);
    Descriptor file(fd);
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) raiseForErrno(errno);
    if (!S_ISREG(info.st_mode)) raiseError(errors::pathFileAccessError);
    text_.resize(maxReadBytes);
    std::size_t read = 0;
    while (read < text_.size()) {
        const ssize_t n = ::read(file.get(), text_.data() + read, text_.size() - read);
        if (n < 0) {
            if (errno == EINTR) continue;
            raiseForErrno(errno);
        }
        if (n == 0) break;
        read += static_cast<std::size_t>(n);
    }
    text_.resize(read);
    skipByteOrderMark();
}

TextFileReader TextFileReader::fromText(std::string text) {
    TextFileReader r;
    r.text_ = std::move(text);
    r.skipByteOrderMark();
    return r;
}

void TextFileReader::skipByteOrderMark() {
    // Text editors of the desktop put the UTF-8 byte order mark in front of a file they save.
    constexpr std::string_view mark = "\xEF\xBB\xBF";
    if (std::string_view(text_).substr(0, mark.size()) == mark) pos_ = mark.size();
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
    if (pos_ >= text_.size()) raiseError(errors::inputPastEndOfFile);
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
    if (ec != std::errc() || end != word.data() + word.size()) raiseError(errors::typeMismatch);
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
    if (pos_ >= text_.size()) raiseError(errors::inputPastEndOfFile);
    std::size_t start = pos_;
    while (pos_ < text_.size() && !isLineEnd(text_[pos_])) ++pos_;
    std::string line = text_.substr(start, pos_ - start);
    if (pos_ < text_.size() && text_[pos_] == '\r') ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
    return line;
}

}  // namespace vemora::forms
