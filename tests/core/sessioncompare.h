// Field-by-field comparison of loaded sessions, for tests that read one log two ways.
#pragma once

#include "core/sensors.h"
#include "core/session.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

namespace sessiontest {

struct CompareOptions {
    bool offsets = true;      // file offsets of the records (a written file places them elsewhere)
    bool gpsSettings = true;
    bool setupValues = true;  // poles and ratios
};

inline void ExpectSameRecord(const TSensorData& a, const TSensorData& b, const CompareOptions& o,
                             const std::string& where)
{
    SCOPED_TRACE(where);
    EXPECT_EQ(typeid(a), typeid(b));
    EXPECT_EQ(a.SensorID(), b.SensorID());
    EXPECT_EQ(a.TimestampRaw(), b.TimestampRaw());
    EXPECT_EQ(a.Timestamp(), b.Timestamp());
    EXPECT_EQ(a.Data(), b.Data());
    if (o.offsets) {
        EXPECT_EQ(a.Offset(), b.Offset());
    }
    auto* ia = dynamic_cast<const TInputSensor*>(&a);
    auto* ib = dynamic_cast<const TInputSensor*>(&b);
    if (ia && ib) {
        EXPECT_EQ(ia->CaptureId(), ib->CaptureId());
    }
    auto* ga = dynamic_cast<const TGPSSensor*>(&a);
    auto* gb = dynamic_cast<const TGPSSensor*>(&b);
    if (ga && gb) {
        EXPECT_EQ(ga->PosTimestampRaw(), gb->PosTimestampRaw());
        EXPECT_EQ(ga->PosData(), gb->PosData());
        if (o.offsets) {
            EXPECT_EQ(ga->PosOffset(), gb->PosOffset());
        }
    }
}

inline void ExpectSameSession(const TTelemetrySession& a, const TTelemetrySession& b, const CompareOptions& o,
                              const std::string& where)
{
    SCOPED_TRACE(where);
    EXPECT_EQ(a.Hdr().Bytes, b.Hdr().Bytes);
    EXPECT_EQ(a.ModelName(), b.ModelName());
    EXPECT_EQ(a.ModelID(), b.ModelID());
    EXPECT_EQ(a.ModelType(), b.ModelType());
    EXPECT_EQ(a.BindType(), b.BindType());
    EXPECT_EQ(a.UpdateRate(), b.UpdateRate());
    if (o.setupValues) {
        EXPECT_EQ(a.Poles(), b.Poles());
        EXPECT_EQ(a.RatioRaw(), b.RatioRaw());
        EXPECT_EQ(a.PolesESC(), b.PolesESC());
        EXPECT_EQ(a.RatioESCRaw(), b.RatioESCRaw());
    }
    if (o.gpsSettings) {
        EXPECT_EQ(a.GpsSettings().AltitudeKind, b.GpsSettings().AltitudeKind);
        EXPECT_EQ(a.GpsSettings().Distance, b.GpsSettings().Distance);
        EXPECT_EQ(a.GpsSettings().Alarm, b.GpsSettings().Alarm);
    }
    EXPECT_EQ(a.Time().Min, b.Time().Min);
    EXPECT_EQ(a.Time().Max, b.Time().Max);
    EXPECT_EQ(a.RtcSet(), b.RtcSet());
    EXPECT_EQ(a.Rtc(), b.Rtc());
    EXPECT_EQ(a.RtcTimestamp(), b.RtcTimestamp());
    ASSERT_EQ(a.SmartBatts().size(), b.SmartBatts().size());
    for (std::size_t i = 0; i < a.SmartBatts().size(); ++i) {
        const TSmartBatteryInfo& x = a.SmartBatts()[i];
        const TSmartBatteryInfo& y = b.SmartBatts()[i];
        EXPECT_EQ(x.Index, y.Index);
        EXPECT_EQ(x.IdSet, y.IdSet);
        EXPECT_EQ(x.Id.Chemistry, y.Id.Chemistry);
        EXPECT_EQ(x.Id.Cells, y.Id.Cells);
        EXPECT_EQ(x.Id.Manufacturer, y.Id.Manufacturer);
        EXPECT_EQ(x.Id.Cycles, y.Id.Cycles);
        EXPECT_EQ(x.Id.Id, y.Id.Id);
        EXPECT_EQ(x.LimitsSet, y.LimitsSet);
        EXPECT_EQ(x.Limits.Rfu, y.Limits.Rfu);
        EXPECT_EQ(x.Limits.FullCapacity, y.Limits.FullCapacity);
        EXPECT_EQ(x.Limits.DischargeCurrentRating, y.Limits.DischargeCurrentRating);
        EXPECT_EQ(x.Limits.OverDischarge, y.Limits.OverDischarge);
        EXPECT_EQ(x.Limits.ZeroCapacity, y.Limits.ZeroCapacity);
        EXPECT_EQ(x.Limits.FullyCharged, y.Limits.FullyCharged);
        EXPECT_EQ(x.Limits.MinWorkingTemp, y.Limits.MinWorkingTemp);
        EXPECT_EQ(x.Limits.MaxWorkingTemp, y.Limits.MaxWorkingTemp);
    }
    ASSERT_EQ(a.Count(), b.Count());
    for (std::size_t i = 0; i < a.Count(); ++i)
        ExpectSameRecord(*a.Data()[i], *b.Data()[i], o, "record " + std::to_string(i));
}

inline void ExpectSameSessions(const TSessionList& a, const TSessionList& b, const CompareOptions& o = {})
{
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        ExpectSameSession(*a[i], *b[i], o, "session " + std::to_string(i));
}

}  // namespace sessiontest
