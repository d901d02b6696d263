// A stored value described once: its name, kind, default, accepted range and the field it fills. Tables
// of such descriptions are what the settings are read, written and reset by.
#pragma once

#include "platform/settingsstore.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

// How a stored value is kept: a 32-bit integer, or a Boolean written as 0 or 1 (any non-zero reads as
// true).
enum class TStoredKind : uint8_t { Boolean, Integer };

// One stored value of a record: its name in its key, its kind, its default, the range a stored integer
// must lie in to be taken, and how it is got from and put into the record.
template <class TRecord>
struct TStoredValue {
    std::string_view Name;
    TStoredKind Kind;
    int32_t Default;
    int32_t Min;  // integers only: a stored value outside [Min, Max] reads as the default
    int32_t Max;
    int32_t (*Get)(const TRecord&);
    void (*Set)(TRecord&, int32_t);

    bool Accepts(int32_t v) const { return Kind == TStoredKind::Boolean || (v >= Min && v <= Max); }
};

// The values of one key: its path (below the settings key, or below a model's key) and its values.
template <class TRecord>
struct TStoredKey {
    std::string_view Key;
    std::span<const TStoredValue<TRecord>> Values;
};

namespace storedvalue {

template <class TMember>
struct TMemberOf;
template <class TRecord, class TField>
struct TMemberOf<TField TRecord::*> {
    using Record = TRecord;
    using Field = TField;
};

template <auto Member>
constexpr auto Make(std::string_view name, TStoredKind kind, int32_t def, int32_t lo, int32_t hi)
{
    using TRecord = typename TMemberOf<decltype(Member)>::Record;
    using TField = typename TMemberOf<decltype(Member)>::Field;
    return TStoredValue<TRecord>{name,
                                 kind,
                                 def,
                                 lo,
                                 hi,
                                 [](const TRecord& r) { return static_cast<int32_t>(r.*Member); },
                                 [](TRecord& r, int32_t v) { r.*Member = static_cast<TField>(v); }};
}

}  // namespace storedvalue

// A Boolean.
template <auto Member>
constexpr auto Flag(std::string_view name, bool def)
{
    return storedvalue::Make<Member>(name, TStoredKind::Boolean, def ? 1 : 0, 0, 1);
}
// An integer within [lo, hi].
template <auto Member>
constexpr auto Number(std::string_view name, int32_t def, int32_t lo, int32_t hi)
{
    return storedvalue::Make<Member>(name, TStoredKind::Integer, def, lo, hi);
}
// One of the `count` members of an enumeration, stored as its number.
template <auto Member>
constexpr auto Choice(std::string_view name, int32_t def, int32_t count)
{
    return storedvalue::Make<Member>(name, TStoredKind::Integer, def, 0, count - 1);
}
// An unsigned 16-bit integer.
template <auto Member>
constexpr auto Word(std::string_view name, int32_t def)
{
    return storedvalue::Make<Member>(name, TStoredKind::Integer, def, 0, 0xFFFF);
}

// Every value of the table at its default.
template <class TRecord>
void SetDefaults(TRecord& record, std::span<const TStoredValue<TRecord>> values)
{
    for (const TStoredValue<TRecord>& v : values)
        v.Set(record, v.Default);
}
// The value, when the current key holds it: its stored value, or its default when that is of another
// kind or out of range. A value missing from the key leaves the record as it is.
template <class TRecord>
void ReadValue(const TSettingsStore& store, TRecord& record, const TStoredValue<TRecord>& v)
{
    if (!store.ValueExists(v.Name))
        return;
    std::optional<int32_t> stored;
    if (v.Kind == TStoredKind::Boolean) {
        if (std::optional<bool> b = store.ReadBool(v.Name))
            stored = *b ? 1 : 0;
    } else {
        stored = store.ReadInteger(v.Name);
    }
    v.Set(record, stored && v.Accepts(*stored) ? *stored : v.Default);
}
template <class TRecord>
void ReadValues(const TSettingsStore& store, TRecord& record, std::span<const TStoredValue<TRecord>> values)
{
    for (const TStoredValue<TRecord>& v : values)
        ReadValue(store, record, v);
}
// Writes the values into the current key.
template <class TRecord>
void WriteValue(TSettingsStore& store, const TRecord& record, const TStoredValue<TRecord>& v)
{
    if (v.Kind == TStoredKind::Boolean)
        store.WriteBool(v.Name, v.Get(record) != 0);
    else
        store.WriteInteger(v.Name, v.Get(record));
}
template <class TRecord>
void WriteValues(TSettingsStore& store, const TRecord& record, std::span<const TStoredValue<TRecord>> values)
{
    for (const TStoredValue<TRecord>& v : values)
        WriteValue(store, record, v);
}
