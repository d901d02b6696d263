#include "allocfail.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <new>

namespace {

std::atomic<std::size_t> Threshold{0};  // 0: disarmed
std::atomic<bool> Refused{false};

// The armed thread's hook: counting, refusing one index, refusing while a condition holds.
enum class TMode { Off, Counting, AtIndex, While };
std::atomic<TMode> Mode{TMode::Off};
thread_local bool ArmedHere = false;
std::size_t CountedSoFar = 0;  // touched by the armed thread only
std::size_t RefusedIndex = 0;
bool (*RefuseWhile)() = nullptr;

// Whether the allocation was asked for by the program's code (or the C++ library on its behalf), not by
// Qt's own libraries: Qt's widgets are built without exception support and do not survive an allocation
// that throws inside them (a painter stays open, the window never paints again), whatever the program
// does, so the counting modes leave Qt's allocations alone.
bool ProgramAllocation(void* caller)
{
    Dl_info info;
    return !::dladdr(caller, &info) || !info.dli_fname || !std::strstr(info.dli_fname, "libQt6");
}

void* Allocate(std::size_t size, void* caller)
{
    const std::size_t threshold = Threshold.load(std::memory_order_relaxed);
    if (threshold != 0 && size >= threshold && Threshold.exchange(0) == threshold) {
        Refused = true;
        throw std::bad_alloc();
    }
    if (ArmedHere && Mode.load(std::memory_order_relaxed) != TMode::Off && ProgramAllocation(caller)) {
        switch (Mode.load(std::memory_order_relaxed)) {
        case TMode::Off: break;
        case TMode::Counting: ++CountedSoFar; break;
        case TMode::AtIndex:
            if (CountedSoFar++ == RefusedIndex) {
                Mode = TMode::Counting;
                Refused = true;
                throw std::bad_alloc();
            }
            break;
        case TMode::While:
            if (RefuseWhile()) {
                Refused = true;
                throw std::bad_alloc();
            }
            Mode = TMode::Off;  // the condition ended: memory is there again
            break;
        }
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
    Mode = TMode::Off;
    ArmedHere = false;
}

void Count()
{
    Refused = false;
    CountedSoFar = 0;
    ArmedHere = true;
    Mode = TMode::Counting;
}

void FailAt(std::size_t index)
{
    Refused = false;
    CountedSoFar = 0;
    RefusedIndex = index;
    ArmedHere = true;
    Mode = TMode::AtIndex;
}

void FailWhile(bool (*refuse)())
{
    Refused = false;
    RefuseWhile = refuse;
    ArmedHere = true;
    Mode = TMode::While;
}

std::size_t Counted()
{
    return CountedSoFar;
}

bool Failed()
{
    return Refused;
}

}  // namespace allocfail

void* operator new(std::size_t size)
{
    return Allocate(size, __builtin_return_address(0));
}

void* operator new[](std::size_t size)
{
    return Allocate(size, __builtin_return_address(0));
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
        return Allocate(size, __builtin_return_address(0));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return Allocate(size, __builtin_return_address(0));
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
