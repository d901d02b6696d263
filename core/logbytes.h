// The bytes of a log that its records read their values from, kept while any session refers to them.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

class TLogBytes;

// A counted reference to log bytes, one pointer wide (a session of two records keeps one).
class TLogBytesRef {
public:
    TLogBytesRef() = default;
    explicit TLogBytesRef(const TLogBytes* bytes);  // takes the first reference
    TLogBytesRef(const TLogBytesRef& other);
    TLogBytesRef(TLogBytesRef&& other) noexcept : FBytes(std::exchange(other.FBytes, nullptr)) {}
    TLogBytesRef& operator=(TLogBytesRef other) noexcept
    {
        std::swap(FBytes, other.FBytes);
        return *this;
    }
    ~TLogBytesRef();

    const TLogBytes* get() const { return FBytes; }
    const TLogBytes* operator->() const { return FBytes; }
    const TLogBytes& operator*() const { return *FBytes; }
    explicit operator bool() const { return FBytes != nullptr; }

private:
    const TLogBytes* FBytes = nullptr;
};

// The bytes of a log file: mapped read-only, or read whole where the file is small or cannot be mapped.
// FileOffset is the file position of Base[0].
class TLogBytes {
public:
    virtual ~TLogBytes() = default;
    TLogBytes(const TLogBytes&) = delete;
    TLogBytes& operator=(const TLogBytes&) = delete;

    const uint8_t* Base() const { return FBase; }
    std::size_t Size() const { return FSize; }
    uint64_t FileOffset() const { return FFileOffset; }
    bool Holds(const uint8_t* p) const { return p >= FBase && p < FBase + FSize; }
    // The name the file was opened by; empty for bytes the caller holds.
    const std::string& FileName() const { return FFileName; }

    // Whether these bytes are no longer the file's as it was opened: another program cut the file short
    // (what lies past its new end reads as zeros), wrote over it (the same size or longer: what was
    // written shows), or pages of it could no longer be read (its medium went away) and were replaced by
    // zeros. Told by the open file's size and modification time against those at opening; a new file put
    // in its place under the same name leaves these bytes as they were and is no change. Always false for
    // a file read whole: its bytes are ours.
    virtual bool Changed() const { return false; }
    // The pages lying wholly within [begin, end) of Base leave this process; they come back from the page
    // cache when they are read again. For bytes nobody reads for a while, such as the records of flights
    // whose tables were not built yet. Nothing for a file read whole.
    virtual void ReleasePages(std::size_t /*begin*/, std::size_t /*end*/) const {}

    // Maps the file (or reads it whole where it is small or cannot be mapped); throws TLogFileError when it
    // cannot be opened or read.
    static TLogBytesRef OpenFile(const std::string& fileName);

protected:
    friend class TLogBytesRef;

    TLogBytes() = default;

    const uint8_t* FBase = nullptr;
    std::size_t FSize = 0;
    uint64_t FFileOffset = 0;
    std::string FFileName;

private:
    mutable std::atomic<uint32_t> FRefs{0};
};

inline TLogBytesRef::TLogBytesRef(const TLogBytes* bytes) : FBytes(bytes)
{
    if (FBytes)
        FBytes->FRefs.fetch_add(1, std::memory_order_relaxed);
}

inline TLogBytesRef::TLogBytesRef(const TLogBytesRef& other) : TLogBytesRef(other.FBytes) {}

inline TLogBytesRef::~TLogBytesRef()
{
    if (FBytes && FBytes->FRefs.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete FBytes;
}
