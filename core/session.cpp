/*
 * Implements a flight whose header and model name are shared by reference count, whose rarely used
 * data (clock, smart batteries, deleted rows) sits in a TExtras made on first write, and whose
 * records are made on first access through Records(), from pending log bytes when
 * SetPendingRecords was called. Raw record bytes either point into the log bytes or are copied
 * into the arena with their file offset after them, and OffsetOf reads back either form. Deleted
 * rows are kept both as a list and as packed keys in a set for lookup. The free functions check a
 * session list for changed log bytes and release pages that only pending flights read.
 */
#include "core/session.h"

#include "core/parser_internal.h"
#include "core/sensorids.h"

#include <cmath>
#include <cstring>

// The new info starts with one reference, this one.
TTelemetrySession::THeaderRef::THeaderRef(const VLMR_TLM_SESSION_HEADER& hdr, std::string modelName)
    : FInfo(new THeaderInfo{hdr, std::move(modelName), 1})
{
}

TTelemetrySession::THeaderRef::~THeaderRef()
{
    // The last reference to go deletes the shared info.
    if (FInfo && --FInfo->Refs == 0)
        delete FInfo;
}

TTelemetrySession::TTelemetrySession(const VLMR_TLM_SESSION_HEADER& hdr, uint8_t bindType, uint8_t modelID,
                                     std::string modelName, uint8_t modelType, uint16_t updateRate)
    : TTelemetrySession(THeaderRef(hdr, std::move(modelName)), bindType, modelID, modelType, updateRate)
{
}

// A zero update rate becomes 10000, so Duration never divides by zero.
TTelemetrySession::TTelemetrySession(THeaderRef header, uint8_t bindType, uint8_t modelID, uint8_t modelType,
                                     uint16_t updateRate)
    : FHeader(std::move(header)),
      FUpdateRate(updateRate ? updateRate : 10000),
      FBindType(bindType),
      FModelID(modelID),
      FModelType(modelType)
{
}

// Made on first write, so sessions without a clock, batteries or deleted rows stay small.
TTelemetrySession::TExtras& TTelemetrySession::Extras()
{
    if (!FExtras)
        FExtras = std::make_unique<TExtras>();
    return *FExtras;
}

const TSmartBatteryInfos& TTelemetrySession::SmartBatts() const
{
    // A static empty list lets the getter return a reference also when no extras exist.
    static const TSmartBatteryInfos none;
    return FExtras ? FExtras->SmartBatts : none;
}

const std::vector<TDeletedRow>& TTelemetrySession::DeletedRows() const
{
    static const std::vector<TDeletedRow> none;
    return FExtras ? FExtras->DeletedRows : none;
}

// Several raw values share a name, for example 2 and 18 both give "Mode A 11ms".
std::string TTelemetrySession::BindTypeName() const
{
    switch (FBindType) {
    case 0: return "No info";
    case 1: return "Mode A 22ms";
    case 2: case 18: return "Mode A 11ms";
    case 3: case 162: return "Mode B 11ms";
    case 4: case 178: return "Mode B 22ms";
    case 5: return "Mode C";
    case 6: return "Marine";
    case 64: return "Mode E1";
    case 99: return "Mode E2";
    case 226: return "Mode E 11ms";
    case 228: return "Mode E 22ms";
    default: return "Unknown";
    }
}

std::string TTelemetrySession::ModelTypeName() const
{
    switch (FModelType) {
    case 0: return "Fixed wing";
    case 1: return "Helicopter";
    case 2: return "Glider";
    case 3: return "Multirotor";
    default: return "Unknown [" + std::to_string(FModelType) + "]";
    }
}

uint32_t TTelemetrySession::Duration() const
{
    // An empty or reversed range gives 0 rather than an unsigned underflow.
    if (FTime.Max <= FTime.Min)
        return 0;
    // The divisor is held in single precision, as the durations shown have always been computed.
    float d = static_cast<float>(10000.0 / FUpdateRate);
    // The timestamp span is divided by 10000 / rate and rounded: at rate 5000, d = 2, so a span of
    // 2000 gives 1000.
    long double v = std::nearbyint(static_cast<long double>(FTime.Max - FTime.Min) / d);
    // Spans too large for 32 bits are clamped to the largest value.
    return v >= 4294967295.0L ? 0xFFFFFFFFu : static_cast<uint32_t>(v);
}

std::string TTelemetrySession::DurationStr() const
{
    return TimestampToStr(Duration());
}

double TTelemetrySession::DateTime() const
{
    // Rtc is read as seconds since 1970; 25569 is the day count from 1899-12-30 to 1970-01-01, so
    // Rtc 86400 gives 25570.0.
    return RtcSet() ? static_cast<double>(Rtc()) / 86400.0 + 25569.0 : 0.0;
}

namespace {

// Raw bytes kept apart from the log bytes, with their file offset: below 2^32 - 2 in the word after them,
// else in the 8 bytes after that word (UserRecordOffset needs none: its word is all ones).
constexpr uint32_t OffsetFollows = 0xFFFFFFFE;
constexpr uint32_t UserRecordWord = 0xFFFFFFFF;

}  // namespace

const uint8_t* TTelemetrySession::CopyRaw(uint64_t offset, const TSensorData::TTelemetryData& data)
{
    // Offset 0xFFFFFFFE itself is not small: its word would read as the marker, so it needs the 8
    // trailing bytes.
    const bool small = offset < OffsetFollows || offset == UserRecordOffset;
    // 20 record bytes plus the 4-byte word, plus 8 more for a large offset; the 8 bytes may be
    // unaligned, hence memcpy on both sides.
    auto* p = static_cast<uint8_t*>(Records().Arena.Allocate(small ? 24 : 32, 4));
    std::memcpy(p, data.data(), 20);
    const uint32_t word = offset == UserRecordOffset ? UserRecordWord
                          : small                   ? static_cast<uint32_t>(offset)
                                                    : OffsetFollows;
    std::memcpy(p + 20, &word, 4);
    if (!small)
        std::memcpy(p + 24, &offset, 8);
    return p;
}

uint64_t TTelemetrySession::OffsetOf(const uint8_t* raw) const
{
    // Bytes inside the log bytes get their offset from their position, with no word read.
    if (FBytes && FBytes->Holds(raw))
        return FBytes->FileOffset() + static_cast<uint64_t>(raw - FBytes->Base());
    uint32_t word;
    std::memcpy(&word, raw + 20, 4);
    if (word == UserRecordWord)
        return UserRecordOffset;
    if (word != OffsetFollows)
        return word;
    uint64_t offset;
    std::memcpy(&offset, raw + 24, 8);
    return offset;
}

void TTelemetrySession::UpdateSensors()
{
    // Records not made yet decode with the settings of the time they are made.
    if (!FRecords)
        return;
    // Each made record decodes again with the session's current settings.
    for (TSensorData* r : FRecords->List)
        r->Update();
}

void TTelemetrySession::MakePendingRecords() const
{
    auto& self = const_cast<TTelemetrySession&>(*this);
    // The list is made before reading, so that NewRecord's call of Records() during the run does
    // not come back here.
    self.FRecords = std::make_unique<TRecords>();
    // The count is cleared at once; a session with zero pending records still gets an empty list.
    const uint32_t count = std::exchange(self.FPendingCount, 0);
    if (count == 0)
        return;
    try {
        self.FRecords->List.reserve(count);
        // Reserves room for count base-sized records in one chunk.
        self.FRecords->Arena.Reserve(std::size_t{count} * sizeof(TSensorData));
        // The pending file offset is turned into a pointer within the log bytes.
        const uint8_t* first = FBytes->Base() + (FPendingOffset - FBytes->FileOffset());
        tlmformat::ReadRecordRun(self, first, FPendingOffset, count,
                                 FPendingByByte4 ? tlmformat::TRecordReader::TGpsPairBy::Byte4
                                                 : tlmformat::TRecordReader::TGpsPairBy::Identifier);
        self.TrimRecordList();
    } catch (...) {
        // Left to be made again; what reading them gave the session besides the records stays as it was.
        self.FRecords.reset();
        // Restoring the count lets the next access retry the whole run.
        self.FPendingCount = count;
        throw;
    }
}

TSmartBatteryInfo& TTelemetrySession::SmartBattEntry(uint8_t index)
{
    TSmartBatteryInfos& batts = Extras().SmartBatts;
    // Linear search; an index seen for the first time gets a new entry.
    for (auto& e : batts)
        if (e.Index == index)
            return e;
    batts.emplace_back();
    batts.back().Index = index;
    return batts.back();
}

void TTelemetrySession::AddSmartBattInfo(uint8_t index, const TSmartBatteryId& id)
{
    TSmartBatteryInfo& e = SmartBattEntry(index);
    // The first identity message of a battery wins; later ones are ignored.
    if (e.IdSet)
        return;
    e.Id = id;
    e.IdSet = true;
}

void TTelemetrySession::AddSmartBattInfo(uint8_t index, const TSmartBatteryLimits& limits)
{
    TSmartBatteryInfo& e = SmartBattEntry(index);
    // Likewise the first limits message wins.
    if (e.LimitsSet)
        return;
    e.Limits = limits;
    e.LimitsSet = true;
}

void TTelemetrySession::SetPolesAndRatio(uint8_t poles, uint16_t ratioRaw)
{
    FPoles = poles;
    FRatioRaw = ratioRaw;
}

void TTelemetrySession::SetEscPolesAndRatio(uint8_t poles, uint16_t ratioRaw)
{
    FPolesESC = poles;
    FRatioESCRaw = ratioRaw;
}

void TTelemetrySession::SetGpsSettings(uint8_t altByte, uint16_t distance, uint8_t alarm)
{
    // Any nonzero byte means above ground level.
    FGpsSettings.AltitudeKind = altByte ? akAGL : akMSL;
    FGpsSettings.Distance = distance;
    FGpsSettings.Alarm = alarm;
}

void TTelemetrySession::SetRtc(uint64_t rtc, uint32_t timestamp)
{
    TExtras& x = Extras();
    // Only the first clock record of the session is kept.
    if (x.RtcSet)
        return;
    x.Rtc = rtc;
    x.RtcTimestamp = timestamp;
    x.RtcSet = true;
}

namespace {

// The table of a deleted row as one number: identifier, table index, then the Timestamp.
uint64_t DeletedRowKey(uint8_t tableSensorId, uint8_t tableIndex, uint32_t timestamp)
{
    // Bits 40 to 47 hold the identifier, 32 to 39 the index, 0 to 31 the timestamp: $7E, index 0,
    // timestamp 5 gives 0x7E0000000005.
    return uint64_t{tableSensorId} << 40 | uint64_t{tableIndex} << 32 | timestamp;
}

uint8_t TableOfIdentifier(uint8_t id)
{
    switch (id) {
    case siRPMAlias: return siRPM;
    case siRXAlias: return siRX;
    case siJetCat2: return siJetCat;
    default: return id;
    }
}

}  // namespace

void TTelemetrySession::AddDeletedRow(uint8_t tableSensorId, uint32_t timestamp, uint8_t tableIndex)
{
    TDeletedRow row{TableOfIdentifier(tableSensorId), tableIndex, timestamp};
    TExtras& x = Extras();
    // The set tells new keys from repeats, so a row deleted twice enters the list once.
    if (x.DeletedKeys.insert(DeletedRowKey(row.TableSensorId, row.TableIndex, row.Timestamp)).second)
        x.DeletedRows.push_back(row);
}

void TTelemetrySession::ClearDeletedRows()
{
    if (FExtras) {
        FExtras->DeletedRows.clear();
        FExtras->DeletedKeys.clear();
    }
}

bool TTelemetrySession::IsDeletedRow(uint8_t tableSensorId, uint8_t tableIndex, uint32_t timestamp) const
{
    return FExtras &&
           FExtras->DeletedKeys.count(DeletedRowKey(TableOfIdentifier(tableSensorId), tableIndex, timestamp)) != 0;
}

bool TTelemetrySession::InDeletedRow(const TSensorData& record) const
{
    // Skips all work, extras included, for sessions without deleted rows.
    if (!FExtras || FExtras->DeletedKeys.empty())
        return false;
    uint8_t id = record.SensorID();
    if (id == siAltZero || id == siRtc)
        return false;
    uint8_t index = 0;
    if (id == siSmartBattery) {
        // The low four bits of byte 6 are the battery number that picks the table.
        const int table = SmartBattTableOf(record.RawData()[6] & 0x0F);
        if (table < 0)
            return false;  // a battery without a table fed no row
        index = static_cast<uint8_t>(table);
    }
    return FExtras->DeletedKeys.count(DeletedRowKey(TableOfIdentifier(id), index, record.Timestamp())) != 0;
}

const TLogBytes* ChangedLogBytes(const TSessionList& sessions)
{
    const TLogBytes* asked = nullptr;  // the sessions of a file share its bytes: each is asked once
    // Only the previous bytes are remembered, so a file's sessions that stand together are asked
    // once.
    for (const auto& session : sessions) {
        const TLogBytes* bytes = session->LogBytes().get();
        if (!bytes || bytes == asked)
            continue;
        if (bytes->Changed())
            return bytes;
        asked = bytes;
    }
    return nullptr;
}

void ReleasePendingPages(const TSessionList& sessions)
{
    // Runs of such flights, in file order; a flight with made records ends a run, so that the pages its
    // records point into stay.
    const TLogBytes* bytes = nullptr;
    uint64_t begin = 0;
    uint64_t end = 0;
    const auto release = [&] {
        // Releases the gathered range, then clears it so the next session starts a new run.
        if (bytes && end > begin)
            bytes->ReleasePages(static_cast<std::size_t>(begin), static_cast<std::size_t>(end));
        bytes = nullptr;
    };
    for (const auto& session : sessions) {
        const TLogBytes* own = session->LogBytes().get();
        // A flight with made records or without log bytes ends the run.
        if (session->PendingRecords() == 0 || !own) {
            release();
            continue;
        }
        const uint64_t first = session->PendingOffset() - own->FileOffset();
        // A session reading other log bytes closes the run and opens its own.
        if (own != bytes) {
            release();
            bytes = own;
            begin = first;
        }
        // The run's end moves past this flight's records: pending at byte 1000 with 3 records ends
        // at 1060.
        end = first + uint64_t{session->PendingRecords()} * 20;
    }
    release();
}
