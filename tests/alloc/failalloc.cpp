// Replaces every form of the global operator new and delete with malloc and free, counting
// down to the allocation that is to fail.
#include "tests/alloc/failalloc.h"

#include <cstdlib>
#include <new>

namespace {

// Set by failallocafter and counted down by allocate; once the chosen allocation fails, it goes
// back to -1.
long countdown = -1;  // allocations still to succeed; -1: none is to fail
// Set only when the chosen allocation throws, not when malloc itself runs out; cleared by
// failallocafter and read by stopfailing.
bool failed = false;

void* allocate(std::size_t size, std::size_t alignment)
{
    // After failallocafter(2), countdown goes 2, 1, 0, so the third allocation throws here.
    // Resetting to -1 first makes exactly one allocation fail.
    if (countdown == 0) {
        countdown = -1;
        failed = true;
        throw std::bad_alloc();
    }
    if (countdown > 0)
        --countdown;
    // malloc(0) may return nullptr, which would be taken for a failure below.
    if (size == 0)
        size = 1;
    void* memory = nullptr;
    // The plain forms pass alignment 0, so they always take malloc.
    if (alignment <= alignof(std::max_align_t))
        memory = std::malloc(size);
    else
        memory = std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
    if (memory == nullptr)
        throw std::bad_alloc();
    return memory;
}

}  // namespace

void failallocafter(std::size_t count)
{
    failed = false;
    countdown = static_cast<long>(count);
}

bool stopfailing()
{
    // failed is left as it is, so a later call still reports the same result.
    countdown = -1;
    return failed;
}

// clang-format off
void* operator new(std::size_t size) { return allocate(size, 0); }
void* operator new[](std::size_t size) { return allocate(size, 0); }
void* operator new(std::size_t size, std::align_val_t a) { return allocate(size, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return allocate(size, static_cast<std::size_t>(a)); }
// clang-format on

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    // The chosen failure still sets failed; only the exception becomes nullptr.
    try {
        return allocate(size, 0);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return allocate(size, 0);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// clang-format off
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
// free also releases what aligned_alloc returned.
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
// clang-format on
