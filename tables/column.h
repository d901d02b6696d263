// Cell storage of one field: a typed array plus a null bitmap, one entry per physical row.
#pragma once

#include "tables/fieldclass.h"
#include "tables/podarray.h"
#include "tables/value.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// Converts a value to what a cell of the class holds: Null stays Null; integer classes get an integer
// (a float rounded halves to even), range-checked; the float class a float; the text class a text cut to
// `size` characters. An empty text given to a numeric class is Null. Throws TTableError when the value
// does not fit.
TValue ConvertCell(TFieldClass cls, uint16_t size, const TValue& value);

// The first `maxChars` UTF-8 characters of a text; a character is never split.
std::string CutToChars(std::string_view text, size_t maxChars);

class TColumn {
public:
    static std::unique_ptr<TColumn> Create(TFieldClass cls, uint16_t size);
    virtual ~TColumn() = default;

    TFieldClass Class() const { return FClass; }
    uint32_t Count() const { return FCount; }
    bool IsNull(uint32_t row) const { return (FNulls[row >> 6] >> (row & 63)) & 1u; }

    // Appends a value, converted as ConvertCell does.
    virtual void Append(const TValue& value) = 0;
    // Appends a number, or Null, as Append does with the number as a float value.
    virtual void AppendNumber(const TNumber& number) = 0;
    virtual TValue Get(uint32_t row) const = 0;
    // Removes the last row (undoes a partly appended record).
    virtual void PopBack() = 0;
    // Removes every row and frees the storage.
    virtual void Clear() = 0;
    // Makes room for `rows` rows in all.
    virtual void Reserve(uint32_t rows) = 0;
    // Bytes held, capacity included.
    virtual size_t MemoryBytes() const = 0;
    // Numeric columns: a key per row whose unsigned order is the value order (Null rows get any key).
    virtual void FillKeys(const uint32_t* rows, size_t n, uint32_t* keys) const = 0;
    // Value order of two non-Null rows: negative, 0 or positive.
    virtual int Compare(uint32_t a, uint32_t b) const = 0;
    // The cells of these rows as numbers, exact for every class; NaN for Null and for every cell of a
    // text column.
    virtual void ReadNumbers(const uint32_t* rows, size_t n, double* out) const = 0;

protected:
    explicit TColumn(TFieldClass cls) : FClass(cls) {}
    void PushNullBit(bool null)
    {
        if ((FCount & 63) == 0)
            FNulls.push_back(0);
        FNulls[FCount >> 6] |= uint64_t{null} << (FCount & 63);
        ++FCount;
    }
    void PopNullBit();
    void ClearNulls();
    void ReserveNulls(uint32_t rows) { FNulls.reserve((size_t{rows} + 63) / 64); }

    TFieldClass FClass;
    uint32_t FCount = 0;
    TPodArray<uint64_t> FNulls;  // bit set: Null
};

