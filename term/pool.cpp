#include "term/pool.h"
#include "term/scratch.h"

#include <cstdint>

#include <algorithm>

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Huge pages are this large; the usable part grows by whole ones, so that each can be one.
constexpr std::size_t hugepagebytes = std::size_t{1} << 21;

std::size_t roundup(std::size_t bytes, std::size_t unit)
{
    return (bytes + unit - 1) / unit * unit;
}

// size bytes (a whole number of huge pages) of fresh address space starting on a huge-page
// boundary: one huge page more is mapped, and what lies outside is given back.
void* mapaligned(std::size_t size, int protection, int flags)
{
    void* p =
        mmap(nullptr, size + hugepagebytes, protection, MAP_PRIVATE | MAP_ANONYMOUS | flags, -1, 0);
    if (p == MAP_FAILED)
        return nullptr;
    auto* mapped = static_cast<unsigned char*>(p);
    const auto address = reinterpret_cast<std::uintptr_t>(p);
    const std::size_t head = roundup(address, hugepagebytes) - address;
    if (head > 0)
        munmap(mapped, head);
    if (head < hugepagebytes)
        munmap(mapped + head + size, hugepagebytes - head);
    return mapped + head;
}

}  // namespace

reservationrec::~reservationrec()
{
    if (start_ != nullptr)
        munmap(start_, reserved_);
}

// The reservation starts on a huge-page boundary. Under a limit of the address space
// (ulimit -v) it takes at most an eighth of it, leaving the rest to everything else; where
// the system refuses so much, half as much is asked for, down to one huge page.
void reservationrec::reserve(std::size_t bytes)
{
    std::size_t want = roundup(bytes, hugepagebytes);
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        want > limit.rlim_cur / 8)
        want = std::max<std::size_t>(
            hugepagebytes,
            static_cast<std::size_t>(limit.rlim_cur / 8 / hugepagebytes * hugepagebytes));
    for (;;) {
        void* p = mapaligned(want, PROT_NONE, MAP_NORESERVE);
        if (p != nullptr) {
            start_ = static_cast<unsigned char*>(p);
            reserved_ = want;
            return;
        }
        if (want <= hugepagebytes)
            throw std::bad_alloc();
        want = roundup(want / 2, hugepagebytes);
    }
}

void reservationrec::commit(std::size_t bytes)
{
    if (bytes <= committed_)
        return;
    const std::size_t end =
        roundup(bytes, hugepagebytes) < reserved_ ? roundup(bytes, hugepagebytes) : reserved_;
    unsigned char* from = start_ + committed_;
    if (mprotect(from, end - committed_, PROT_READ | PROT_WRITE) != 0)
        throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    madvise(from, end - committed_, MADV_HUGEPAGE);  // only advice: no huge pages is no failure
#endif
    committed_ = end;
}

void reservationrec::decommit(std::size_t from)
{
    const std::size_t begin = roundup(from, static_cast<std::size_t>(sysconf(_SC_PAGESIZE)));
    if (begin < committed_)
        madvise(start_ + begin, committed_ - begin, MADV_DONTNEED);
}

#ifdef __EMSCRIPTEN__

// WebAssembly has no pages to map or advise: what mmap gives there is the allocator's memory,
// zeroed, and given back whole or not at all. Scratch vectors come from the allocator.
void* scratchallocate(std::size_t bytes)
{
    return ::operator new(bytes);
}

void scratchdeallocate(void* memory, std::size_t)
{
    ::operator delete(memory);
}

#else

// Below a huge page the allocator serves better: small scratch vectors come and go. A
// scratch vector is sized for the worst case and mostly filled far less: its first huge
// page stays in small pages, so that a little use costs little memory, and only what lies
// beyond is advised for huge pages.
void* scratchallocate(std::size_t bytes)
{
    if (bytes < hugepagebytes)
        return ::operator new(bytes);
    const std::size_t size = roundup(bytes, hugepagebytes);
    void* p = mapaligned(size, PROT_READ | PROT_WRITE, 0);
    if (p == nullptr)
        throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    if (size > hugepagebytes)
        madvise(static_cast<unsigned char*>(p) + hugepagebytes, size - hugepagebytes,
                MADV_HUGEPAGE);
#endif
    return p;
}

void scratchdeallocate(void* memory, std::size_t bytes)
{
    if (bytes < hugepagebytes)
        ::operator delete(memory);
    else
        munmap(memory, roundup(bytes, hugepagebytes));
}

#endif
