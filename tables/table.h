// The in-memory table: fields with typed columns, rows appended whole or one by one, record positions in
// index order, an index over field names, and the few editing operations the views and copies need.
#pragma once

#include "tables/field.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum TTableState : uint8_t { dsInactive, dsBrowse, dsInsert };

// Rows live in the columns in the order they were appended ("physical rows") and never move. An index
// is a permutation of the live physical rows; a record number (RecNo, 1-based) is a position in that
// permutation, or the physical row itself while there is no index and nothing was deleted. Deleted rows
// stay in the columns until Clear. Rows appended while an index is set are sorted in when the table is
// next read by position.
class TTable {
public:
    explicit TTable(std::string name);
    TTable(const TTable&) = delete;
    TTable& operator=(const TTable&) = delete;
    ~TTable();

    const std::string& Name() const { return FName; }
    int Tag = 0;  // a sensor table's sensor identifier

    // Structure. Field definitions describe the fields Open creates when the table has none; persistent
    // fields (AddField) exist from the start, survive Close and add their definition as well.
    const std::vector<TFieldDefinition>& FieldDefs() const { return FFieldDefs; }
    void ClearFieldDefs();                       // TTableError while open
    void AddFieldDef(TFieldDefinition def);      // TTableError while open
    TField& AddField(TFieldDefinition def);      // TTableError while open or holding rows
    int FieldCount() const { return static_cast<int>(FFields.size()); }
    TField& Fields(int index) const { return *FFields.at(static_cast<size_t>(index)); }
    // Finds a field by name, ignoring ASCII case; nullptr or TTableError when there is none.
    TField* FindField(std::string_view name) const;
    TField& FieldByName(std::string_view name) const;

    bool Active() const { return FState != dsInactive; }
    TTableState State() const { return FState; }
    void Open();
    // Abandons a row being inserted; fields that Open created go, and their rows with them.
    void Close();
    // Removes every row; the index names stay.
    void Clear();

    // Appends a row: one value per field in field order, Null for a missing value; fewer values leave
    // the remaining cells Null. The new row becomes the current record. TTableError (and no row) when a
    // value does not fit its field, when there are more values than fields, or the table is closed.
    // `source` is the row's source (RowSource).
    void AppendRecord(std::initializer_list<TValue> values) { AppendRecord(std::span(values.begin(), values.size())); }
    void AppendRecord(std::span<const TValue> values, uint32_t source = NoRowSource);
    // Appends a row of numbers (Null for none) as AppendRecord appends the numbers as float values: the
    // same cells and errors, without making a TValue per cell. The table builders' row path.
    void AppendNumbers(std::span<const TNumber> values, uint32_t source = NoRowSource);

    // A number kept beside each row by whoever appends it: the table builders give the position, in its
    // session's list, of the record a row was made from. Rows appended without one, and every row of a
    // table that was never given one, read NoRowSource. Kept per physical row, so deleting rows and
    // sorting leave it with its row; cleared with the rows.
    static constexpr uint32_t NoRowSource = UINT32_MAX;
    uint32_t RowSource(uint32_t physicalRow) const
    {
        return physicalRow < FRowSources.size() ? FRowSources[physicalRow] : NoRowSource;
    }

    // Makes room in the columns (and with withSources for their row sources) for `rows` more rows, so
    // that appending them does not grow the storage.
    void Reserve(uint32_t rows, bool withSources = false);

    // 0 while the table is closed.
    uint32_t RecordCount() const;
    // 1-based number of the current record in index order; 0 when the table has no rows.
    int RecNo() const;
    // Moves to a record number, held within 1..RecordCount.
    void SetRecNo(int recNo);
    void First();
    void Last();
    void Next();
    void Prior();
    bool Bof() const { return FBof; }
    bool Eof() const { return FEof; }
    // Moves to the first record in index order whose field holds the value; false (and no move) when none.
    bool Locate(std::string_view fieldName, const TValue& value);
    // Deletes the current record; the record after it (or the new last one) becomes current.
    void Delete();
    // Deletes the records at these 0-based positions in index order, all at once (any order; repeated
    // and out-of-range positions are skipped). The record that follows the first deleted position (or
    // the new last one) becomes current. Answers the number of records deleted.
    uint32_t DeletePositions(std::span<const uint32_t> positions);

    // Starts a new row (all Null) that the fields' SetValue fill; Post stores it at the end of the table
    // and makes it current, Cancel abandons it. Insert and Append behave the same.
    void Insert();
    void Append() { Insert(); }
    void Post();
    void Cancel();

    // Field names each followed by " ASC" or " DESC" (ASC when left out), separated by "," or ";"; a
    // field name may contain blanks ("RF Mode DESC"). Equal keys keep the order in which rows were
    // appended. Nulls come before every value ascending, after every value descending. An empty text
    // removes the index. TTableError for an unknown field.
    const std::string& IndexFieldNames() const { return FIndexFieldNames; }
    void SetIndexFieldNames(std::string_view names);

    // Physical row of the record at a 0-based position in index order (position < RecordCount()).
    uint32_t RowAt(uint32_t position) const;
    // Physical row of the current record; TTableError when there is none.
    uint32_t CurrentRow() const;
    // The cell of the current record (the new row while inserting); Null when there is no record.
    TValue CurrentValue(int field) const;
    void SetInsertValue(int field, TValue value);

    // Bytes held by the columns and the index, capacity included.
    size_t MemoryBytes() const;

private:
    struct TIndexKey {
        int Field;
        bool Descending;
    };

    void CheckActive() const;
    void CheckBrowse() const
    {
        if (FState != dsBrowse)
            ThrowNotBrowsing();
    }
    [[noreturn]] void ThrowNotBrowsing() const;
    template <class TCell>
    void AppendChecked(std::span<const TCell> values, uint32_t source);
    template <class TCell>
    void AppendRow(std::span<const TCell> values, uint32_t source);
    void ResetRows();
    void ResolveIndex();
    void Sync() const;
    void SortOrder() const;
    void RebuildOrder() const;
    bool IsDeleted(uint32_t row) const;

    std::string FName;
    TTableState FState = dsInactive;
    std::vector<TFieldDefinition> FFieldDefs;
    std::vector<std::unique_ptr<TField>> FFields;
    std::vector<TColumn*> FColumns;  // the fields' columns, in field order
    bool FAutoFields = false;
    uint32_t FRows = 0;     // physical rows
    uint32_t FDeleted = 0;  // deleted physical rows
    std::vector<uint64_t> FDeletedBits;
    std::vector<uint32_t> FRowSources;  // per physical row; empty until a row comes with a source

    std::string FIndexFieldNames;
    std::vector<TIndexKey> FIndex;
    bool FIndexResolved = true;

    // Record order; unused (identity) while FIdentity holds.
    mutable std::vector<uint32_t> FOrder;
    mutable bool FIdentity = true;
    mutable bool FNeedSort = false;     // rows were appended since the last sort
    mutable uint32_t FOrderedRows = 0;  // physical rows FOrder accounts for

    // Cursor: the current physical row is authoritative; its position is recomputed after a sort.
    mutable uint32_t FPos = 0;
    mutable bool FPosValid = true;
    uint32_t FCurRow = 0;
    bool FBof = true;
    bool FEof = true;

    std::vector<TValue> FBuffer;  // the row being inserted
};
