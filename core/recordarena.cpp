/*
 * Grows the arena in chunks taken with operator new. Each new chunk is put at the head of a chain
 * linked through Prev, and the whole chain is freed only by the destructor. Allocations move FCur
 * forward inside the newest chunk, and ReleaseFrom can move FCur back within that chunk.
 */
#include "core/recordarena.h"

#include <algorithm>
#include <cstdint>
#include <new>

TRecordArena::~TRecordArena()
{
    for (TChunk* c = FChunk; c;) {
        TChunk* prev = c->Prev;
        ::operator delete(c);
        c = prev;
    }
}

void* TRecordArena::AllocateInNewChunk(std::size_t size, std::size_t align, std::size_t atLeast)
{
    // For example, with 1000 bytes already reserved the next chunk gets clamp(250, 96, 1 MiB) =
    // 250 usable bytes. The size + align bound below leaves room for the worst-case padding.
    std::size_t bytes =
        FChunk ? std::clamp(BytesReserved() / 4, FirstChunkBytes, LargestChunkBytes) : FirstChunkBytes;
    bytes = std::max({bytes, size + align, atLeast});
    // Not value-initialised: the records written into it are constructed in place.
    auto* chunk = static_cast<TChunk*>(::operator new(sizeof(TChunk) + bytes));
    chunk->Prev = FChunk;
    chunk->Bytes = bytes;
    FChunk = chunk;
    FCur = reinterpret_cast<std::byte*>(chunk + 1);
    auto addr = reinterpret_cast<std::uintptr_t>(FCur);
    // Rounds up to align: an address of 0x1004 with align 16 is padded by 12 bytes.
    std::byte* p = FCur + ((align - (addr & (align - 1))) & (align - 1));
    FCur = p + size;
    return p;
}

void TRecordArena::Reserve(std::size_t bytes)
{
    if (FChunk && bytes <= static_cast<std::size_t>(ChunkEnd() - FCur))
        return;
    // An empty allocation opens a chunk of that room; a chunk's room starts 16-byte aligned.
    static_assert(sizeof(TChunk) % 16 == 0);
    AllocateInNewChunk(0, 1, bytes);
}

void TRecordArena::ReleaseFrom(void* p)
{
    auto* b = static_cast<std::byte*>(p);
    // Only a pointer in the used part of the newest chunk moves FCur back; any other pointer
    // changes nothing.
    if (FChunk && b >= reinterpret_cast<std::byte*>(FChunk + 1) && b < FCur)
        FCur = b;
}

std::size_t TRecordArena::BytesReserved() const
{
    std::size_t total = 0;
    for (const TChunk* c = FChunk; c; c = c->Prev)
        total += sizeof(TChunk) + c->Bytes;
    return total;
}
