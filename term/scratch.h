// Scratch vectors for the walks over whole terms. They are sized once from what is known
// (a term's number of nodes bounds every stack and list of a walk over it) and kept from
// step to step, so that a hot loop never moves them by doubling. Large ones take their
// memory straight from the system, advised for huge pages: a fresh process touches them in
// a few large faults, and only as far as they are used (not so in WebAssembly; see below).
#pragma once

#include <cstddef>
#include <new>
#include <vector>

// Gets bytes of fresh memory for a scratch vector, and gives it back.
void* scratchallocate(std::size_t bytes);
void scratchdeallocate(void* memory, std::size_t bytes);

template <class T>
struct scratchallocator {
    using value_type = T;
    scratchallocator() = default;
    // clang-format off
    template <class U>
    scratchallocator(const scratchallocator<U>&) {}
    // clang-format on

    T* allocate(std::size_t n)
    {
        if (n > static_cast<std::size_t>(-1) / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(scratchallocate(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) { scratchdeallocate(p, n * sizeof(T)); }

    // clang-format off
    template <class U>
    bool operator==(const scratchallocator<U>&) const { return true; }
    // clang-format on
};

template <class T>
using scratchvector = std::vector<T, scratchallocator<T>>;

// Makes room for at least count elements, so that filling it moves nothing. In WebAssembly
// room is memory, taken whole at once and never given back, and a bound is mostly far
// above what a walk uses: there a vector grows as it is filled.
template <class T>
void sizescratch(scratchvector<T>& v, std::size_t count)
{
#ifdef __EMSCRIPTEN__
    (void)v;
    (void)count;
#else
    if (v.capacity() < count)
        v.reserve(count);
#endif
}
