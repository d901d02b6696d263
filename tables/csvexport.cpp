#include "tables/csvexport.h"

#include "core/sensordata.h"
#include "tables/column.h"
#include "tables/numberformat.h"
#include "tables/valuetext.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr double NoDataMarker = 4294967295.0;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A whole text of the form [sign] digits [. digits] [E|e [sign] digits], with at least one digit before
// the exponent.
bool IsNumberText(std::string_view s)
{
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    size_t digits = 0;
    while (i < s.size() && IsDigit(s[i]))
        ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return false;
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        size_t exponent = 0;
        while (i < s.size() && IsDigit(s[i]))
            ++i, ++exponent;
        if (exponent == 0)
            return false;
    }
    return i == s.size();
}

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
        if (FField.IsNumeric() && !value.IsNull() && value.AsDouble() == NoDataMarker)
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

bool CsvNeedsQuotes(std::string_view text, char separator)
{
    for (char c : text)
        if (c == separator || c == '"' || c == '\r' || c == '\n')
            return true;
    if (!text.empty() && (text[0] == '=' || text[0] == '+' || text[0] == '-' || text[0] == '@'))
        return !IsNumberText(text);
    return false;
}

void AppendCsvField(std::string& line, std::string_view text, char separator)
{
    if (!CsvNeedsQuotes(text, separator)) {
        line.append(text);
        return;
    }
    line.push_back('"');
    for (char c : text) {
        if (c == '"')
            line.push_back('"');
        line.push_back(c);
    }
    line.push_back('"');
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

void PrepareMixedTable(TTable& mixed)
{
    mixed.ClearFieldDefs();
    mixed.AddFieldDef({std::string(MixedTimestampField), fcLongWord, 0});
    mixed.AddFieldDef({std::string(MixedChannelIdField), fcInteger, 0});
    mixed.AddFieldDef({std::string(MixedChannelNameField), fcString, 266});
    mixed.AddFieldDef({std::string(MixedDataValueField), fcSingle, 0});
    mixed.AddFieldDef({std::string(MixedPrecField), fcInteger, 0});
    mixed.Open();
    mixed.Fields(0).OnGetText = thTimestamp;
}

std::vector<TMixedChannel> MixedChannelsOf(std::span<TTable* const> tables)
{
    std::vector<TMixedChannel> channels;
    for (const TTable* t : tables) {
        if (t->RecordCount() == 0)
            continue;
        for (int i = 1; i < t->FieldCount(); ++i)
            if (t->Fields(i).Tag == 1)
                channels.push_back({t, &t->Fields(i)});
    }
    return channels;
}

namespace {

// One value of the mixed table on its way to a line.
struct TMixedCell {
    uint32_t Time;
    uint32_t Group;       // the first channel of the channel's table
    uint32_t Occurrence;  // among the channel's rows of the same time
    uint32_t Channel;
    uint32_t Row;         // physical row of the mixed table
};

// The text of a channel's value: its source field's display text, else the value with Prec decimals.
std::string MixedValueText(const TField* source, float value, int32_t prec)
{
    if (source) {
        TValue cell;
        try {
            cell = ConvertCell(source->Class(), source->Size(), TValue(value));
        } catch (const TTableError&) {
            cell = TValue(value);  // out of the source's range: the number as it is
        }
        return FieldText(*source, cell);
    }
    return prec >= 0 ? FormatFixed(value, prec) : FormatGeneral(value, 7);
}

}  // namespace

void WriteMixedCsv(const TTable& mixed, std::span<const TMixedChannel> channels, char separator,
                   IProgressDisplay& progress, ITextSink& out)
{
    const TField& time = mixed.FieldByName(MixedTimestampField);
    const TField& id = mixed.FieldByName(MixedChannelIdField);
    const TField& name = mixed.FieldByName(MixedChannelNameField);
    const TField& data = mixed.FieldByName(MixedDataValueField);
    const TField& prec = mixed.FieldByName(MixedPrecField);
    const TColumn& idColumn = id.Column();
    const TColumn& timeColumn = time.Column();

    // Channel count, captions and decimals from each channel's first row.
    const uint32_t rows = mixed.RecordCount();
    std::vector<uint32_t> physical(rows);
    uint32_t channelCount = 0;
    for (uint32_t k = 0; k < rows; ++k) {
        physical[k] = mixed.RowAt(k);
        const int64_t c = idColumn.Get(physical[k]).AsInt64();
        if (c < 0)
            throw TTableError("A mixed table's channel number is below 0.");
        channelCount = std::max(channelCount, static_cast<uint32_t>(c) + 1);
    }
    // Physical rows in append order: equal times of a channel keep their order.
    std::sort(physical.begin(), physical.end());
    std::vector<std::string> captions(channelCount);
    std::vector<int32_t> decimals(channelCount, 0);
    std::vector<bool> seen(channelCount, false);
    for (uint32_t row : physical) {
        const auto c = static_cast<uint32_t>(idColumn.Get(row).AsInt64());
        if (!seen[c]) {
            seen[c] = true;
            captions[c] = name.ValueAt(row).AsString();
            decimals[c] = static_cast<int32_t>(prec.ValueAt(row).AsInt64());
        }
    }
    // A channel's group is the first channel of its table.
    std::vector<uint32_t> group(channelCount);
    for (uint32_t c = 0; c < channelCount; ++c) {
        group[c] = c;
        if (c < channels.size() && channels[c].Table)
            for (uint32_t d = 0; d < c; ++d)
                if (d < channels.size() && channels[d].Table == channels[c].Table) {
                    group[c] = d;
                    break;
                }
    }

    std::vector<TMixedCell> cells;
    cells.reserve(rows);
    for (uint32_t row : physical) {
        const auto c = static_cast<uint32_t>(idColumn.Get(row).AsInt64());
        cells.push_back({static_cast<uint32_t>(timeColumn.Get(row).AsInt64()), group[c], 0, c, row});
    }
    std::stable_sort(cells.begin(), cells.end(), [](const TMixedCell& a, const TMixedCell& b) {
        return a.Channel != b.Channel ? a.Channel < b.Channel : a.Time < b.Time;
    });
    for (size_t i = 1; i < cells.size(); ++i)
        if (cells[i].Channel == cells[i - 1].Channel && cells[i].Time == cells[i - 1].Time)
            cells[i].Occurrence = cells[i - 1].Occurrence + 1;
    std::sort(cells.begin(), cells.end(), [](const TMixedCell& a, const TMixedCell& b) {
        if (a.Time != b.Time)
            return a.Time < b.Time;
        if (a.Group != b.Group)
            return a.Group < b.Group;
        if (a.Occurrence != b.Occurrence)
            return a.Occurrence < b.Occurrence;
        return a.Channel < b.Channel;
    });

    std::string line;
    AppendCsvField(line, time.DisplayLabel(), separator);
    for (const std::string& caption : captions) {
        line.push_back(separator);
        AppendCsvField(line, caption, separator);
    }
    EndLine(line, out);

    std::vector<std::string> carried(channelCount, "0");
    int32_t lineNumber = 0;
    for (size_t i = 0; i < cells.size();) {
        size_t end = i + 1;
        while (end < cells.size() && cells[end].Time == cells[i].Time && cells[end].Group == cells[i].Group &&
               cells[end].Occurrence == cells[i].Occurrence)
            ++end;
        progress.StepProgress(lineNumber++);
        for (size_t j = i; j < end; ++j) {
            const TMixedCell& cell = cells[j];
            if (data.IsNullAt(cell.Row))
                continue;
            const TField* source = cell.Channel < channels.size() ? channels[cell.Channel].Field : nullptr;
            carried[cell.Channel] = MixedValueText(source, static_cast<float>(data.ValueAt(cell.Row).AsDouble()),
                                                   decimals[cell.Channel]);
        }
        AppendCsvField(line, TimestampToStr(cells[i].Time), separator);
        for (const std::string& text : carried) {
            line.push_back(separator);
            AppendCsvField(line, text, separator);
        }
        EndLine(line, out);
        i = end;
    }
}
