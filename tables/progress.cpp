/*
 * Holds what the progress display draws. Show resets the position and percent and makes the
 * display visible. Step moves the position and recomputes the percent text against the current
 * maximum. Hide returns to the idle texts.
 */
#include "tables/progress.h"

#include "core/sensordata.h"
#include "tables/numberformat.h"

void TProgressModel::Show(std::string caption, int32_t maximum)
{
    // A zero maximum becomes 1 so that Step never divides by zero. For example, Show("x", 0) then
    // Step(1) gives "100 %".
    FMaximum = maximum == 0 ? 1 : maximum;
    FPosition = 0;
    FCaption = std::move(caption);
    FPercent = IdlePercent;
    FVisible = true;
}

void TProgressModel::Step(int32_t position)
{
    FPosition = position;
    FPercent = PercentText(position, FMaximum);
}

void TProgressModel::Hide() noexcept
{
    FVisible = false;
    try {
        FCaption = IdleCaption;
        FPercent = IdlePercent;
    } catch (...) {
        FCaption.clear();
        FPercent.clear();
    }
    FPosition = 0;
}

std::string TProgressModel::PercentText(int32_t position, int32_t maximum)
{
    // 64-bit product: no overflow past 21 million steps.
    const double quotient = static_cast<double>(int64_t{position} * 100) / (maximum == 0 ? 1 : maximum);
    // For position 5 of 8 the quotient is 62.5, which rounds half to even to 62 and gives "62 %".
    // IdlePercent has no blank before the %.
    return IntToStr(static_cast<int64_t>(RoundHalfEven(quotient))) + " %";
}
