// A field of a table: its definition, its display properties and its column of cells.
#pragma once

#include "tables/column.h"
#include "tables/fieldclass.h"
#include "tables/value.h"

#include <cstdint>
#include <memory>
#include <string>

class TTable;

// What a table's structure is made of: name, class and, for a text field, its size in characters.
struct TFieldDefinition {
    std::string Name;
    TFieldClass Class = fcInteger;
    uint16_t Size = 0;
    friend bool operator==(const TFieldDefinition&, const TFieldDefinition&) = default;
};

class TField {
public:
    TField(TTable& table, int index, TFieldDefinition def);
    TField(const TField&) = delete;
    TField& operator=(const TField&) = delete;

    // Display properties; the views, settings and scratch copies change them.
    std::string Caption;        // the field's own caption; empty: the field name serves
    int DisplayWidth = 10;
    std::string DisplayFormat;  // format picture of a numeric field's text without a handler
    std::string EditFormat;
    bool Visible = true;
    std::string EditMask;
    TTextHandler OnGetText = thNone;
    int Tag = 0;
    std::string ComponentName;  // the field object's name ("vtGPSLatitude")

    TTable& Table() const { return *FTable; }
    int Index() const { return FIndex; }
    const std::string& FieldName() const { return FDef.Name; }
    TFieldClass Class() const { return FDef.Class; }
    uint16_t Size() const { return FDef.Size; }
    const TFieldDefinition& Definition() const { return FDef; }
    bool IsNumeric() const { return IsNumericClass(FDef.Class); }
    // The caption, or the field name when the field has no caption of its own.
    const std::string& DisplayLabel() const { return Caption.empty() ? FDef.Name : Caption; }

    // The cell of the table's current record (the new row while inserting). Null reads as 0 or "".
    bool IsNull() const;
    TValue AsVariant() const;
    float AsSingle() const;
    uint32_t AsLongWord() const;
    int32_t AsInteger() const;
    std::string AsString() const;
    std::string DisplayText() const;

    // Sets the cell of the row being inserted (TTable::Insert / Append); TTableError when the table
    // is not inserting or the value does not fit the field.
    void SetValue(const TValue& value);
    void SetNull() { SetValue(Null); }

    // The cell of a physical row (TTable::RowAt gives the row of a record number), without moving.
    bool IsNullAt(uint32_t row) const { return FColumn->IsNull(row); }
    TValue ValueAt(uint32_t row) const { return FColumn->Get(row); }
    std::string DisplayTextAt(uint32_t row) const;

    const TColumn& Column() const { return *FColumn; }
    TColumn& Column() { return *FColumn; }

private:
    TTable* FTable;
    int FIndex;
    TFieldDefinition FDef;
    std::unique_ptr<TColumn> FColumn;
};
