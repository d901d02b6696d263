#include "tables/csvexport.h"

#include "core/sensordata.h"
#include "tables/valuetext.h"

#include <climits>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace {

// The caption of the mixed CSV's first column.
constexpr std::string_view MixedTimeCaption = "Timestamp";

// The cell texts of one field of the one-table CSV. A text depends on the value alone, and neighbouring
// rows often hold the same value: the last one is kept.
class TCellTexts {
public:
    explicit TCellTexts(const TField& field) : FField(field) {}
    const std::string& Text(uint32_t row)
    {
        TValue value = FField.ValueAt(row);
        if (FHas && value == FValue)
            return FText;
        if (FField.IsNumeric() && !value.IsNull() && value.AsDouble() == NoDataCardinalValue)
            FText.clear();
        else
            FText = FieldText(FField, value);
        FValue = std::move(value);
        FHas = true;
        return FText;
    }

private:
    const TField& FField;
    bool FHas = false;
    TValue FValue;
    std::string FText;
};

void EndLine(std::string& line, ITextSink& out)
{
    line.append(ExportLineEnd);
    out.Write(line);
    line.clear();
}

}  // namespace

char CsvListSeparator(std::string_view decimalPoint)
{
    return decimalPoint == "," ? ';' : ',';
}

void AppendCsvField(std::string& line, std::string_view text, char separator)
{
    AppendCsvCell(line, text, separator);
}

std::string CsvBlockSeparatorLine(char separator)
{
    std::string line(1, separator);
    line.append(ExportLineEnd);
    return line;
}

void WriteTableCsv(const TTable& table, char separator, IProgressDisplay& progress, ITextSink& out)
{
    std::vector<TCellTexts> fields;
    std::string line;
    for (int i = 0; i < table.FieldCount(); ++i) {
        const TField& f = table.Fields(i);
        if (!f.Visible)
            continue;
        if (!fields.empty())
            line.push_back(separator);
        AppendCsvField(line, f.DisplayLabel(), separator);
        fields.emplace_back(f);
    }
    EndLine(line, out);
    const uint32_t rows = table.RecordCount();
    for (uint32_t k = 0; k < rows; ++k) {
        progress.StepProgress(static_cast<int32_t>(k));
        const uint32_t row = table.RowAt(k);
        for (size_t i = 0; i < fields.size(); ++i) {
            if (i > 0)
                line.push_back(separator);
            AppendCsvField(line, fields[i].Text(row), separator);
        }
        EndLine(line, out);
    }
}

namespace {

// The text a mixed column carries: the cell text at the column's latest non-Null row, "0" before it.
// Most lines leave a column's row as it was, and then its text too.
class TCarriedText {
public:
    explicit TCarriedText(const TField& field) : FCells(field) {}
    TCarriedText(const TCarriedText&) = delete;
    TCarriedText& operator=(const TCarriedText&) = delete;
    const std::string& Text(std::optional<uint32_t> row)
    {
        if (!row)
            return FBefore;
        if (row != FRow) {
            FText = &FCells.Text(*row);
            FRow = row;
        }
        return *FText;
    }

private:
    TCellTexts FCells;
    std::optional<uint32_t> FRow;
    const std::string* FText = nullptr;
    const std::string FBefore = "0";
};

}  // namespace

void WriteMixedCsv(const TMixedTable& mixed, const THintSuffix& hintSuffix, char separator,
                   IProgressDisplay& progress, ITextSink& out)
{
    std::string line;
    AppendCsvField(line, MixedTimeCaption, separator);
    // One deque per source: a column's text stays where its cell texts are.
    std::vector<std::deque<TCarriedText>> columns(mixed.Sources.size());
    for (size_t s = 0; s < mixed.Sources.size(); ++s) {
        const TMixedSource& source = mixed.Sources[s];
        const std::string suffix = hintSuffix(*source.Table);
        for (const TMixedColumn& column : source.Columns) {
            const TField& field = source.Table->Fields(column.Field);
            line.push_back(separator);
            AppendCsvField(line, field.DisplayLabel() + suffix, separator);
            columns[s].emplace_back(field);
        }
    }
    EndLine(line, out);

    TMixedMerge merge(mixed);
    int32_t k = 0;
    while (merge.Next()) {
        progress.StepProgress(k);
        if (k < INT32_MAX)
            ++k;
        AppendCsvField(line, TimestampToStr(merge.Timestamp()), separator);
        for (size_t s = 0; s < columns.size(); ++s)
            for (size_t c = 0; c < columns[s].size(); ++c) {
                line.push_back(separator);
                AppendCsvField(line, columns[s][c].Text(merge.CarriedRow(static_cast<int>(s), static_cast<int>(c))),
                               separator);
            }
        EndLine(line, out);
    }
}
