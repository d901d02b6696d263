// Factories of the table builders, one per table (two smart-battery tables share one builder).
#pragma once

#include "tables/builder.h"

#include <memory>

class TTurbinePairBuilder;

std::unique_ptr<TTableBuilder> MakeAltBuilder(TBuildContext& c);
std::unique_ptr<TTableBuilder> MakeVarioBuilder(TBuildContext& c);
std::unique_ptr<TTableBuilder> MakeAirSpeedBuilder(TBuildContext& c);
std::unique_ptr<TTableBuilder> MakeAccelBuilder(TBuildContext& c);
std::unique_ptr<TTableBuilder> MakeGyroBuilder(TBuildContext& c);
std::unique_ptr<TTableBuilder> MakeCompassBuilder(TBuildContext& c);
