// Turns the records of one session into the rows of the sensor tables.
#pragma once

#include "tables/builder.h"

#include <array>
#include <memory>
#include <vector>

class TTelemetrySession;
class TJetCatSensor;
class TJetCat2Sensor;

// The turbine table pairs the last engine-controller record with the last fuel record.
class TTurbinePairBuilder : public TTableBuilder {
public:
    using TTableBuilder::TTableBuilder;
    virtual void AddPair(const TJetCatSensor& ecu, const TJetCat2Sensor& fuel, uint32_t timestamp) = 0;
    void Add(const TSensorData&) final {}  // the walk calls AddPair
};

// What a build reports to the column captions: receivers that give their signal in percent.
struct TFillResult {
    bool StandardAPercent = false;
    bool StandardBPercent = false;
    bool LemonRx = false;
};

class TTableBuilders {
public:
    TTableBuilders(TSensorTables& tables, IProgressDisplay& progress);
    ~TTableBuilders();

    TBuildContext& Context() { return FContext; }
    const TBuildContext& Context() const { return FContext; }

    // Fills every table from the session's records (the tables were emptied by the caller); opens the
    // tables first and leaves them indexed by Timestamp on their first row.
    TFillResult FillSessionTables(const TTelemetrySession& session);
    // Empties the marked pages and calls every builder without a record, in the fixed order; with
    // flush (the end of a smoothing walk), buffered samples become rows.
    void ResetTableBuilders(bool flush);
    // An altitude-zero record met in the walk: arms or sets the offsets and lists the record.
    void AddAltZero(const TAltZeroSensor& record);

    // The builder of an identifier, or nullptr.
    TTableBuilder* BuilderFor(uint8_t sensorId) const { return FById[sensorId]; }
    const std::vector<std::unique_ptr<TTableBuilder>>& Builders() const { return FBuilders; }

private:
    void Register(std::unique_ptr<TTableBuilder> builder, std::initializer_list<uint8_t> ids);
    // Makes room in every builder for the records of its identifiers in the session, counted first, so
    // that the columns and smoothing buffers do not grow step by step during the walk.
    void ReserveRows(const TTelemetrySession& session);
    void OpenTables(bool open);

    TBuildContext FContext;
    std::vector<std::unique_ptr<TTableBuilder>> FBuilders;  // in reset order
    std::array<TTableBuilder*, 256> FById{};
    TTurbinePairBuilder* FTurbine = nullptr;
};
