// Bump allocator for the record objects of one session.
#pragma once

#include <cstddef>
#include <cstdint>

// Chunks are plain uninitialised blocks chained from the newest one. The first is small, so that a
// session of a few records costs a few records; each later one is a quarter of what the arena holds so
// far (at most a megabyte), so the space left unused at the end stays below a fifth of the whole.
class TRecordArena {
public:
    TRecordArena() = default;
    ~TRecordArena();
    TRecordArena(const TRecordArena&) = delete;
    TRecordArena& operator=(const TRecordArena&) = delete;

    // Throws std::bad_alloc when memory runs out. align is a power of two.
    void* Allocate(std::size_t size, std::size_t align)
    {
        auto addr = reinterpret_cast<std::uintptr_t>(FCur);
        std::size_t pad = (align - (addr & (align - 1))) & (align - 1);
        if (FChunk && pad + size <= static_cast<std::size_t>(ChunkEnd() - FCur)) {
            std::byte* p = FCur + pad;
            FCur = p + size;
            return p;
        }
        return AllocateInNewChunk(size, align, 0);
    }
    // Makes sure that the next `bytes` bytes of allocations (of at most 8-byte alignment) fit without a
    // further chunk: a parser that knows how many records follow takes them in one chunk.
    void Reserve(std::size_t bytes);
    // Gives back the allocations from p on when p is in the newest chunk (a record the parser rejected,
    // with what was allocated for it after it); other pointers are kept until the arena goes.
    void ReleaseFrom(void* p);
    // The bytes the arena took from the heap, chunk headers included.
    std::size_t BytesReserved() const;

    // Room for two records: the shortest session the purge keeps.
    static constexpr std::size_t FirstChunkBytes = 96;
    static constexpr std::size_t LargestChunkBytes = std::size_t{1} << 20;

private:
    struct TChunk {
        TChunk* Prev;
        std::size_t Bytes;  // usable bytes after this header
    };
    void* AllocateInNewChunk(std::size_t size, std::size_t align, std::size_t atLeast);
    std::byte* ChunkEnd() const { return reinterpret_cast<std::byte*>(FChunk + 1) + FChunk->Bytes; }

    TChunk* FChunk = nullptr;  // the newest chunk
    std::byte* FCur = nullptr;
};
