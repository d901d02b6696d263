#include "tables/rowsort.h"

#include <algorithm>
#include <array>

namespace {

// LSD radix sort of (key, row) pairs on 32-bit keys in three passes of 11 bits; a pass whose digit is
// the same for every key is skipped. Stable.
void RadixSort(std::vector<uint32_t>& keys, std::vector<uint32_t>& rows)
{
    const size_t n = keys.size();
    std::vector<uint32_t> keys2(n), rows2(n);
    constexpr int kBits = 11;
    constexpr uint32_t kMask = (1u << kBits) - 1;
    for (int shift = 0; shift < 32; shift += kBits) {
        std::array<uint32_t, 1u << kBits> count{};
        for (uint32_t k : keys)
            ++count[(k >> shift) & kMask];
        if (count[(keys[0] >> shift) & kMask] == n)
            continue;
        uint32_t sum = 0;
        for (auto& c : count) {
            uint32_t c0 = c;
            c = sum;
            sum += c0;
        }
        for (size_t i = 0; i < n; ++i) {
            uint32_t d = (keys[i] >> shift) & kMask;
            uint32_t at = count[d]++;
            keys2[at] = keys[i];
            rows2[at] = rows[i];
        }
        keys.swap(keys2);
        rows.swap(rows2);
    }
}

// One stable pass by a single column. Nulls go apart, in their order, to the front (ascending) or the
// back (descending).
void SortByColumn(std::vector<uint32_t>& rows, const TRowSortKey& key)
{
    const TColumn& col = *key.Column;
    std::vector<uint32_t> nulls;
    if (col.Class() == fcString) {
        std::vector<uint32_t> values;
        values.reserve(rows.size());
        for (uint32_t r : rows)
            (col.IsNull(r) ? nulls : values).push_back(r);
        std::stable_sort(values.begin(), values.end(), [&](uint32_t a, uint32_t b) {
            int c = col.Compare(a, b);
            return key.Descending ? c > 0 : c < 0;
        });
        rows.swap(values);
    } else {
        // Keys of every row, then the Null rows taken out and the others closed up with their keys.
        std::vector<uint32_t> keys(rows.size());
        col.FillKeys(rows.data(), rows.size(), keys.data());
        auto n = static_cast<size_t>(
            std::find_if(rows.begin(), rows.end(), [&](uint32_t row) { return col.IsNull(row); }) - rows.begin());
        for (size_t i = n; i < rows.size(); ++i) {
            const uint32_t row = rows[i];
            if (col.IsNull(row)) {
                nulls.push_back(row);
                continue;
            }
            rows[n] = row;
            keys[n] = keys[i];
            ++n;
        }
        rows.resize(n);
        keys.resize(n);
        if (key.Descending)
            for (uint32_t& k : keys)
                k = ~k;
        // Rows mostly arrive in key order (tables indexed by Timestamp): nothing to sort then.
        if (!std::is_sorted(keys.begin(), keys.end()))
            RadixSort(keys, rows);
    }
    rows.insert(key.Descending ? rows.end() : rows.begin(), nulls.begin(), nulls.end());
}

}  // namespace

void StableSortRows(std::vector<uint32_t>& rows, std::span<const TRowSortKey> keys)
{
    if (rows.size() < 2)
        return;
    // Least significant key first; every pass is stable, so earlier keys decide last.
    for (auto it = keys.rbegin(); it != keys.rend(); ++it)
        SortByColumn(rows, *it);
}
