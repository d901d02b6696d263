// Shared pieces of the builder tests: a session of records made in code and a build of its tables.
#pragma once

#include "core/sensors.h"
#include "core/session.h"
#include "support/tlmwriter.h"
#include "tables/tablebuilders.h"

#include "progressrecorder.h"
#include "tablerows.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string_view>

namespace buildertest {

// A session whose records' Timestamps equal their raw timestamps (update rate 10000, Min 0). It can be
// returned by value: the session, which its records point to, stays where it is.
class TTestSession {
public:
    TTestSession()
        : FSession(std::make_unique<TTelemetrySession>(TTelemetrySession::VLMR_TLM_SESSION_HEADER{}, 0, 1, "M", 0,
                                                       10000)) {}

    // Adds a record made by the core's factory; id2 is raw byte 5 (the input sensor's capture id).
    TTestSession& Add(uint32_t timestamp, uint8_t id, const tlmtest::Payload& payload = {}, uint8_t id2 = 0)
    {
        TSensorData* r = TSensorData::CreateSensor(*FSession, FOffset, tlmtest::MakeRecord(timestamp, id, payload, id2));
        if (!r)
            throw std::invalid_argument("no record class for the identifier");
        FOffset += 20;
        FSession->Add(r);
        if (timestamp > FMax)
            FMax = timestamp;
        FSession->SetTime({0, FMax});
        return *this;
    }

    // Poles and gear ratio (hundredths) of the standard telemetry's RPM, read when a value is read.
    TTestSession& SetPolesAndRatio(uint8_t poles, uint16_t ratioRaw)
    {
        FSession->SetPolesAndRatio(poles, ratioRaw);
        return *this;
    }

    // Poles and gear ratio (hundredths) of the speed controller's RPM.
    TTestSession& SetEscPolesAndRatio(uint8_t poles, uint16_t ratioRaw)
    {
        FSession->SetEscPolesAndRatio(poles, ratioRaw);
        return *this;
    }

    // The next record lies at this file offset, the ones after it follow it.
    TTestSession& SkipTo(uint64_t offset)
    {
        FOffset = offset;
        return *this;
    }

    // The record added last (to attach a GPS position record to it, for instance).
    TSensorData& Last() const { return *FSession->Data().back(); }

    const TTelemetrySession& Session() const { return *FSession; }

private:
    std::unique_ptr<TTelemetrySession> FSession;
    uint64_t FOffset = 0;
    uint32_t FMax = 0;
};

// The sensor tables and all builders, with the settings of one build.
struct TBuild {
    TSensorTables Tables;
    TProgressRecorder Progress;
    TTableBuilders Builders{Tables, Progress};

    explicit TBuild(TPostprocessing mode) { Settings().PostProcessing = mode; }
    TBuildSettings& Settings() { return Builders.Context().Settings; }

    // Fills every table from the session and returns the rows of one of them.
    Rows Run(const TTestSession& s, std::string_view table)
    {
        Builders.FillSessionTables(s.Session());
        return TableRows(Tables[table]);
    }
    Rows RowsOf(std::string_view table) { return TableRows(Tables[table]); }
};

inline constexpr TPostprocessing AllModes[] = {ppNone, ppFilter, ppPeak, ppSmooth};

}  // namespace buildertest
