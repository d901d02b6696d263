/*
 * Decides the sensor lists' colour rules as plain values: whether gap marks apply, which rows are
 * gap rows, the GPS alarm distance, the receiver field limits, and a cell's resulting paint.
 */
#include "app/listcolours.h"

bool GapColoursOn(TPostprocessing mode, const TTimeGap& gap)
{
    return mode == ppNone && gap.Enabled;
}

bool GapRow(TSortArrow timeArrow, uint32_t timestamp, std::optional<uint32_t> neighbour, uint16_t gap)
{
    if (timeArrow == saNone || !neighbour)
        return false;
    // The unsigned subtraction wraps: with timestamp 5 and neighbour 10 the step is 4294967291,
    // above any 16-bit gap, so a step back in time also counts as a gap.
    return static_cast<uint32_t>(timestamp - *neighbour) > gap;
}

std::optional<double> GpsAlarmDistance(const TGPSSettings& settings, TLengthUnits units)
{
    if (settings.Alarm == 0)
        return std::nullopt;
    // Converts metres to feet: a distance of 100 becomes 328.084.
    return units == luImperial ? settings.Distance * 3.28084 : static_cast<double>(settings.Distance);
}

std::optional<uint16_t> RxColumnLimit(std::string_view fieldName, const TRxWarnings& limits, bool aPercent)
{
    if (!limits.Use)
        return std::nullopt;
    if (fieldName == "A")
        return aPercent ? std::nullopt : std::optional<uint16_t>(limits.A);
    if (fieldName == "B")
        return limits.B;
    if (fieldName == "R")
        return limits.R;
    if (fieldName == "L")
        return limits.L;
    if (fieldName == "FrameLoss")
        return limits.Frames;
    if (fieldName == "Holds")
        return limits.Holds;
    return std::nullopt;
}

TCellPaint CellPaint(bool gapRow, int column, bool hasCellRule, bool cellAlarm)
{
    TCellPaint p;
    p.Background = gapRow ? TCellColour::Red : TCellColour::White;
    // Column 0, the time, never takes the cell rule's text colour, so its text follows the row
    // alone.
    if (column > 0 && hasCellRule && cellAlarm && gapRow) {
        p.Text = TCellColour::White;
        p.Bold = true;
    } else if (column > 0 && hasCellRule)
        p.Text = cellAlarm ? TCellColour::Red : TCellColour::Black;
    else
        p.Text = gapRow ? TCellColour::White : TCellColour::Black;
    return p;
}
