// Allocation failure on demand: the global operator new of a test program that links
// failalloc.cpp throws std::bad_alloc at the allocation chosen.
#pragma once

#include <cstddef>

// From now on, the allocation after the next count ones fails (count 0: the next one).
void failallocafter(std::size_t count);

// Allocations succeed again; returns whether the chosen one was reached and failed.
bool stopfailing();
