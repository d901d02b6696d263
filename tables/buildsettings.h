// The settings that table building reads, with the program's defaults.
#pragma once

#include "core/sensordata.h"

#include <cstdint>

enum TPostprocessing : uint8_t { ppNone, ppFilter, ppPeak, ppSmooth };

// Link-quality limits of a model and, with the same layout, the counters of the session shown.
struct TRxWarnings {
    uint16_t A = 0;
    uint16_t B = 0;
    uint16_t R = 0;
    uint16_t L = 0;
    uint16_t Fades = 0;
    uint16_t Frames = 0;
    uint16_t Holds = 0;
    bool Use = false;

    friend bool operator==(const TRxWarnings&, const TRxWarnings&) = default;
};

// The largest allowed step, in hundredths of a second, between consecutive rows of a table.
struct TTimeGap {
    bool Enabled = false;
    uint16_t Gap = 0;

    friend bool operator==(const TTimeGap&, const TTimeGap&) = default;
};

inline constexpr TRxWarnings DefaultRxWarnings{75, 75, 75, 75, 500, 20, 1, false};
inline constexpr TTimeGap DefaultTimeGap{false, 44};

struct TBuildSettings {
    TPostprocessing PostProcessing = ppFilter;
    uint8_t Apperture = 3;  // half-width of the median window
    TLengthUnits LengthUnits = luMetric;
    TTempUnits TempUnits = tuCelcius;
    bool EnableRxFiltering = false;
    TAltZeroProcessing AltZeroProcessing = azIgnore;
    TAltZeroProcessing GpsAltZeroProcessing = azIgnore;
    TAltZeroProcessing VarioAltZeroProcessing = azIgnore;
    // Per model; given at every selection of a session.
    TRxWarnings Warnings = DefaultRxWarnings;
    TTimeGap TimeGap = DefaultTimeGap;
};

// "None", "Simple filter", "Peak filter", "Smooth".
const char* PostprocessingName(TPostprocessing p);
