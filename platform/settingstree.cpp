/*
 * Orders names ignoring ASCII letter case and walks key paths through the in-memory tree. Fold
 * lowers only A–Z, so every other byte, including those above 0x7F, compares as itself. Because
 * TNameLess and NamesEqual fold alike, map lookups and equality tests treat the same names as one.
 * SplitKeyPath returns views into the caller's path, so the path must outlive them while FindKey
 * or MakeKey use them.
 */
#include "platform/settingstree.h"

#include <algorithm>

namespace {

unsigned char Fold(char c)
{
    unsigned char u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u + ('a' - 'A')) : u;
}

}  // namespace

bool TNameLess::operator()(std::string_view a, std::string_view b) const
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return Fold(x) < Fold(y); });
}

bool NamesEqual(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Fold(x) == Fold(y); });
}

std::optional<std::vector<std::string_view>> SplitKeyPath(std::string_view path)
{
    std::vector<std::string_view> parts;
    // Only one leading "\" is dropped: "\\a" keeps "\a", whose first component is empty, so the
    // path is invalid.
    if (!path.empty() && path.front() == '\\')
        path.remove_prefix(1);
    if (path.empty())
        return parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = path.find('\\', start);
        std::string_view part = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // The depth is tested before the push, so 512 components pass and a 513th fails. A
        // trailing "\" leaves an empty last part.
        if (part.empty() || parts.size() == SettingsMaxKeyDepth)
            return std::nullopt;
        parts.push_back(part);
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

const TSettingsKey* FindKey(const TSettingsKey& key, const std::vector<std::string_view>& components)
{
    const TSettingsKey* k = &key;
    for (std::string_view c : components) {
        auto it = k->Keys.find(c);
        if (it == k->Keys.end())
            return nullptr;
        k = it->second.get();
    }
    return k;
}

TSettingsKey* FindKey(TSettingsKey& key, const std::vector<std::string_view>& components)
{
    // The const_cast is sound because the walk starts from a non-const key.
    return const_cast<TSettingsKey*>(FindKey(static_cast<const TSettingsKey&>(key), components));
}

TSettingsKey& MakeKey(TSettingsKey& key, const std::vector<std::string_view>& components, bool* created)
{
    TSettingsKey* k = &key;
    for (std::string_view c : components) {
        auto it = k->Keys.find(c);
        if (it == k->Keys.end()) {
            it = k->Keys.emplace(std::string(c), std::make_unique<TSettingsKey>()).first;
            // Only ever set to true, so the caller must set it to false first.
            if (created)
                *created = true;
        }
        k = it->second.get();
    }
    return *k;
}
