#include "allocfail.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> Threshold{0};  // 0: disarmed
std::atomic<bool> Refused{false};

void* Allocate(std::size_t size)
{
    const std::size_t threshold = Threshold.load(std::memory_order_relaxed);
    if (threshold != 0 && size >= threshold && Threshold.exchange(0) == threshold) {
        Refused = true;
        throw std::bad_alloc();
    }
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

}  // namespace

namespace allocfail {

void FailFrom(std::size_t bytes)
{
    Refused = false;
    Threshold = bytes;
}

void Disarm()
{
    Threshold = 0;
}

bool Failed()
{
    return Refused;
}

}  // namespace allocfail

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
    std::free(p);
}

void operator delete[](void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

// The non-throwing forms come from the same heap, so that whatever frees their blocks frees them right
// (Qt makes some of its model indexes' data with them).
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}

void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
