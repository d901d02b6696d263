// Factories of the table builders, one per table (two smart-battery tables share one builder).
#pragma once

#include "tables/builder.h"

#include <memory>

// MakeTurbineBuilder returns this type rather than TTableBuilder, because its builder takes a
// paired engine-controller and fuel record through AddPair instead of one record.
class TTurbinePairBuilder;

// Subtracts the altitude-zero offset from the live altitude, and hides the sensor's reported
// maximum until the live values have reached it.
std::unique_ptr<TTableBuilder> MakeAltBuilder(TBuildContext& c);
// In peak mode the climb rate is held within a peak window of 5.
std::unique_ptr<TTableBuilder> MakeVarioBuilder(TBuildContext& c);
std::unique_ptr<TTableBuilder> MakeAirSpeedBuilder(TBuildContext& c);
// Outside mode None, each value below -40 or above 40 becomes null.
std::unique_ptr<TTableBuilder> MakeAccelBuilder(TBuildContext& c);
std::unique_ptr<TTableBuilder> MakeGyroBuilder(TBuildContext& c);
std::unique_ptr<TTableBuilder> MakeCompassBuilder(TBuildContext& c);
// Takes the home point once more than 6 satellites and a non-zero position arrive. In peak and
// smoothing modes it drops a record whose distance jumps more than 1000 m.
std::unique_ptr<TTableBuilder> MakeGpsBuilder(TBuildContext& c);
std::unique_ptr<TTableBuilder> MakeRxBuilder(TBuildContext& c);
std::unique_ptr<TTableBuilder> MakePowerBoxBuilder(TBuildContext& c);
std::unique_ptr<TTableBuilder> MakeLapTimerBuilder(TBuildContext& c);
std::unique_ptr<TTableBuilder> MakeTextGenBuilder(TBuildContext& c);
std::unique_ptr<TTurbinePairBuilder> MakeTurbineBuilder(TBuildContext& c);
std::unique_ptr<TTableBuilder> MakeTankPressureBuilder(TBuildContext& c);
// A record whose battery number maps below 0 is ignored.
std::unique_ptr<TTableBuilder> MakeSmartBattBuilder(TBuildContext& c);  // vtSmartBatt1 and vtSmartBatt2
std::unique_ptr<TTableBuilder> MakeUser16SUBuilder(TBuildContext& c);
std::unique_ptr<TTableBuilder> MakeUser16SU32UBuilder(TBuildContext& c);
std::unique_ptr<TTableBuilder> MakeUser16SU32SBuilder(TBuildContext& c);
std::unique_ptr<TTableBuilder> MakeUser16U32SUBuilder(TBuildContext& c);
std::unique_ptr<TTableBuilder> MakeMultiCylinderBuilder(TBuildContext& c);
std::unique_ptr<TTableBuilder> MakeCrossfireBuilder(TBuildContext& c);
// Each capture overwrites only its part of the row. Capture ids other than 0 to 3 repeat the
// current row.
std::unique_ptr<TTableBuilder> MakeTxInputBuilder(TBuildContext& c);
std::unique_ptr<TTableBuilder> MakeVoltageBuilder(TBuildContext& c);
std::unique_ptr<TTableBuilder> MakeCurrentBuilder(TBuildContext& c);
std::unique_ptr<TTableBuilder> MakeEscBuilder(TBuildContext& c);
std::unique_ptr<TTableBuilder> MakeFlightPackBuilder(TBuildContext& c);
std::unique_ptr<TTableBuilder> MakeFuelBuilder(TBuildContext& c);
std::unique_ptr<TTableBuilder> MakeRXPackBuilder(TBuildContext& c);
// A record is kept when any cell has a value; the temperature does not count.
std::unique_ptr<TTableBuilder> MakeLipomonBuilder(TBuildContext& c);
std::unique_ptr<TTableBuilder> MakeLipomon14Builder(TBuildContext& c);
std::unique_ptr<TTableBuilder> MakeStandardBuilder(TBuildContext& c);
