/*
 * Replaces the global operator new and delete forms so each heap block passes through Allocate and
 * Free, which, between Start and Stop, add or subtract the block's usable size in shared counts
 * and refuse any block that would pass the budget.
 */
#include "allocmeter.h"

#include <cstdlib>
#include <malloc.h>
#include <new>

namespace {

bool Running = false;
std::size_t Budget = 0;
allocmeter::TCounts Counts;

void* Allocate(std::size_t size)
{
    // A zero-byte request still gets its own block, as operator new must return a distinct
    // pointer.
    void* p = std::malloc(size == 0 ? 1 : size);
    if (!p)
        throw std::bad_alloc();
    if (Running) {
        const auto bytes = static_cast<int64_t>(::malloc_usable_size(p));
        // A budget of 0 means no limit; a refused block is freed before the throw, so it never
        // enters Live.
        if (Budget != 0 && Counts.Live + bytes > static_cast<int64_t>(Budget)) {
            std::free(p);
            throw std::bad_alloc();
        }
        Counts.Live += bytes;
        if (Counts.Live > Counts.Peak)
            Counts.Peak = Counts.Live;
    }
    return p;
}

void Free(void* p)
{
    if (!p)
        return;
    if (Running)
        Counts.Live -= static_cast<int64_t>(::malloc_usable_size(p));
    std::free(p);
}

}  // namespace

namespace allocmeter {

void Start(std::size_t budget)
{
    Counts = {};
    Budget = budget;
    Running = true;
}

TCounts Stop()
{
    Running = false;
    Budget = 0;
    return Counts;
}

}  // namespace allocmeter

void* operator new(std::size_t size)
{
    return Allocate(size);
}

void* operator new[](std::size_t size)
{
    return Allocate(size);
}

void operator delete(void* p) noexcept
{
    Free(p);
}

void operator delete[](void* p) noexcept
{
    Free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    Free(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    Free(p);
}
