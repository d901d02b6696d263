// The settings store: a tree of keys holding typed values, with the semantics of a registry hive.
//
// Paths and names
// - A key path is relative to the store's root and split on "\" only; "/" is an ordinary character.
//   One leading "\" is accepted and means the same root. The empty path is the root itself.
//   An empty component ("a\\b", a trailing "\") makes the path invalid, and so does a path deeper than
//   SettingsMaxKeyDepth levels; every operation on an invalid path fails.
// - Key and value names compare ignoring ASCII letter case; a key or value keeps the spelling it was
//   created with. A value name may hold any byte, "\" and "/" included. The value named "" is the key's
//   unnamed default value.
//
// The current key
// - OpenKey makes a key current; value reads, writes and listings work on the current key. Before the
//   first successful OpenKey, after CloseKey and after the current key (or one of its parents) was
//   deleted, no key is current: reads answer nothing, writes fail, listings are empty.
// - OpenKey without creation never creates anything. A failed OpenKey leaves the current key as it was.
//
// Value kinds and reads
// - Integers are 32-bit signed, Booleans are integers written as 0 or 1 (any non-zero reads as true),
//   texts are strings, and byte blocks are binary values. A double is a binary value of 8 bytes holding
//   the IEEE 754 number in little-endian order (WriteFloat / ReadFloat).
// - Every read answers std::nullopt when no key is current, when the value is missing, or when it has
//   another kind than the one asked for (ReadFloat also when the binary value is not 8 bytes long).
//   Callers take std::nullopt as "use the built-in default"; GetValueKind tells a missing value from one
//   of another kind when that matters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class TSettingsValueKind : uint8_t { Integer, String, Binary };

// Deepest key below the root, as in a registry hive.
inline constexpr std::size_t SettingsMaxKeyDepth = 512;

class TSettingsStore {
public:
    virtual ~TSettingsStore() = default;

    // Opens the key at path and makes it current. Answers whether it exists afterwards: true when it
    // existed or, with canCreate, was created with every missing parent.
    virtual bool OpenKey(std::string_view path, bool canCreate) = 0;
    virtual void CloseKey() = 0;
    // Whether a key exists at path (from the root); the current key does not change.
    virtual bool KeyExists(std::string_view path) const = 0;
    // Deletes the key at path with all its subkeys and values; false when there was no such key or the
    // path is the root or invalid.
    virtual bool DeleteKey(std::string_view path) = 0;
    // The names of the current key's subkeys and values, in their stored spelling, sorted ignoring case.
    virtual std::vector<std::string> GetKeyNames() const = 0;
    virtual std::vector<std::string> GetValueNames() const = 0;

    virtual bool ValueExists(std::string_view name) const = 0;
    virtual std::optional<TSettingsValueKind> GetValueKind(std::string_view name) const = 0;
    virtual std::optional<int32_t> ReadInteger(std::string_view name) const = 0;
    virtual std::optional<std::string> ReadString(std::string_view name) const = 0;
    virtual std::optional<std::vector<uint8_t>> ReadBinary(std::string_view name) const = 0;

    // Writes replace a value of any kind; false only when no key is current.
    virtual bool WriteInteger(std::string_view name, int32_t value) = 0;
    virtual bool WriteString(std::string_view name, std::string_view value) = 0;
    virtual bool WriteBinary(std::string_view name, const std::vector<uint8_t>& value) = 0;
    // Removes a value of the current key; false when it did not exist.
    virtual bool DeleteValue(std::string_view name) = 0;

    // Makes everything written so far durable; the memory store has nothing to do. False with a reason
    // in the store's error text when it could not.
    [[nodiscard]] virtual bool Flush() = 0;

    std::optional<bool> ReadBool(std::string_view name) const;
    bool WriteBool(std::string_view name, bool value);
    std::optional<double> ReadFloat(std::string_view name) const;
    bool WriteFloat(std::string_view name, double value);
};

// Opens a key for one operation and closes it again on every way out.
class TKeyScope {
public:
    TKeyScope(TSettingsStore& store, std::string_view path, bool canCreate)
        : FStore(store), FOpen(store.OpenKey(path, canCreate))
    {
    }
    ~TKeyScope()
    {
        if (FOpen)
            FStore.CloseKey();
    }
    TKeyScope(const TKeyScope&) = delete;
    TKeyScope& operator=(const TKeyScope&) = delete;
    bool Open() const { return FOpen; }

private:
    TSettingsStore& FStore;
    bool FOpen;
};

// Turns outside text (a model name read from a log: any bytes) into exactly one key name component that
// addresses no other key: "\", "%", control characters and a leading or trailing blank are written as
// "%" and two upper-case hexadecimal digits; the empty text becomes EmptyKeyNameToken. Letter case is
// kept, so names that differ only in case share a key, as any key names do.
inline constexpr std::string_view EmptyKeyNameToken = "%empty";
std::string EncodeKeyName(std::string_view text);
// The same, for a key that shares its level with keys of fixed names: a text equal to one of `reserved`
// (ignoring letter case, as key names compare) becomes ReservedKeyNamePrefix followed by its encoding,
// a name no fixed key and no other encoded text can have. Every other text is encoded as above.
inline constexpr std::string_view ReservedKeyNamePrefix = "%reserved:";
std::string EncodeKeyName(std::string_view text, std::span<const std::string_view> reserved);
// The text EncodeKeyName made the component from; std::nullopt for a component EncodeKeyName cannot
// produce.
std::optional<std::string> DecodeKeyName(std::string_view component);
