/*
 * Reads of the current record go through the table's CurrentValue and writes through
 * SetInsertValue, both by the field's index; reads of a physical row go straight to the field's
 * own column, and every display text comes from FieldText.
 */
#include "tables/field.h"

#include "tables/numberformat.h"
#include "tables/table.h"
#include "tables/valuetext.h"

TField::TField(TTable& table, int index, TFieldDefinition def)
    : FTable(&table), FIndex(index), FDef(std::move(def)), FColumn(TColumn::Create(FDef.Class, FDef.Size))
{
    // Numeric fields start ten characters wide whatever their size; a text field starts as wide as
    // its size.
    DisplayWidth = IsNumeric() ? 10 : FDef.Size;
}

bool TField::IsNull() const
{
    return AsVariant().IsNull();
}

TValue TField::AsVariant() const
{
    return FTable->CurrentValue(FIndex);
}

float TField::AsSingle() const
{
    return static_cast<float>(AsVariant().AsDouble());
}

uint32_t TField::AsLongWord() const
{
    return static_cast<uint32_t>(AsVariant().AsInt64());
}

int32_t TField::AsInteger() const
{
    return static_cast<int32_t>(AsVariant().AsInt64());
}

std::string TField::AsString() const
{
    TValue v = AsVariant();
    // A float cell is formatted by FormatGeneral with 7 as its precision instead of the value's
    // own text.
    if (v.IsFloat())
        return FormatGeneral(v.Float(), 7);
    return v.AsString();
}

std::string TField::DisplayText() const
{
    return FieldText(*this, AsVariant());
}

std::string TField::DisplayTextAt(uint32_t row) const
{
    return FieldText(*this, ValueAt(row));
}

void TField::SetValue(const TValue& value)
{
    FTable->SetInsertValue(FIndex, value);
}
