/*
 * Keeps a Windows-style registry in text files, one file per root key in the store folder, each
 * holding a tree of keys whose key and value names compare without regard to ASCII case. Every
 * read loads and parses the whole file under a shared flock. Every change goes through change():
 * it takes the exclusive lock, parses the file, lets an edit callback alter the tree, serializes
 * the tree and replaces the file atomically. A file is a header line, then one K line per key with
 * its full escaped path followed by that key's V lines, then an end line with the record count,
 * which parse checks. StoreLock checks the folder's owner and mode before locking, and Tree bounds
 * key depth and file size both when reading and when writing.
 */
#include "platform/installer/registry.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "platform/installer/files.hpp"

namespace setup::platform {

// ---------------------------------------------------------------------------------------
// Values

std::string_view rootKeyName(RootKey root) {
    // These names also name the store files, since fileOf appends ".keys" to them.
    switch (root) {
        case RootKey::ClassesRoot: return "HKEY_CLASSES_ROOT";
        case RootKey::CurrentUser: return "HKEY_CURRENT_USER";
        case RootKey::LocalMachine: return "HKEY_LOCAL_MACHINE";
        case RootKey::Users: return "HKEY_USERS";
        case RootKey::CurrentConfig: return "HKEY_CURRENT_CONFIG";
        case RootKey::DynData: return "HKEY_DYN_DATA";
    }
    // Reached only for a value outside the enumerators.
    return "HKEY_UNKNOWN";
}

namespace {
RegistryValue textValue(std::uint32_t type, std::string_view text, bool withZero) {
    RegistryValue v{type, {text.begin(), text.end()}};
    // withZero appends one terminating zero byte: "ab" gives 61 62 00.
    if (withZero) v.data.push_back(0);
    return v;
}
}  // namespace

RegistryValue stringValue(std::string_view text, bool withZero) { return textValue(value_type::kString, text, withZero); }
RegistryValue expandStringValue(std::string_view text, bool withZero) {
    return textValue(value_type::kExpandString, text, withZero);
}
RegistryValue dwordValue(std::uint32_t n) {
    // Little-endian: 0x12345678 is stored as 78 56 34 12, which asDword reads back.
    return {value_type::kDword,
            {std::uint8_t(n), std::uint8_t(n >> 8), std::uint8_t(n >> 16), std::uint8_t(n >> 24)}};
}
RegistryValue binaryValue(std::span<const std::uint8_t> bytes) {
    return {value_type::kBinary, {bytes.begin(), bytes.end()}};
}

std::optional<std::string> asString(const RegistryValue& v) {
    if (v.type != value_type::kString && v.type != value_type::kExpandString) return std::nullopt;
    // The text ends at the first zero byte, so a stored terminator and anything after it are
    // dropped; data with no zero is taken whole.
    auto end = std::find(v.data.begin(), v.data.end(), std::uint8_t{0});
    return std::string(v.data.begin(), end);
}

std::optional<std::uint32_t> asDword(const RegistryValue& v) {
    // Data of any length other than four bytes is refused rather than padded or cut.
    if (v.type != value_type::kDword || v.data.size() != 4) return std::nullopt;
    return std::uint32_t(v.data[0]) | std::uint32_t(v.data[1]) << 8 | std::uint32_t(v.data[2]) << 16 |
           std::uint32_t(v.data[3]) << 24;
}

std::string expandEnvironmentStrings(std::string_view text) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        // Only a '%' that has another '%' after it starts a reference; every other character,
        // including an unpaired '%', is copied.
        const std::size_t close = text[i] == '%' ? text.find('%', i + 1) : std::string_view::npos;
        if (close == std::string_view::npos) {
            out += text[i++];
            continue;
        }
        const std::string name(text.substr(i + 1, close - i - 1));
        // An empty name is never looked up, so "50%%" comes out as "50%%".
        const char* value = name.empty() ? nullptr : std::getenv(name.c_str());
        if (value) {
            out += value;
            i = close + 1;
        } else {
            // Not a variable: keep the "%" and look for the next reference at the closing one.
            out += text.substr(i, close - i);
            // Example: with X unset and Y=1, "%X%Y%" copies "%X", restarts at the second '%',
            // replaces "%Y%" and gives "%X1".
            i = close;
        }
    }
    return out;
}

// ---------------------------------------------------------------------------------------
// The tree of one root

namespace {

// ASCII only: bytes of UTF-8 characters compare as they are, so "Ä" and "ä" are different names.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return lower(x) == lower(y);
           });
}

// Uses the same case folding as sameName, so names that sameName calls equal sort side by side:
// "abc" sorts before "ABD".
bool nameLess(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return lower(x) < lower(y); });
}

struct Node {
    std::string name;
    std::vector<std::pair<std::string, RegistryValue>> values;
    // Each child is held by a unique_ptr, so a node's address stays the same when later inserts
    // move the vector; parse keeps such pointers while it adds keys.
    std::vector<std::unique_ptr<Node>> children;

    // Children are kept sorted (nameLess), so a key with many sub-keys is searched, not scanned.
    auto lowerBound(std::string_view n) const {
        return std::lower_bound(children.begin(), children.end(), n,
                                [](const auto& c, std::string_view key) { return nameLess(c->name, key); });
    }
    Node* child(std::string_view n) const {
        const auto it = lowerBound(n);
        // lower_bound gives the first child not less than n, which is the match only if sameName
        // agrees.
        return it != children.end() && sameName((*it)->name, n) ? it->get() : nullptr;
    }
    Node* addChild(std::string_view n) {
        const auto pos = lowerBound(n);
        // A child of the same name in any case is reused and keeps its first spelling: adding
        // "Foo" next to "foo" returns foo.
        if (pos != children.end() && sameName((*pos)->name, n)) return pos->get();
        auto node = std::make_unique<Node>();
        node->name = std::string(n);
        return children.insert(pos, std::move(node))->get();
    }
    // Values are not sorted; this is a linear, case-insensitive search in insertion order.
    RegistryValue* value(std::string_view n) {
        for (auto& [valueName, v] : values)
            if (sameName(valueName, n)) return &v;
        return nullptr;
    }
};

std::vector<std::string> splitKey(std::string_view key) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Empty parts from leading, trailing or doubled backslashes are skipped, so "\A\\B\" gives {A,
    // B}; an empty key gives no parts and stands for the root.
    while (start <= key.size()) {
        std::size_t end = key.find('\\', start);
        if (end == std::string_view::npos) end = key.size();
        if (end > start) parts.emplace_back(key.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// An empty key finds the root itself; find never creates a node.
Node* find(Node& root, std::string_view key) {
    Node* node = &root;
    for (const auto& part : splitKey(key)) {
        node = node->child(part);
        if (!node) return nullptr;
    }
    return node;
}

// Bounds of what the store holds, far above anything real (the deepest key path Windows
// allows has 512 levels): a file beyond them is damaged, and no change writes one.
constexpr std::size_t kMaxKeyDepth = 512;
// 16 << 20 is 16,777,216 bytes, the largest file text read or written.
constexpr std::size_t kMaxStoreBytes = std::size_t{16} << 20;

// The key, created with its missing parents; nothing when it would lie deeper than the bound.
Node* make(Node& root, std::string_view key) {
    const auto parts = splitKey(key);
    // Checked before anything is added, so a key that is too deep leaves the tree unchanged.
    if (parts.size() > kMaxKeyDepth) return nullptr;
    Node* node = &root;
    for (const auto& part : parts) node = node->addChild(part);
    return node;
}

// --- file format ---

constexpr std::string_view kHeader = "setup-registry 1";

void escapeInto(std::string& out, std::string_view bytes) {
    static const char* hex = "0123456789ABCDEF";
    // The leading ':' makes even an empty name a non-empty field, which unescape can tell apart
    // from a missing one.
    out += ':';
    for (unsigned char c : bytes) {
        // Blanks, control bytes, bytes above 0x7E and '%' itself become %XX, so a field never
        // holds the space between fields or a newline: "a b" is written as :a%20b.
        if (c < 0x21 || c > 0x7E || c == '%') {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += char(c);
        }
    }
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::optional<std::string> unescape(std::string_view field) {
    if (field.empty() || field.front() != ':') return std::nullopt;
    std::string out;
    for (std::size_t i = 1; i < field.size(); ++i) {
        if (field[i] != '%') {
            out += field[i];
            continue;
        }
        // A '%' needs two more characters after it, so ":a%4" is refused.
        if (i + 2 >= field.size()) return std::nullopt;
        const int hi = hexDigit(field[i + 1]), lo = hexDigit(field[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // Upper- and lower-case hex digits are both read, though escapeInto writes only upper
        // case.
        out += char(hi * 16 + lo);
        i += 2;
    }
    return out;
}

void writeValue(std::string& out, const std::string& name, const RegistryValue& v) {
    // A value line is V, the decimal type, the escaped name, then ':' and two hex digits per byte:
    // a DWORD 1 named x is written as V <type> :x :01000000.
    out += "V " + std::to_string(v.type) + ' ';
    escapeInto(out, name);
    out += ' ';
    static const char* hex = "0123456789ABCDEF";
    out += ':';
    for (std::uint8_t b : v.data) {
        out += hex[b >> 4];
        out += hex[b & 15];
    }
    out += '\n';
}

// Every key in depth-first order, each with its full path and then its values. Iterative,
// with one path buffer, so that neither the depth nor the width of the tree costs stack.
// Stops with false as soon as the text would pass `limit` bytes.
bool writeTree(std::string& out, const Node& root, std::size_t& records, std::size_t limit) {
    struct Pending {
        const Node* node;
        std::size_t parentLength;  // of the parent's path in `path`
    };
    // The root is written too, with an empty path, so values stored on the root itself survive a
    // round trip.
    std::vector<Pending> stack{{&root, 0}};
    std::string path;
    while (!stack.empty()) {
        const Pending item = stack.back();
        stack.pop_back();
        // Cutting path back to the parent's length drops the previous sibling's name without
        // rebuilding the whole path.
        path.resize(item.parentLength);
        if (item.node != &root) {
            if (!path.empty()) path += '\\';
            path += item.node->name;
        }
        out += "K ";
        escapeInto(out, path);
        out += '\n';
        ++records;
        for (const auto& [name, v] : item.node->values) {
            writeValue(out, name, v);
            ++records;
        }
        // Checked once per key, after its values, so the text can pass limit by at most one key's
        // lines before writing stops.
        if (out.size() > limit) return false;
        const auto& children = item.node->children;
        // Children are pushed in reverse so that they are popped, and written, in sorted order,
        // each parent before its children.
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back({it->get(), path.size()});
    }
    return true;
}

std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    // Every space splits, so two spaces give an empty field and an empty line gives one empty
    // field; f[0] therefore always exists.
    while (start <= line.size()) {
        std::size_t end = line.find(' ', start);
        if (end == std::string_view::npos) end = line.size();
        out.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

}  // namespace

struct Registry::Tree {
    Node root;
    std::size_t lines = 0;  // lines read by the last parse: a damaged file fails at the last one

    // The file text; nothing when it would be larger than a store may be.
    std::optional<std::string> serialize() const {
        std::string out(kHeader);
        out += '\n';
        std::size_t records = 0;
        // writeTree stops once the text passes the bound; the finished text, end line included, is
        // checked against it once more below.
        if (!writeTree(out, root, records, kMaxStoreBytes)) return std::nullopt;
        // records counts K and V lines together, and parse compares the same count.
        out += "end " + std::to_string(records) + '\n';
        if (out.size() > kMaxStoreBytes) return std::nullopt;
        return out;
    }

    bool parse(std::string_view text) {
        // Both are reset first, so one Tree can be parsed more than once.
        root = Node{};
        lines = 0;
        if (text.size() > kMaxStoreBytes) return false;
        std::size_t pos = 0, records = 0;
        bool header = false, ended = false;
        Node* current = nullptr;
        // Where each value of the file went (key, name without case), so that a key with
        // many values is not scanned once per value.
        std::unordered_map<std::string, std::size_t> valueIndex;
        while (pos < text.size()) {
            ++lines;
            const std::size_t nl = text.find('\n', pos);
            if (nl == std::string_view::npos || ended) return false;  // unterminated line or data after the end
            const std::string_view line = text.substr(pos, nl - pos);
            pos = nl + 1;
            if (!header) {
                // The first line must equal the header exactly, so any other first line fails.
                if (line != kHeader) return false;
                header = true;
                continue;
            }
            const auto f = fields(line);
            if (f[0] == "K" && f.size() == 2) {
                auto path = unescape(f[1]);
                if (!path) return false;
                // A repeated K line reopens the existing key instead of adding a second one,
                // because make reuses a child of the same name.
                current = make(root, *path);
                if (!current) return false;
                ++records;
            } else if (f[0] == "V" && f.size() == 4 && current) {
                auto name = unescape(f[2]);
                // The data field must be ':' followed by an even number of hex digits; ":" alone
                // is a value with no bytes.
                if (!name || f[3].empty() || f[3][0] != ':' || (f[3].size() - 1) % 2 != 0) return false;
                char* end = nullptr;
                const std::string typeText(f[1]);
                const unsigned long type = std::strtoul(typeText.c_str(), &end, 10);
                // strtoul must consume the whole field, and the number must fit in 32 bits.
                if (typeText.empty() || *end != '\0' || type > 0xFFFFFFFFul) return false;
                RegistryValue v{std::uint32_t(type), {}};
                for (std::size_t i = 1; i < f[3].size(); i += 2) {
                    const int hi = hexDigit(f[3][i]), lo = hexDigit(f[3][i + 1]);
                    if (hi < 0 || lo < 0) return false;
                    v.data.push_back(std::uint8_t(hi * 16 + lo));
                }
                // The index key is the node's address followed by the lower-cased name, so the
                // same name under two keys never collides, while names that differ only in case
                // do.
                std::string indexKey(reinterpret_cast<const char*>(&current), sizeof current);
                for (char c : *name) indexKey += lower(c);
                // A repeated value name within a key overwrites the earlier data but keeps the
                // first spelling and position.
                const auto [at, added] = valueIndex.try_emplace(std::move(indexKey), current->values.size());
                if (added)
                    current->values.emplace_back(std::move(*name), std::move(v));
                else
                    current->values[at->second].second = std::move(v);
                ++records;
            } else if (f[0] == "end" && f.size() == 2) {
                // The count must equal the records read, so a file with lines dropped or added
                // before the end line is refused.
                if (f[1] != std::to_string(records)) return false;
                ended = true;
            } else {
                return false;
            }
        }
        if (!(header && ended)) ++lines;  // the end record is missing: the line after the last
        // What was read must also be writable again: a file whose keys, each written with its
        // full path, would pass the bound is refused now rather than at the next change.
        return header && ended && serialize().has_value();
    }
};

// ---------------------------------------------------------------------------------------
// Storage

namespace {

// Returned by an edit that leaves the tree as it was: nothing needs writing.
constexpr ErrorCode kUnchanged = 0xFFFFFFFFu;

// The store's lock for the lifetime of the object: an flock on the file ".lock" (0600) in the
// store's folder, which only its owner may enter (0700), so that no one else can hold it. A
// wait for it ends after `wait`; `error()` says why the lock is not held.
class StoreLock {
public:
    // lstat, not stat, so a link standing in for the folder is examined itself and refused below
    // instead of followed.
    StoreLock(const std::filesystem::path& folder, bool exclusive, std::chrono::milliseconds wait) {
        struct stat st;
        if (::lstat(folder.c_str(), &st) != 0) {
            error_ = fromErrno(errno);
            return;
        }
        // A folder of another user's (or a link to one) would let that user change what the
        // installer reads and hold its lock: it is not used at all.
        if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
            error_ = error::kAccessDenied;
            return;
        }
        // Group and other permission bits are removed rather than refused, since the folder
        // already belongs to the running user.
        if ((st.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0) {
            error_ = fromErrno(errno);
            return;
        }
        // O_NOFOLLOW refuses a symbolic link in place of .lock; O_CLOEXEC keeps the descriptor,
        // and so the flock, out of programs the installer starts.
        fd_ = ::open((folder / kLockName).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd_ < 0) {
            error_ = fromErrno(errno);
            return;
        }
        const auto deadline = std::chrono::steady_clock::now() + wait;
        auto pause = std::chrono::milliseconds(1);
        // Tries without blocking and pauses 1, 2, 4 ms and so on up to 50 ms between tries, so a
        // short hold is waited out quickly; the last sleep is cut to the deadline.
        while (::flock(fd_, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
            if (errno == EINTR) continue;
            const auto now = std::chrono::steady_clock::now();
            if (errno != EWOULDBLOCK || now >= deadline) {
                // Still being locked at the deadline counts as a sharing violation, which withTree
                // tells apart from other errors.
                error_ = errno == EWOULDBLOCK ? error::kSharingViolation : fromErrno(errno);
                ::close(fd_);
                fd_ = -1;
                return;
            }
            std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
            pause = std::min(pause * 2, std::chrono::milliseconds(50));
        }
    }
    // Closing the descriptor releases the flock.
    ~StoreLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;
    bool held() const { return fd_ >= 0; }
    ErrorCode error() const { return error_; }

    static constexpr const char* kLockName = ".lock";

private:
    int fd_ = -1;
    ErrorCode error_ = error::kSuccess;
};

}  // namespace

Registry::Registry(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::filesystem::path Registry::fileOf(RootKey root) const {
    // For example, the current-user root is stored in HKEY_CURRENT_USER.keys in the store folder.
    return folder_ / (std::string(rootKeyName(root)) + ".keys");
}

ErrorCode Registry::load(RootKey root, Tree& tree) const {
    tree.root = Node{};
    const auto file = fileOf(root);
    std::error_code ec;
    // A missing file gives an empty tree, not an error.
    if (!std::filesystem::exists(file, ec)) return error::kSuccess;  // nothing written yet
    // A file over the bound is refused before it is read; when its size cannot be read, the check
    // is skipped and reading decides.
    if (std::filesystem::file_size(file, ec) > kMaxStoreBytes && !ec) return fail(error::kBadDatabase);
    auto bytes = readWholeFile(file);
    if (!bytes) return failFromErrno();
    // Any parse failure, including a file that would not serialize again, is reported as
    // kBadDatabase.
    if (!tree.parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size())))
        return fail(error::kBadDatabase);
    return error::kSuccess;
}

ErrorCode Registry::change(RootKey root, const std::function<ErrorCode(Tree&)>& edit) {
    std::error_code ec;
    // The folder is made before locking because the lock file lives in it; StoreLock then refuses
    // the folder unless the running user owns it, and narrows its mode to 0700.
    std::filesystem::create_directories(folder_, ec);
    if (ec) return failedChange(fail(fromErrno(ec.value())));
    const auto file = fileOf(root);
    StoreLock lock(folder_, true, lockWait_);
    if (!lock.held()) return failedChange(fail(lock.error()));
    // Temporary files left by a writer that died before its rename are of no use now.
    const std::string stale = "." + file.filename().string() + ".";
    for (const auto& name : listDirectory(folder_))
        if (name.rfind(stale, 0) == 0) std::filesystem::remove(folder_ / name, ec);
    Tree tree;
    // The tree is read under the same lock as the write, so a change never builds on data that
    // another change is replacing.
    if (ErrorCode e = load(root, tree)) return failedChange(e);
    // The edit's own answer (no such key or value) is not a failed change.
    if (ErrorCode e = edit(tree)) return e == kUnchanged ? error::kSuccess : fail(e);
    // An edit that returns kUnchanged has already returned above, so it never rewrites the file.
    const auto text = tree.serialize();
    if (!text) return failedChange(fail(error::kNotEnoughMemory));  // the store would grow beyond what it may hold
    const ErrorCode written = writeFileAtomically(file, {reinterpret_cast<const std::uint8_t*>(text->data()), text->size()},
                                                  interruption_ ? &interruption_ : nullptr, 0600);
    // Only a failed write counts in failedChanges_; a successful write is returned as it is.
    return written == error::kSuccess ? written : failedChange(written);
}

ErrorCode Registry::failedChange(ErrorCode code) {
    // Counts failures of creating the folder, locking, loading, serializing and writing, and keeps
    // the last code.
    ++failedChanges_;
    lastFailedChange_ = code;
    return code;
}

ErrorCode Registry::checkAccess() const {
    std::error_code ec;
    if (!std::filesystem::exists(folder_, ec)) return error::kSuccess;  // made when first written
    // Takes the exclusive lock and releases it at once, so a folder owned by someone else, a mode
    // that cannot be narrowed or a lock held past the wait is reported before any change.
    const StoreLock lock(folder_, true, lockWait_);
    return lock.held() ? error::kSuccess : fail(lock.error());
}

std::optional<StoreDamage> Registry::damage(RootKey root) const {
    const auto file = fileOf(root);
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return std::nullopt;
    StoreLock lock(folder_, false, lockWait_);
    if (!lock.held()) return StoreDamage{folder_, 0, lock.error()};
    const auto bytes = readWholeFile(file);
    if (!bytes) return StoreDamage{file, 0};
    Tree tree;
    if (tree.parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()))) return std::nullopt;
    // tree.lines is the line where parsing stopped, or the line after the last one when the end
    // record is missing.
    return StoreDamage{file, tree.lines};
}

namespace {
// Runs a read under the shared lock (no lock when the store does not exist yet).
template <class F>
auto withTree(const Registry& registry, [[maybe_unused]] RootKey root, F&& read, auto fallback) {
    std::error_code ec;
    // Before the folder exists there is nothing to lock or read, so the fallback is returned.
    if (!std::filesystem::exists(registry.folder(), ec)) return fallback;
    StoreLock lock(registry.folder(), false, registry.lockWait());
    // A lock held too long does not stop a read (every change replaces the file whole); a
    // store that is not the running user's own is not read at all.
    if (!lock.held() && lock.error() != error::kSharingViolation) return fallback;
    // The lock, if held, stays held until read returns.
    return read();
}
}  // namespace

bool Registry::isDamaged(RootKey root) const {
    std::error_code ec;
    if (!std::filesystem::exists(fileOf(root), ec)) return false;  // nothing written yet
    return withTree(
        *this, root, [&] {
            Tree t;
            // Only kBadDatabase counts as damage; a load failure of any other kind does not.
            return load(root, t) == error::kBadDatabase;
        },
        false);
}

ErrorCode Registry::createKey(RootKey root, std::string_view key) {
    return change(root, [&](Tree& t) {
        // make fails only for a key deeper than kMaxKeyDepth; an existing key counts as success
        // and the file is still rewritten.
        return make(t.root, key) ? error::kSuccess : error::kInvalidParameter;
    });
}

bool Registry::keyExists(RootKey root, std::string_view key) const {
    // Without a store folder, only the root, given as an empty key, exists.
    return withTree(
        *this, root, [&] {
            Tree t;
            return load(root, t) == error::kSuccess && find(t.root, key) != nullptr;
        },
        splitKey(key).empty());
}

ErrorCode Registry::deleteKey(RootKey root, std::string_view key) {
    const auto parts = splitKey(key);
    if (parts.empty()) return fail(error::kAccessDenied);  // a root cannot be deleted
    return change(root, [&](Tree& t) {
        std::string parentPath;
        // "A\B\C" gives the parent path "A\B\"; splitKey drops the trailing backslash.
        for (std::size_t i = 0; i + 1 < parts.size(); ++i) parentPath += parts[i] + '\\';
        Node* parent = find(t.root, parentPath);
        Node* node = parent ? parent->child(parts.back()) : nullptr;
        if (!node) return error::kFileNotFound;
        // Only a key without sub-keys is removed, together with its values.
        if (!node->children.empty()) return error::kKeyHasChildren;
        // Erasing the unique_ptr frees node; node is not used after this.
        std::erase_if(parent->children, [&](const auto& c) { return c.get() == node; });
        return error::kSuccess;
    });
}

bool Registry::isEmpty(RootKey root, std::string_view key) const {
    return withTree(
        *this, root, [&] {
            Tree t;
            if (load(root, t)) return false;
            const Node* n = find(t.root, key);
            // Empty means no sub-keys and no values; a missing key is not empty, except the root
            // when no store folder exists.
            return n && n->children.empty() && n->values.empty();
        },
        splitKey(key).empty());
}

ErrorCode Registry::setValue(RootKey root, std::string_view key, std::string_view name, const RegistryValue& value) {
    return change(root, [&](Tree& t) {
        Node* n = make(t.root, key);
        if (!n) return error::kInvalidParameter;
        // A value of the same name in any case is replaced in place and keeps its first spelling;
        // otherwise the value is appended to the key, which make has created along with its
        // parents if missing.
        if (RegistryValue* existing = n->value(name))
            *existing = value;
        else
            n->values.emplace_back(std::string(name), value);
        return error::kSuccess;
    });
}

std::optional<RegistryValue> Registry::value(RootKey root, std::string_view key, std::string_view name) const {
    return withTree(
        *this, root, [&]() -> std::optional<RegistryValue> {
            Tree t;
            if (load(root, t)) return std::nullopt;
            Node* n = find(t.root, key);
            RegistryValue* v = n ? n->value(name) : nullptr;
            if (!v) {
                fail(error::kFileNotFound);
                return std::nullopt;
            }
            return *v;
        },
        std::optional<RegistryValue>{});
}

ErrorCode Registry::deleteValue(RootKey root, std::string_view key, std::string_view name) {
    return change(root, [&](Tree& t) {
        Node* n = find(t.root, key);
        // Unlike setValue, a missing key is not created.
        if (!n) return error::kFileNotFound;
        const auto before = n->values.size();
        std::erase_if(n->values, [&](const auto& v) { return sameName(v.first, name); });
        // Every value matching the name in any case is erased; finding none gives kFileNotFound,
        // which change returns without counting it as a failed change.
        return n->values.size() < before ? error::kSuccess : error::kFileNotFound;
    });
}

ErrorCode Registry::deleteValueAndEmptyKey(RootKey root, std::string_view key, std::string_view name) {
    const auto parts = splitKey(key);
    return change(root, [&](Tree& t) {
        Node* n = find(t.root, key);
        if (!n) return error::kFileNotFound;
        const auto before = n->values.size();
        std::erase_if(n->values, [&](const auto& v) { return sameName(v.first, name); });
        if (n->values.size() == before) return error::kFileNotFound;
        // The key is removed only when this deletion left it with no values and no sub-keys; the
        // root is never removed, and parents that become empty stay.
        if (parts.empty() || !n->values.empty() || !n->children.empty()) return error::kSuccess;
        std::string parentPath;
        for (std::size_t i = 0; i + 1 < parts.size(); ++i) parentPath += parts[i] + '\\';
        if (Node* parent = find(t.root, parentPath))
            std::erase_if(parent->children, [&](const auto& c) { return c.get() == n; });
        return error::kSuccess;
    });
}

ErrorCode Registry::updateValue(RootKey root, std::string_view key, std::string_view name, const ValueEdit& edit) {
    return change(root, [&](Tree& t) {
        Node* n = find(t.root, key);
        RegistryValue* existing = n ? n->value(name) : nullptr;
        // The edit gets a copy, so it cannot touch the tree itself; nullopt means there is no such
        // value.
        const std::optional<RegistryValue> before = existing ? std::optional(*existing) : std::nullopt;
        std::optional<RegistryValue> after = edit(before);
        // Returning the same value, or nothing for a missing value, writes nothing.
        if (after == before) return kUnchanged;
        if (!after) {
            // Reached only when a value existed, so n is set; returning nullopt deletes that
            // value.
            std::erase_if(n->values, [&](const auto& v) { return sameName(v.first, name); });
        } else if (existing) {
            *existing = std::move(*after);
        } else {
            // A new value creates its key and any missing parents.
            make(t.root, key)->values.emplace_back(std::string(name), std::move(*after));
        }
        return error::kSuccess;
    });
}

std::vector<std::string> Registry::subKeys(RootKey root, std::string_view key) const {
    return withTree(
        *this, root, [&] {
            std::vector<std::string> out;
            Tree t;
            if (load(root, t)) return out;
            if (const Node* n = find(t.root, key))
                for (const auto& c : n->children) out.push_back(c->name);
            return out;
        },
        std::vector<std::string>{});
}

std::vector<std::string> Registry::valueNames(RootKey root, std::string_view key) const {
    return withTree(
        *this, root, [&] {
            std::vector<std::string> out;
            Tree t;
            if (load(root, t)) return out;
            if (const Node* n = find(t.root, key))
                for (const auto& v : n->values) out.push_back(v.first);
            return out;
        },
        std::vector<std::string>{});
}

}  // namespace setup::platform
