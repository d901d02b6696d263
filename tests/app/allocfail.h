// Running out of memory on demand: while armed, the first allocation through operator new of at least
// the given size throws std::bad_alloc, as it does when memory is exhausted; the hook then disarms
// itself. Only large blocks are refused, so the small allocations of the test framework and of Qt's
// event handling go on as usual.
//
// Or, counting only the allocations the program's code asks for (not Qt's libraries) on the thread that
// armed the hook, of any size: one chosen allocation is refused, or every one until a condition ends. A
// test arms the hook when a command has begun and disarms it when the command is over, so that every
// allocation counted is the command's.
#pragma once

#include <cstddef>

namespace allocfail {

void FailFrom(std::size_t bytes);  // arms the hook
void Disarm();
bool Failed();  // an allocation was refused since the hook was last armed

void Count();                      // counts this thread's allocations from now on, refusing none
void FailAt(std::size_t index);    // refuses this thread's allocation number `index` (0: the next one)
void FailWhile(bool (*refuse)());  // refuses every allocation of this thread until refuse() is false
std::size_t Counted();             // this thread's allocations since Count or FailAt

}  // namespace allocfail
