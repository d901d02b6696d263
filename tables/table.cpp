/*
 * Implements the in-memory table. Columns store physical rows append-only, a bit set marks deleted
 * rows, and FOrder holds the live rows in index order. Edits only flag the order as stale
 * (FIdentity, FOrderedRows, FNeedSort, FPosValid); Sync, run before every read by position, adds
 * new rows, sorts with StableSortRows and finds the cursor's position again from its physical row.
 * Single-row Insert/Post and the bulk AppendRecord/AppendNumbers all go through AppendRow.
 */
#include "tables/table.h"

#include "tables/rowsort.h"

#include <algorithm>
#include <numeric>
#include <type_traits>

namespace {

// Only A-Z are folded; any other byte must match exactly, and the lengths must be equal.
bool SameTextAscii(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Splits "Timestamp ASC, RF Mode DESC" into (name, descending) pairs.
std::vector<std::pair<std::string, bool>> ParseIndexNames(std::string_view names)
{
    std::vector<std::pair<std::string, bool>> out;
    while (!names.empty()) {
        size_t sep = names.find_first_of(",;");
        std::string_view part = Trim(names.substr(0, sep));
        names = sep == std::string_view::npos ? std::string_view() : names.substr(sep + 1);
        // Empty parts, as in "A,,B" or a trailing comma, are skipped.
        if (part.empty())
            continue;
        bool desc = false;
        // Only the last blank-separated word can be a direction, so "RF Mode DESC" gives ("RF
        // Mode", true). A last word that is neither keeps the whole part as the name, ascending.
        size_t blank = part.find_last_of(" \t");
        if (blank != std::string_view::npos) {
            std::string_view word = part.substr(blank + 1);
            if (SameTextAscii(word, "DESC") || SameTextAscii(word, "ASC")) {
                desc = SameTextAscii(word, "DESC");
                part = Trim(part.substr(0, blank));
            }
        }
        out.emplace_back(std::string(part), desc);
    }
    return out;
}

// The table name followed by the field name with its blanks dropped: table "T" and field "RF Mode"
// give "TRFMode".
std::string DefaultComponentName(const std::string& table, const std::string& field)
{
    std::string name = table;
    for (char c : field)
        if (c != ' ')
            name += c;
    return name;
}

}  // namespace

TTable::TTable(std::string name) : FName(std::move(name)) {}

TTable::~TTable() = default;

void TTable::ClearFieldDefs()
{
    if (Active())
        throw TTableError(FName + ": cannot change the field definitions of an open table");
    FFieldDefs.clear();
}

void TTable::AddFieldDef(TFieldDefinition def)
{
    if (Active())
        throw TTableError(FName + ": cannot change the field definitions of an open table");
    FFieldDefs.push_back(std::move(def));
}

TField& TTable::AddField(TFieldDefinition def)
{
    // Refusing once rows exist keeps every column the same length, since a new column would have
    // no cells for the existing rows.
    if (Active() || FRows > 0)
        throw TTableError(FName + ": cannot add a field to an open or filled table");
    FFieldDefs.push_back(def);
    // FieldCount() is read before the push, so it is the new field's index.
    auto field = std::make_unique<TField>(*this, FieldCount(), std::move(def));
    field->ComponentName = DefaultComponentName(FName, field->FieldName());
    FColumns.push_back(&field->Column());
    FFields.push_back(std::move(field));
    return *FFields.back();
}

TField* TTable::FindField(std::string_view name) const
{
    for (const auto& f : FFields)
        if (SameTextAscii(f->FieldName(), name))
            return f.get();
    return nullptr;
}

TField& TTable::FieldByName(std::string_view name) const
{
    if (TField* f = FindField(name))
        return *f;
    throw TTableError(FName + ": field '" + std::string(name) + "' not found");
}

void TTable::Open()
{
    if (Active())
        return;
    // Fields are created only when there are none; persistent fields from AddField are used as
    // they are.
    if (FFields.empty() && !FFieldDefs.empty()) {
        // All the fields or none: a table whose fields ran out of memory half way opens anew next time.
        try {
            for (const auto& def : FFieldDefs) {
                auto field = std::make_unique<TField>(*this, FieldCount(), def);
                field->ComponentName = DefaultComponentName(FName, def.Name);
                FColumns.push_back(&field->Column());
                FFields.push_back(std::move(field));
            }
        } catch (...) {
            FColumns.clear();
            FFields.clear();
            throw;
        }
        // Marks the fields as Open's own so that Close removes them again.
        FAutoFields = true;
    }
    // Names set while the table had no fields are resolved now; an unknown name throws TTableError
    // before the table turns active.
    if (!FIndexResolved)
        ResolveIndex();
    FState = dsBrowse;
    // With an index the order is rebuilt in append order and flagged for sorting; the sort runs
    // inside First() through Sync.
    if (!FIndex.empty()) {
        RebuildOrder();
        FNeedSort = true;
    }
    First();
}

void TTable::Close()
{
    FBuffer.clear();
    FState = dsInactive;
    // Only fields that Open created are removed, taking their rows and resolved index with them.
    // Persistent fields keep their rows across Close.
    if (FAutoFields) {
        FFields.clear();
        FColumns.clear();
        FAutoFields = false;
        FIndex.clear();
        // With index names set, this makes the next Open resolve them against the new fields.
        FIndexResolved = FIndexFieldNames.empty();
        ResetRows();
    }
}

void TTable::Clear()
{
    FBuffer.clear();
    if (FState == dsInsert)
        FState = dsBrowse;
    for (TColumn* c : FColumns)
        c->Clear();
    ResetRows();
}

void TTable::ResetRows()
{
    FRows = 0;
    FDeleted = 0;
    // Swapping with an empty vector frees the capacity, which clear() would keep.
    std::vector<uint64_t>().swap(FDeletedBits);
    std::vector<uint32_t>().swap(FOrder);
    FRowSources.clear();  // its room stays, as the columns' does
    // Without an index the empty table is back to identity order. With one, FOrder starts empty
    // with FOrderedRows 0, so Sync picks up rows as they are appended.
    FIdentity = FIndex.empty();
    FNeedSort = false;
    FOrderedRows = 0;
    FPos = 0;
    FPosValid = true;
    FCurRow = 0;
    FBof = FEof = true;
}

void TTable::CheckActive() const
{
    if (!Active())
        throw TTableError(FName + ": cannot perform this operation on a closed table");
}

void TTable::ThrowNotBrowsing() const
{
    CheckActive();
    // Open and not browsing: inserting.
    throw TTableError(FName + ": post or cancel the new row first");
}

void TTable::AppendRecord(std::span<const TValue> values, uint32_t source)
{
    AppendChecked(values, source);
}

void TTable::AppendNumbers(std::span<const TNumber> values, uint32_t source)
{
    AppendChecked(values, source);
}

template <class TCell>
void TTable::AppendChecked(std::span<const TCell> values, uint32_t source)
{
    CheckBrowse();
    if (values.size() > FFields.size())
        throw TTableError(FName + ": more values than fields");
    AppendRow(values, source);
}

template <class TCell>
void TTable::AppendRow(std::span<const TCell> values, uint32_t source)
{
    // The source first; a failure below takes it back with the cells.
    const bool keepSource = source != NoRowSource || !FRowSources.empty();
    if (keepSource) {
        FRowSources.resize(FRows, NoRowSource);
        FRowSources.push_back(source);
    }
    const size_t n = FColumns.size();
    size_t i = 0;
    try {
        for (; i < values.size(); ++i) {
            if constexpr (std::is_same_v<TCell, TNumber>)
                FColumns[i]->AppendNumber(values[i]);
            else
                FColumns[i]->Append(values[i]);
        }
        for (; i < n; ++i)
            FColumns[i]->Append(Null);
    } catch (const TTableError& e) {
        for (size_t j = 0; j < i; ++j)
            FColumns[j]->PopBack();
        if (keepSource)
            FRowSources.pop_back();
        throw TTableError(FName + ": field '" + FFields[i]->FieldName() + "': " + e.what());
    }
    // In identity order the position equals the physical row; otherwise the next Sync finds it.
    FCurRow = FRows++;
    if (FIdentity) {
        FPos = FCurRow;
        FPosValid = true;
    } else {
        FPosValid = false;
    }
    FBof = FEof = false;
}

void TTable::Reserve(uint32_t rows, bool withSources)
{
    // Summed in 64 bits and capped so that FRows + rows cannot wrap.
    const uint64_t total = uint64_t{FRows} + rows;
    const auto capped = static_cast<uint32_t>(std::min<uint64_t>(total, UINT32_MAX));
    for (TColumn* c : FColumns)
        c->Reserve(capped);
    if (withSources)
        FRowSources.reserve(capped);
}

uint32_t TTable::RecordCount() const
{
    return Active() ? FRows - FDeleted : 0;
}

bool TTable::IsDeleted(uint32_t row) const
{
    // Checking FDeleted first avoids reading FDeletedBits, which stays empty until the first
    // delete.
    return FDeleted != 0 && ((FDeletedBits[row >> 6] >> (row & 63)) & 1u);
}

void TTable::RebuildOrder() const
{
    // Live rows in the order they were appended.
    FOrder.clear();
    FOrder.reserve(FRows - FDeleted);
    for (uint32_t r = 0; r < FRows; ++r)
        if (!IsDeleted(r))
            FOrder.push_back(r);
    FOrderedRows = FRows;
    FIdentity = false;
    FPosValid = false;
}

void TTable::Sync() const
{
    if (FIdentity)
        return;
    // Rows appended since FOrder was built go at its end and, under an index, are sorted in with
    // the rest.
    if (FOrderedRows < FRows) {
        for (uint32_t r = FOrderedRows; r < FRows; ++r)
            FOrder.push_back(r);
        FOrderedRows = FRows;
        if (!FIndex.empty())
            FNeedSort = true;
    }
    if (FNeedSort) {
        SortOrder();
        FNeedSort = false;
        FPosValid = false;
    }
    if (!FPosValid) {
        // Searches FCurRow from the back, where appended rows sit. For FOrder {7,2,5} and FCurRow
        // 2 the position is 1; a row not in FOrder gives 0.
        auto it = std::find(FOrder.rbegin(), FOrder.rend(), FCurRow);
        FPos = it == FOrder.rend() ? 0 : static_cast<uint32_t>(FOrder.rend() - it - 1);
        FPosValid = true;
    }
}

void TTable::SortOrder() const
{
    std::vector<TRowSortKey> keys;
    // FIndex holds field numbers resolved by ResolveIndex, so each key points at that field's
    // column.
    for (const auto& k : FIndex)
        keys.push_back({&FFields[static_cast<size_t>(k.Field)]->Column(), k.Descending});
    StableSortRows(FOrder, keys);
}

void TTable::ResolveIndex()
{
    FIndex.clear();
    for (const auto& [name, desc] : ParseIndexNames(FIndexFieldNames))
        FIndex.push_back({FieldByName(name).Index(), desc});
    FIndexResolved = true;
}

void TTable::SetIndexFieldNames(std::string_view names)
{
    // The previous names are kept so that an unknown field restores them, and their resolved
    // index, before the error is rethrown.
    std::string old = FIndexFieldNames;
    FIndexFieldNames = std::string(names);
    if (FFields.empty()) {
        FIndex.clear();
        // Without fields the names are only stored; a false FIndexResolved makes Open resolve them
        // after creating the fields.
        FIndexResolved = ParseIndexNames(names).empty();
    } else {
        try {
            ResolveIndex();
        } catch (const TTableError&) {
            FIndexFieldNames = old;
            ResolveIndex();
            throw;
        }
    }
    if (FIndex.empty()) {
        // Identity order is possible only when nothing is deleted, because it maps each position
        // straight to a physical row. Otherwise the live rows are kept in append order.
        if (FDeleted == 0) {
            FIdentity = true;
            std::vector<uint32_t>().swap(FOrder);
            FPos = FCurRow;
            FPosValid = true;
        } else {
            RebuildOrder();
            FNeedSort = false;
        }
        return;
    }
    RebuildOrder();
    FNeedSort = true;
    // An open table sorts now; a closed one sorts when Open rebuilds the order.
    if (Active())
        Sync();
}

uint32_t TTable::RowAt(uint32_t position) const
{
    if (position >= FRows - FDeleted)
        throw TTableError(FName + ": record position out of range");
    if (FIdentity)
        return position;
    Sync();
    return FOrder[position];
}

uint32_t TTable::CurrentRow() const
{
    if (RecordCount() == 0)
        throw TTableError(FName + ": no current record");
    Sync();
    return FCurRow;
}

TValue TTable::CurrentValue(int field) const
{
    // While inserting, the buffer answers; at() throws std::out_of_range for a bad field number.
    if (FState == dsInsert)
        return FBuffer.at(static_cast<size_t>(field));
    if (RecordCount() == 0)
        return {};
    return FFields.at(static_cast<size_t>(field))->ValueAt(CurrentRow());
}

void TTable::SetInsertValue(int field, TValue value)
{
    if (FState != dsInsert)
        throw TTableError(FName + ": the table is not inserting a row");
    const TField& f = *FFields.at(static_cast<size_t>(field));
    try {
        FBuffer[static_cast<size_t>(field)] = ConvertCell(f.Class(), f.Size(), value);
    } catch (const TTableError& e) {
        throw TTableError(FName + ": field '" + f.FieldName() + "': " + e.what());
    }
}

int TTable::RecNo() const
{
    if (RecordCount() == 0)
        return 0;
    Sync();
    return static_cast<int>(FPos) + 1;
}

void TTable::SetRecNo(int recNo)
{
    CheckBrowse();
    const uint32_t count = RecordCount();
    if (count == 0)
        return;
    Sync();
    // Clamped in 64 bits: 0 or a negative number goes to record 1, and a number past the end goes
    // to the last record.
    FPos = static_cast<uint32_t>(std::clamp<int64_t>(recNo, 1, count) - 1);
    FCurRow = FIdentity ? FPos : FOrder[FPos];
    FBof = FEof = false;
}

void TTable::First()
{
    CheckBrowse();
    const uint32_t count = RecordCount();
    if (count > 0) {
        Sync();
        FPos = 0;
        FCurRow = FIdentity ? 0 : FOrder[0];
    }
    FBof = true;
    FEof = count == 0;
}

void TTable::Last()
{
    CheckBrowse();
    const uint32_t count = RecordCount();
    if (count > 0) {
        Sync();
        FPos = count - 1;
        FCurRow = FIdentity ? FPos : FOrder[FPos];
    }
    FBof = count == 0;
    FEof = true;
}

void TTable::Next()
{
    CheckBrowse();
    const uint32_t count = RecordCount();
    Sync();
    // This also covers an empty table: with count 0 the test fails and only Eof is set.
    if (FPos + 1 < count) {
        ++FPos;
        FCurRow = FIdentity ? FPos : FOrder[FPos];
        FBof = FEof = false;
    } else {
        FEof = true;
    }
}

void TTable::Prior()
{
    CheckBrowse();
    const uint32_t count = RecordCount();
    Sync();
    if (count > 0 && FPos > 0) {
        --FPos;
        FCurRow = FIdentity ? FPos : FOrder[FPos];
        FBof = FEof = false;
    } else {
        FBof = true;
    }
}

bool TTable::Locate(std::string_view fieldName, const TValue& value)
{
    CheckBrowse();
    const TField& field = FieldByName(fieldName);
    TValue key;
    try {
        // Converted to the field's cell type first so it compares as the stored cells do. A value
        // no cell can hold cannot match.
        key = ConvertCell(field.Class(), field.Size(), value);
    } catch (const TTableError&) {
        return false;  // no cell of this field can hold the value
    }
    const TColumn& col = field.Column();
    const uint32_t count = RecordCount();
    for (uint32_t p = 0; p < count; ++p) {
        // Scans in index order, so the match at the lowest position wins.
        uint32_t row = RowAt(p);
        bool match = key.IsNull() ? col.IsNull(row) : (!col.IsNull(row) && col.Get(row) == key);
        if (match) {
            FPos = p;
            FCurRow = row;
            FBof = FEof = false;
            return true;
        }
    }
    return false;
}

void TTable::Delete()
{
    CheckBrowse();
    if (RecordCount() == 0)
        throw TTableError(FName + ": cannot delete from an empty table");
    Sync();
    // Deleting needs an explicit FOrder even without an index. RebuildOrder builds it from the
    // identity order, and the second Sync restores FPos for the current row.
    if (FIdentity)
        RebuildOrder();
    Sync();
    const uint32_t row = FOrder[FPos];
    // The bit set grows to cover every physical row: 130 rows need (130 + 63) / 64 = 3 words.
    if (FDeletedBits.size() < (FRows + 63) / 64)
        FDeletedBits.resize((FRows + 63) / 64);
    FDeletedBits[row >> 6] |= uint64_t{1} << (row & 63);
    ++FDeleted;
    FOrder.erase(FOrder.begin() + FPos);
    const uint32_t count = RecordCount();
    // After deleting the last record the new last one becomes current; otherwise the following
    // record has slid into FPos.
    if (FPos >= count)
        FPos = count > 0 ? count - 1 : 0;
    FCurRow = count > 0 ? FOrder[FPos] : 0;
    FBof = count == 0;
    FEof = count == 0;
}

uint32_t TTable::DeletePositions(std::span<const uint32_t> positions)
{
    CheckBrowse();
    const uint32_t count = RecordCount();
    if (count == 0 || positions.empty())
        return 0;
    Sync();
    if (FIdentity)
        RebuildOrder();
    Sync();
    if (FDeletedBits.size() < (FRows + 63) / 64)
        FDeletedBits.resize((FRows + 63) / 64);
    // Mark first, then close the gaps in one pass: the positions stay valid while marking.
    uint32_t deleted = 0;
    // count serves as "none yet"; it ends as the lowest position actually deleted.
    uint32_t first = count;
    for (uint32_t position : positions) {
        if (position >= count)
            continue;
        const uint32_t row = FOrder[position];
        uint64_t& word = FDeletedBits[row >> 6];
        const uint64_t bit = uint64_t{1} << (row & 63);
        if (word & bit)
            continue;
        word |= bit;
        ++deleted;
        first = std::min(first, position);
    }
    if (deleted == 0)
        return 0;
    FDeleted += deleted;
    // Compaction starts at the first deleted position because every row before it is live. For
    // positions {3,1,3,9} with count 5, 9 and the repeated 3 are skipped, two rows go, and FPos 1
    // holds what was position 2.
    FOrder.erase(std::remove_if(FOrder.begin() + first, FOrder.end(), [this](uint32_t row) { return IsDeleted(row); }),
                 FOrder.end());
    const uint32_t left = RecordCount();
    FPos = left == 0 ? 0 : std::min(first, left - 1);
    FPosValid = true;
    FCurRow = left > 0 ? FOrder[FPos] : 0;
    FBof = left == 0;
    FEof = left == 0;
    return deleted;
}

void TTable::Insert()
{
    CheckBrowse();
    // One Null per field, which SetInsertValue then converts and fills.
    FBuffer.assign(FFields.size(), TValue());
    FState = dsInsert;
}

void TTable::Post()
{
    if (FState != dsInsert)
        throw TTableError(FName + ": the table is not inserting a row");
    // If a cell is refused, AppendRow throws before the lines below run, so the state stays
    // dsInsert with the buffer intact for Cancel.
    AppendRow(std::span<const TValue>(FBuffer), NoRowSource);
    FBuffer.clear();
    FState = dsBrowse;
}

void TTable::Cancel()
{
    // Outside insert state there is nothing to abandon.
    if (FState != dsInsert)
        return;
    FBuffer.clear();
    FState = dsBrowse;
}

size_t TTable::MemoryBytes() const
{
    size_t bytes = (FOrder.capacity() + FRowSources.capacity()) * sizeof(uint32_t) +
                   FDeletedBits.capacity() * sizeof(uint64_t);
    for (const auto& f : FFields)
        bytes += f->Column().MemoryBytes();
    return bytes;
}
