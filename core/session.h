// One flight of a log: its header, settings, time range, clock, smart-battery information and records.
#pragma once

#include "core/logbytes.h"
#include "core/recordarena.h"
#include "core/sensordata.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

enum TGPSAltitudeKind : uint8_t { akMSL, akAGL };

struct TGPSSettings {
    TGPSAltitudeKind AltitudeKind = akMSL;
    uint16_t Distance = 0;
    uint8_t Alarm = 0;
};

struct TSmartBatteryId {
    uint8_t Chemistry = 0;
    uint8_t Cells = 0;
    uint8_t Manufacturer = 0;
    uint16_t Cycles = 0;
    std::array<uint8_t, 8> Id{};
};

struct TSmartBatteryLimits {
    uint8_t Rfu = 0;
    uint16_t FullCapacity = 0;
    float DischargeCurrentRating = 0;
    uint16_t OverDischarge = 0;
    uint16_t ZeroCapacity = 0;
    uint16_t FullyCharged = 0;
    int8_t MinWorkingTemp = 0;
    int8_t MaxWorkingTemp = 0;
};

struct TSmartBatteryInfo {
    uint8_t Index = 0;
    TSmartBatteryId Id;
    bool IdSet = false;
    TSmartBatteryLimits Limits;
    bool LimitsSet = false;
};

using TSmartBatteryInfos = std::vector<TSmartBatteryInfo>;

// A row the user deleted from one of a session's sensor tables (see TTelemetrySession::AddDeletedRow).
struct TDeletedRow {
    uint8_t TableSensorId = 0;  // the sensor identifier of the row's table
    uint8_t TableIndex = 0;     // 1 for the second smart-battery table, else 0
    uint32_t Timestamp = 0;     // the row's Timestamp
};

struct TSessionTime {
    uint32_t Min = 0;
    uint32_t Max = 0;
};

// The smart-battery table of a battery number: battery 0 fills the first table (0), battery 1 the second
// (1); batteries 2 to 15 have no table (-1).
constexpr int SmartBattTableOf(uint8_t battery)
{
    return battery <= 1 ? battery : -1;
}

class TTelemetrySession {
public:
    class THeaderRef;
    // The 32-byte session header as stored in the file.
    struct VLMR_TLM_SESSION_HEADER {
        std::array<uint8_t, 32> Bytes{};

        uint8_t ModelNumber() const { return Bytes[0]; }
        uint8_t ModelType() const { return Bytes[1]; }
        uint8_t BindType() const { return Bytes[2]; }
        uint8_t Unknown1() const { return Bytes[3]; }
        uint16_t UpdateRate() const { return static_cast<uint16_t>(Bytes[4] | Bytes[5] << 8); }
        void SetUpdateRate(uint16_t rate)
        {
            Bytes[4] = static_cast<uint8_t>(rate);
            Bytes[5] = static_cast<uint8_t>(rate >> 8);
        }
    };

    // The header as stored and the model name made from it, shared by the sessions of one header (a log
    // of many short flights repeats a few headers).
    struct THeaderInfo {
        VLMR_TLM_SESSION_HEADER Hdr;
        std::string ModelName;
        mutable uint32_t Refs = 0;
    };
    // A counted reference to a THeaderInfo, one pointer wide.
    class THeaderRef {
    public:
        THeaderRef() = default;
        // A new header info of its own.
        THeaderRef(const VLMR_TLM_SESSION_HEADER& hdr, std::string modelName);
        THeaderRef(const THeaderRef& other) : FInfo(other.FInfo)
        {
            if (FInfo)
                ++FInfo->Refs;
        }
        THeaderRef& operator=(THeaderRef other) noexcept
        {
            std::swap(FInfo, other.FInfo);
            return *this;
        }
        ~THeaderRef();
        const THeaderInfo* operator->() const { return FInfo; }
        explicit operator bool() const { return FInfo != nullptr; }

    private:
        THeaderInfo* FInfo = nullptr;
    };

    TTelemetrySession(const VLMR_TLM_SESSION_HEADER& hdr, uint8_t bindType, uint8_t modelID,
                      std::string modelName, uint8_t modelType, uint16_t updateRate);
    // The same with a header and model name shared with other sessions.
    TTelemetrySession(THeaderRef header, uint8_t bindType, uint8_t modelID, uint8_t modelType,
                      uint16_t updateRate);
    ~TTelemetrySession() = default;
    TTelemetrySession(const TTelemetrySession&) = delete;
    TTelemetrySession& operator=(const TTelemetrySession&) = delete;

    const VLMR_TLM_SESSION_HEADER& Hdr() const { return FHeader->Hdr; }
    uint8_t BindType() const { return FBindType; }
    std::string BindTypeName() const;
    const TGPSSettings& GpsSettings() const { return FGpsSettings; }
    uint8_t ModelID() const { return FModelID; }
    const std::string& ModelName() const { return FHeader->ModelName; }
    uint8_t ModelType() const { return FModelType; }
    std::string ModelTypeName() const;
    uint8_t Poles() const { return FPoles; }
    uint16_t RatioRaw() const { return FRatioRaw; }
    float Ratio() const { return static_cast<float>(FRatioRaw * 0.01); }
    uint8_t PolesESC() const { return FPolesESC; }
    uint16_t RatioESCRaw() const { return FRatioESCRaw; }
    float RatioESC() const { return static_cast<float>(FRatioESCRaw * 0.01); }
    const TSessionTime& Time() const { return FTime; }
    void SetTime(const TSessionTime& t) { FTime = t; }
    uint16_t UpdateRate() const { return FUpdateRate; }
    uint32_t Duration() const;
    std::string DurationStr() const;
    uint64_t Rtc() const { return FExtras ? FExtras->Rtc : 0; }
    bool RtcSet() const { return FExtras && FExtras->RtcSet; }
    uint32_t RtcTimestamp() const { return FExtras ? FExtras->RtcTimestamp : 0; }
    // Days since 1899-12-30 of the clock's UTC date and time; 0 without a clock record.
    double DateTime() const;
    const TSmartBatteryInfos& SmartBatts() const;

    // The records in file order; the session owns them. A session whose records were left to be made
    // (SetPendingRecords) makes them on the first call of any of these: it throws std::bad_alloc when
    // memory runs out, and the records are then left to be made again.
    const std::vector<TSensorData*>& Data() const { return Records().List; }
    std::size_t Count() const { return Records().List.size(); }
    void Add(TSensorData* record) { Records().List.push_back(record); }
    void Insert(std::size_t index, TSensorData* record)
    {
        auto& list = Records().List;
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), record);
    }
    // Removes a record from the list; its memory goes with the session.
    void Delete(std::size_t index)
    {
        auto& list = Records().List;
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
    }
    // Removes, in one pass, every record `pick` answers true for, keeping the others in their order; their
    // memory goes with the session. Answers how many went.
    template <class Pick>
    std::size_t DeleteIf(Pick pick)
    {
        auto& list = Records().List;
        const auto kept = std::remove_if(list.begin(), list.end(), pick);
        const auto count = static_cast<std::size_t>(list.end() - kept);
        list.erase(kept, list.end());
        return count;
    }
    void Reserve(std::size_t n) { Records().List.reserve(n); }
    // Gives back the spare room of a short record list; the parsers call it when a session is complete.
    // A short list's spare room is heap memory in use; a long list's is mostly address space never
    // touched, and copying the list would briefly take its size once more.
    void TrimRecordList()
    {
        if (FRecords && FRecords->List.capacity() <= 4096)
            FRecords->List.shrink_to_fit();
    }

    // Records left to be made when they are first asked for: the `count` 20-byte records from `offset` in
    // the log bytes (SetLogBytes), read as the parser that found them reads records (GPS pairs told by
    // the identifier, or by byte 4 alone). A flight of a few records so costs its session object alone
    // until its tables are built. The parser has already given the session what reading them gives
    // besides the records (smart-battery information, the clock: TSensorData::NoteRecord). Only for a
    // session whose records are not made yet.
    void SetPendingRecords(uint64_t offset, uint32_t count, bool pairByByte4)
    {
        FPendingOffset = offset;
        FPendingCount = count;
        FPendingByByte4 = pairByByte4;
    }
    uint32_t PendingRecords() const { return FPendingCount; }
    uint64_t PendingOffset() const { return FPendingOffset; }
    bool RecordsMade() const { return FRecords != nullptr; }
    // Makes the records left to be made (see SetPendingRecords); nothing when they are made.
    void MakeRecords() const { Records(); }

    // Allocates a record object in this session's arena. Used by the record factory.
    template <class T, class... Args>
    T* NewRecord(Args&&... args)
    {
        static_assert(std::is_trivially_destructible_v<T>, "records must not own resources");
        void* p = Records().Arena.Allocate(sizeof(T), alignof(T));
        return ::new (p) T(std::forward<Args>(args)...);
    }
    // Frees a record that never entered the list (rejected by Validate), made last.
    void FreeRecord(TSensorData* record) { Records().Arena.ReleaseFrom(record); }
    std::size_t ArenaBytes() const { return FRecords ? FRecords->Arena.BytesReserved() : 0; }
    // Bytes in the arena, kept as long as the session.
    void* AllocateBytes(std::size_t size, std::size_t align) { return Records().Arena.Allocate(size, align); }
    // Room in the arena for `bytes` bytes of records made next, in one chunk.
    void ReserveArena(std::size_t bytes) { Records().Arena.Reserve(bytes); }

    // The log bytes the parser read this session's records from; records made from them point into them
    // and keep no copy.
    void SetLogBytes(TLogBytesRef bytes) { FBytes = std::move(bytes); }
    const TLogBytesRef& LogBytes() const { return FBytes; }
    // Where a record made now keeps its raw bytes: in the log bytes when data stands there at offset,
    // else in a copy in the arena, beside the offset.
    const uint8_t* KeepRaw(uint64_t offset, const TSensorData::TTelemetryData& data)
    {
        const uint8_t* p = data.data();
        if (FBytes && FBytes->Holds(p) && FBytes->FileOffset() + static_cast<uint64_t>(p - FBytes->Base()) == offset)
            return p;
        return CopyRaw(offset, data);
    }
    // The file offset of raw bytes KeepRaw gave.
    uint64_t OffsetOf(const uint8_t* raw) const;

    void UpdateSensors();
    void AddSmartBattInfo(uint8_t index, const TSmartBatteryId& id);
    void AddSmartBattInfo(uint8_t index, const TSmartBatteryLimits& limits);
    void SetPolesAndRatio(uint8_t poles, uint16_t ratioRaw);
    void SetEscPolesAndRatio(uint8_t poles, uint16_t ratioRaw);
    void SetGpsSettings(uint8_t altByte, uint16_t distance, uint8_t alarm);
    void SetRtc(uint64_t rtc, uint32_t timestamp);

    // Deleted table rows. Deleting a row from a sensor table leaves the record objects in the session;
    // the session keeps the row's key instead, and writing the session leaves out exactly the records
    // that fed that row:
    //   - a record belongs to the table of its sensor identifier, except that $FE records belong to the
    //     table of $7E (Standard), $FF records to that of $7F (RX) and $19 records to that of $15
    //     (turbine); a smart-battery record ($42) belongs to the first smart-battery table (index 0)
    //     when its battery number is 0 and to the second one (index 1) when it is 1; batteries 2 to 15 fill
    //     no table, so their records are always kept;
    //   - a record is left out when its table and its Timestamp equal those of a deleted row;
    //   - altitude-zero marks ($7B) and clock records ($7C) have no table and are always kept.
    // So records of kinds that add no row at that time, records the range filters dropped and the
    // smart-battery identity and limits messages stay unless a deleted row names their table and time.
    // Rows are known by their Timestamp alone: where several rows of one table share a Timestamp (the
    // PowerBox alarm rows) the records go only when the caller adds the key, which it does when the last
    // row of that table at that Timestamp is deleted. The identifiers $FE, $FF and $19 are taken as the
    // tables they alias.
    void AddDeletedRow(uint8_t tableSensorId, uint32_t timestamp, uint8_t tableIndex = 0);
    const std::vector<TDeletedRow>& DeletedRows() const;
    void ClearDeletedRows();
    bool HasDeletedRows() const { return FExtras && !FExtras->DeletedRows.empty(); }
    // Whether a deleted row removes the record.
    bool InDeletedRow(const TSensorData& record) const;
    // Whether the rows of that Timestamp were deleted from that table.
    bool IsDeletedRow(uint8_t tableSensorId, uint8_t tableIndex, uint32_t timestamp) const;

private:
    // What few sessions have: made on first use, so that a session of a few records stays small.
    struct TExtras {
        uint64_t Rtc = 0;
        uint32_t RtcTimestamp = 0;
        bool RtcSet = false;
        TSmartBatteryInfos SmartBatts;
        std::vector<TDeletedRow> DeletedRows;
        std::unordered_set<uint64_t> DeletedKeys;
    };
    TExtras& Extras();
    TSmartBatteryInfo& SmartBattEntry(uint8_t index);

    // The record objects and their list, made with the first record (or when pending records are made).
    struct TRecords {
        TRecordArena Arena;
        std::vector<TSensorData*> List;
    };
    TRecords& Records() const
    {
        if (!FRecords) [[unlikely]]
            MakePendingRecords();
        return *FRecords;
    }
    [[gnu::cold, gnu::noinline]] void MakePendingRecords() const;

    const uint8_t* CopyRaw(uint64_t offset, const TSensorData::TTelemetryData& data);

    // Mutable: the records are made on first use, also through const access.
    mutable std::unique_ptr<TRecords> FRecords;
    TLogBytesRef FBytes;
    THeaderRef FHeader;
    std::unique_ptr<TExtras> FExtras;
    uint64_t FPendingOffset = 0;
    mutable uint32_t FPendingCount = 0;
    TSessionTime FTime;
    TGPSSettings FGpsSettings;
    uint16_t FUpdateRate;
    uint16_t FRatioRaw = 0;
    uint16_t FRatioESCRaw = 0;
    uint8_t FBindType;
    uint8_t FModelID;
    uint8_t FModelType;
    uint8_t FPoles = 0;
    uint8_t FPolesESC = 0;
    bool FPendingByByte4 = false;
};

using TSessionList = std::vector<std::unique_ptr<TTelemetrySession>>;

// The log bytes the sessions read their records from that no longer are the file's as it was opened
// (TLogBytes::Changed); nullptr when they all still are.
const TLogBytes* ChangedLogBytes(const TSessionList& sessions);

// Lets the pages go that only flights whose records are not made yet read (a log of many short flights
// then holds little more than its session objects); such a flight reads them again when it is built.
void ReleasePendingPages(const TSessionList& sessions);
