/*
 * Keeps a tree of keys and values in memory with one open key as a cursor. OpenKey points FCurrent
 * at a key, making it when canCreate allows, and the value reads, writes and listings act on that
 * key only, answering nothing or false while none is open. Every call that creates, writes or
 * deletes sets FChanged, which tells a persisting subclass that there is something to save.
 * FCurrentPath keeps the open key's components so that DeleteKey can close it when its tree goes,
 * and ReplaceRoot closes it because FCurrent points into the old tree.
 */
#include "platform/memorysettingsstore.h"

#include <utility>

bool TMemorySettingsStore::OpenKey(std::string_view path, bool canCreate)
{
    // A path SplitKeyPath rejects opens nothing, and the key open before stays open; the same
    // holds when the key is not found without canCreate.
    std::optional<std::vector<std::string_view>> parts = SplitKeyPath(path);
    if (!parts)
        return false;
    TSettingsKey* key = nullptr;
    if (canCreate) {
        bool created = false;
        key = &MakeKey(FRoot, *parts, &created);
        // Opening a key that already exists marks nothing; only a key MakeKey reports as made
        // does.
        FChanged = FChanged || created;
    } else {
        key = FindKey(FRoot, *parts);
        if (!key)
            return false;
    }
    FCurrent = key;
    // Copied as strings so that the components outlive path.
    FCurrentPath.assign(parts->begin(), parts->end());
    return true;
}

void TMemorySettingsStore::CloseKey()
{
    FCurrent = nullptr;
    FCurrentPath.clear();
}

bool TMemorySettingsStore::KeyExists(std::string_view path) const
{
    std::optional<std::vector<std::string_view>> parts = SplitKeyPath(path);
    return parts && FindKey(FRoot, *parts) != nullptr;
}

bool TMemorySettingsStore::DeleteKey(std::string_view path)
{
    std::optional<std::vector<std::string_view>> parts = SplitKeyPath(path);
    // The root (a path with no components) cannot be deleted.
    if (!parts || parts->empty())
        return false;
    std::string_view last = parts->back();
    parts->pop_back();
    TSettingsKey* parent = FindKey(FRoot, *parts);
    if (!parent)
        return false;
    auto it = parent->Keys.find(last);
    if (it == parent->Keys.end())
        return false;
    // The current key goes with the deleted tree when it lies inside it.
    parts->push_back(last);
    // Example: with "A\B\C" open, deleting "A\B" compares two components, finds them equal and
    // closes the key; with "A" or "A\BX" open, the key stays open (path too short, or "BX" differs
    // from "B").
    if (FCurrent && FCurrentPath.size() >= parts->size()) {
        bool inside = true;
        for (std::size_t i = 0; i < parts->size() && inside; ++i)
            inside = NamesEqual(FCurrentPath[i], (*parts)[i]);
        if (inside)
            CloseKey();
    }
    parent->Keys.erase(it);
    FChanged = true;
    return true;
}

std::vector<std::string> TMemorySettingsStore::GetKeyNames() const
{
    std::vector<std::string> names;
    // Empty when no key is open; otherwise in the order of the key's map.
    if (FCurrent)
        for (const auto& entry : FCurrent->Keys)
            names.push_back(entry.first);
    return names;
}

std::vector<std::string> TMemorySettingsStore::GetValueNames() const
{
    std::vector<std::string> names;
    if (FCurrent)
        for (const auto& entry : FCurrent->Values)
            names.push_back(entry.first);
    return names;
}

const TSettingsValue* TMemorySettingsStore::FindValue(std::string_view name) const
{
    if (!FCurrent)
        return nullptr;
    auto it = FCurrent->Values.find(name);
    return it == FCurrent->Values.end() ? nullptr : &it->second;
}

bool TMemorySettingsStore::ValueExists(std::string_view name) const
{
    return FindValue(name) != nullptr;
}

std::optional<TSettingsValueKind> TMemorySettingsStore::GetValueKind(std::string_view name) const
{
    const TSettingsValue* v = FindValue(name);
    if (!v)
        return std::nullopt;
    return v->Kind;
}

std::optional<int32_t> TMemorySettingsStore::ReadInteger(std::string_view name) const
{
    const TSettingsValue* v = FindValue(name);
    // A value of another kind reads as absent: an Integer value asked for with ReadString gives
    // std::nullopt, just as a missing one does.
    if (!v || v->Kind != TSettingsValueKind::Integer)
        return std::nullopt;
    return v->Integer;
}

std::optional<std::string> TMemorySettingsStore::ReadString(std::string_view name) const
{
    const TSettingsValue* v = FindValue(name);
    if (!v || v->Kind != TSettingsValueKind::String)
        return std::nullopt;
    return v->Text;
}

std::optional<std::vector<uint8_t>> TMemorySettingsStore::ReadBinary(std::string_view name) const
{
    const TSettingsValue* v = FindValue(name);
    if (!v || v->Kind != TSettingsValueKind::Binary)
        return std::nullopt;
    return v->Bytes;
}

bool TMemorySettingsStore::Write(std::string_view name, TSettingsValue value)
{
    // Without an open key nothing is stored; otherwise the store is marked changed even when the
    // new value equals the old.
    if (!FCurrent)
        return false;
    auto it = FCurrent->Values.find(name);
    if (it == FCurrent->Values.end())
        FCurrent->Values.emplace(std::string(name), std::move(value));
    else
        it->second = std::move(value);  // the first spelling of the name stays
    FChanged = true;
    return true;
}

bool TMemorySettingsStore::WriteInteger(std::string_view name, int32_t value)
{
    TSettingsValue v;
    v.Kind = TSettingsValueKind::Integer;
    v.Integer = value;
    return Write(name, std::move(v));
}

bool TMemorySettingsStore::WriteString(std::string_view name, std::string_view value)
{
    TSettingsValue v;
    v.Kind = TSettingsValueKind::String;
    v.Text = value;
    return Write(name, std::move(v));
}

bool TMemorySettingsStore::WriteBinary(std::string_view name, const std::vector<uint8_t>& value)
{
    TSettingsValue v;
    v.Kind = TSettingsValueKind::Binary;
    v.Bytes = value;
    return Write(name, std::move(v));
}

bool TMemorySettingsStore::DeleteValue(std::string_view name)
{
    if (!FCurrent)
        return false;
    auto it = FCurrent->Values.find(name);
    // Deleting a missing value returns false and leaves FChanged as it was.
    if (it == FCurrent->Values.end())
        return false;
    FCurrent->Values.erase(it);
    FChanged = true;
    return true;
}

void TMemorySettingsStore::ReplaceRoot(TSettingsKey root)
{
    // Closed first, since FCurrent points into the tree being replaced. FChanged is left alone:
    // the caller decides whether the new tree needs saving.
    CloseKey();
    FRoot = std::move(root);
}
