#pragma once
// The registry the installer writes to: a hierarchical store of keys and typed values.
//
// Keys are named by paths with "\" between the parts ("Software\Company\Product"); an empty
// path is the root itself, empty parts are ignored. Key and value names are compared without
// regard to ASCII case and keep the case they were created with; sub-keys enumerate sorted
// (ASCII case ignored), values in the order they were first written. A value keeps exactly
// the bytes it was given: a string value written with its terminating zero reads back with
// it, one written without reads back without.
//
// Storage: one file per root ("HKEY_LOCAL_MACHINE.keys", ...) in the store's folder (see
// settings.hpp). Every change re-reads the file under an exclusive lock (flock on the file
// ".lock" in the store's folder, which is the running user's alone: 0700; a wait for it
// is bounded), applies itself, writes the whole file to a temporary file beside it,
// flushes it to disk (fsync) and renames it over the old one, then flushes the folder: a
// crash at any point leaves either the old or the new content, never a mixture. Reads take
// the shared lock. A file that does not parse (damaged by hand) is reported as
// error::kBadDatabase and never overwritten.
//
// File format (text, one record a line, every line ending in "\n"):
//   setup-registry 1
//   K :<key path>                    a key (every key, the root's own ":" included); its
//                                    values follow it
//   V <type> :<value name> :<data>   a value of the key above: type in decimal, data in hex
//   end <number of K and V records>
// Key paths and value names are written with "%XX" for every byte below 0x21, above 0x7E
// and for "%" itself, so every byte round-trips; a file without its end record (or with
// anything else that does not fit) is damaged, as is one beyond the store's bounds (keys
// deeper than 512 levels, a file or a tree that takes more than 16 MiB written out).
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/installer/errors.hpp"

namespace setup::platform {

// Numbered as the installer's registry trees number their roots.
enum class RootKey : int {
    ClassesRoot = 1,
    CurrentUser = 2,
    LocalMachine = 3,
    Users = 4,
    CurrentConfig = 5,
    DynData = 6,
};
std::string_view rootKeyName(RootKey root);  // "HKEY_CLASSES_ROOT", ...

namespace value_type {
inline constexpr std::uint32_t kNone = 0;
inline constexpr std::uint32_t kString = 1;
inline constexpr std::uint32_t kExpandString = 2;
inline constexpr std::uint32_t kBinary = 3;
inline constexpr std::uint32_t kDword = 4;
inline constexpr std::uint32_t kMultiString = 7;
}  // namespace value_type

struct RegistryValue {
    std::uint32_t type = value_type::kNone;
    std::vector<std::uint8_t> data;
    bool operator==(const RegistryValue&) const = default;
};

// Value builders. A string is written with its terminating zero unless told otherwise.
RegistryValue stringValue(std::string_view text, bool withTerminatingZero = true);
RegistryValue expandStringValue(std::string_view text, bool withTerminatingZero = true);
RegistryValue dwordValue(std::uint32_t number);  // 4 bytes, little-endian
RegistryValue binaryValue(std::span<const std::uint8_t> bytes);

// Readers: the text of a string or expandable string (up to its first zero byte), the number
// of a 4-byte dword value; nothing for any other type or size.
std::optional<std::string> asString(const RegistryValue& value);
std::optional<std::uint32_t> asDword(const RegistryValue& value);

// Expands %NAME% references with the environment (names not set stay as they are).
std::string expandEnvironmentStrings(std::string_view text);

// Where a store file that cannot be read is damaged: the file and the number of its first
// line that does not fit (counted from 1; 0 when the file cannot be read at all).
struct StoreDamage {
    std::filesystem::path file;
    std::size_t line = 0;
    // Not 0: the store could not be read at all for this reason (its lock stayed held by
    // another program, or its folder belongs to another user); `file` is then the folder.
    ErrorCode reason = 0;
};

class Registry {
public:
    explicit Registry(std::filesystem::path folder);
    const std::filesystem::path& folder() const { return folder_; }

    // Creates the key and its missing parents; an existing key is fine.
    ErrorCode createKey(RootKey root, std::string_view key);
    bool keyExists(RootKey root, std::string_view key) const;
    // Deletes a key that has no sub-keys (kKeyHasChildren otherwise; its values go with it).
    ErrorCode deleteKey(RootKey root, std::string_view key);
    // True when the key exists and has neither sub-keys nor values.
    bool isEmpty(RootKey root, std::string_view key) const;

    // Writes a value, creating the key when it is missing. An empty name is the key's
    // default value.
    ErrorCode setValue(RootKey root, std::string_view key, std::string_view name, const RegistryValue& value);
    std::optional<RegistryValue> value(RootKey root, std::string_view key, std::string_view name) const;
    ErrorCode deleteValue(RootKey root, std::string_view key, std::string_view name);
    // Deletes a value and, when that leaves its key with neither sub-keys nor values, the key
    // too, under one lock (a value another process writes meanwhile keeps the key). A value
    // that is not there gives kFileNotFound and changes nothing.
    ErrorCode deleteValueAndEmptyKey(RootKey root, std::string_view key, std::string_view name);

    // Reads a value and writes what `edit` makes of it (nothing: the value is deleted) under
    // one exclusive lock held from the read to the rename, so that no other process's
    // change of the same file can come in between and be lost. `edit` gets nothing when the
    // value does not exist; it must not use the store itself. Nothing is written when the
    // value stays as it was.
    using ValueEdit = std::function<std::optional<RegistryValue>(const std::optional<RegistryValue>&)>;
    ErrorCode updateValue(RootKey root, std::string_view key, std::string_view name, const ValueEdit& edit);

    // Names of the sub-keys and of the values of a key (empty when the key does not exist).
    std::vector<std::string> subKeys(RootKey root, std::string_view key) const;
    std::vector<std::string> valueNames(RootKey root, std::string_view key) const;

    // The file of one root.
    std::filesystem::path fileOf(RootKey root) const;
    // True when the root's file exists but cannot be read as a store (kBadDatabase).
    bool isDamaged(RootKey root) const;
    // Nothing when the root's file reads (or is not there yet); else where it is damaged. The
    // reads above take a damaged file for an empty one: a caller that must not act on
    // missing entries asks here first.
    std::optional<StoreDamage> damage(RootKey root) const;
    // Whether the store can be used: its lock can be had within the wait and its folder is
    // the running user's own (kSharingViolation, kAccessDenied otherwise). A store not made
    // yet can.
    ErrorCode checkAccess() const;
    // How long a change or read waits for the store's lock before it fails (10 s).
    std::chrono::milliseconds lockWait() const { return lockWait_; }
    void setLockWaitForTesting(std::chrono::milliseconds wait) { lockWait_ = wait; }

    // How many changes through this object could not be stored (a full disk, an I/O error, a
    // damaged store file); a key or value that is not there to change does not count.
    std::size_t failedChanges() const { return failedChanges_; }
    ErrorCode lastFailedChange() const { return lastFailedChange_; }  // why the last one failed

    // For tests: called while a change is being written, after half of the temporary file
    // is on disk and before it replaces the store file (a test ends the process there).
    void setWriteInterruptionForTesting(std::function<void()> hook) { interruption_ = std::move(hook); }

private:
    struct Tree;
    ErrorCode load(RootKey root, Tree& tree) const;
    ErrorCode change(RootKey root, const std::function<ErrorCode(Tree&)>& edit);
    ErrorCode failedChange(ErrorCode code);  // counts it

    std::filesystem::path folder_;
    std::function<void()> interruption_;
    std::chrono::milliseconds lockWait_{10000};
    std::size_t failedChanges_ = 0;
    ErrorCode lastFailedChange_ = error::kSuccess;
};

}  // namespace setup::platform
