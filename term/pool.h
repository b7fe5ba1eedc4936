// Fixed-size record pool: records come from one reserved stretch of address space, made
// usable block by block, and go back to the pool's free bits. Building and releasing big trees
// neither calls the allocator per record nor hands pages back to the system between steps.
//
// The stretch is reserved once, without memory behind it, and blocks are made usable at
// its end as they are needed, so every record of the pool has a number: its distance from
// the start. Records are reached by number as well as by address (termrec's links are
// numbers), and number 0 is never handed out, so that it can stand for nil. The usable
// part is asked to be backed by transparent huge pages: a fresh process that builds a
// large tree then takes one page fault per two megabytes instead of one per four kilobytes.
//
// A free record is handed out lowest address first, not last released first. A tree is
// built in print order, so its records then lie in rising addresses, mostly next to each
// other, however many trees were built and released before: a walk reads memory forwards
// instead of jumping about, which is what a list of records in release order would make it
// do after a while.
//
// A pool may keep a side record beside each record (Side, when not empty): it is
// value-initialised whenever the record is handed out, and sideof finds it from the record.
//
// WebAssembly has no address space to reserve: every byte below the top of its memory is
// real, zeroed memory. There the blocks come from the allocator one at a time, wherever it
// puts them, and a record's number is its distance from a fixed address below all of them
// (wordbytes, where no block can lie), so that numbers still turn into addresses by one
// multiplication. Between the blocks lie numbers of no record: their free bits stay clear,
// as if taken, and the walk over the records in use goes block by block.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>
#include <version>

#include "term/check.h"

// A pool holds std::vectors, so a pool can be constant-initialised (constinit) only where
// std::vector is constexpr, as C++20 has it. The libc++ of Debian's em++ (Emscripten 3.1.6)
// is older and lacks that; the page's pools are then initialised with the other globals,
// which costs nothing there: the page reaches them only through its calls, long after start.
#if defined(__cpp_lib_constexpr_vector) && __cpp_lib_constexpr_vector >= 201907L
#define BETA_POOLCONSTINIT constinit
#else
#define BETA_POOLCONSTINIT
#endif

// The side record of a pool that keeps none.
struct nosiderec {};

// Address space without memory behind it, made usable from its start as asked; the
// usable part is advised for huge pages. Fails with std::bad_alloc when no more is left.
class reservationrec {
public:
    constexpr reservationrec() = default;
    reservationrec(const reservationrec&) = delete;
    reservationrec& operator=(const reservationrec&) = delete;
    ~reservationrec();

    // Reserves room for at most bytes (rounded up), or less where the system refuses that
    // much; nothing is usable yet.
    void reserve(std::size_t bytes);
    // Makes the first bytes usable (the reservation must hold them).
    void commit(std::size_t bytes);
    // Gives the memory of the usable part from byte from on (rounded up to a page) back to
    // the system. It stays usable: a page touched again comes back filled with zeros.
    void decommit(std::size_t from);

    unsigned char* start() const { return start_; }
    std::size_t reserved() const { return reserved_; }
    std::size_t committed() const { return committed_; }

private:
    unsigned char* start_ = nullptr;
    std::size_t reserved_ = 0;
    std::size_t committed_ = 0;
};

#ifdef __EMSCRIPTEN__
// The blocks of a pool in WebAssembly, in address order: where each one's free bits start
// and the memory it lies in, which goes back to the allocator with the list.
struct blocklistrec {
    struct blockrec {
        std::size_t firstword;  // the number of its first record, over 64
        void* memory;
    };
    std::vector<blockrec> blocks;

    blocklistrec() = default;
    blocklistrec(const blocklistrec&) = delete;
    blocklistrec& operator=(const blocklistrec&) = delete;
    ~blocklistrec()
    {
        for (const blockrec& block : blocks)
            std::free(block.memory);
    }
};
#endif

template <class T, class Side = nosiderec>
class poolrec {
    static constexpr bool hasside = !std::is_empty_v<Side>;

    struct sidestoragerec {
        alignas(Side) unsigned char bytes[sizeof(Side)];
    };

    // A record with its side record right behind it, so that the two share cache lines.
    // Both are raw storage until handed out: a block's pages are not touched before its
    // records are used.
    struct slotrec {
        alignas(T) unsigned char bytes[sizeof(T)];
        [[no_unique_address]] std::conditional_t<hasside, sidestoragerec, nosiderec> side;
    };

public:
    // Each record and its side record take this many bytes.
    static constexpr std::size_t slotbytes = sizeof(slotrec);

    // A pool that holds at most most records (less where the system gives less room).
    constexpr explicit poolrec(std::size_t most = std::size_t{1} << 24) : most_(most) {}
    poolrec(const poolrec&) = delete;
    poolrec& operator=(const poolrec&) = delete;

    template <class... Args>
    T* make(Args&&... args)
    {
        slotrec* slot = takeslot();
        if constexpr (hasside)
            ::new (static_cast<void*>(slot->side.bytes)) Side{};
        return ::new (static_cast<void*>(slot->bytes)) T(std::forward<Args>(args)...);
    }

    // make with the side record given rather than cleared.
    T* makewithside(const Side& side)
    {
        slotrec* slot = takeslot();
        ::new (static_cast<void*>(slot->side.bytes)) Side(side);
        return ::new (static_cast<void*>(slot->bytes)) T();
    }

    void release(T* record)
    {
        const std::size_t slot = numberof(record);
        const std::size_t word = slot / 64;
        const std::uint64_t was = words_[word];
        betacheck((was >> (slot & 63) & 1) == 0);  // not released twice
        record->~T();
        words_[word] = was | std::uint64_t{1} << (slot & 63);
        if (was == 0) [[unlikely]]
            markword(word);
        if (word < first_)
            first_ = word;
        --live;
    }

    // Makes the pool ready to hand out count more records without growing: make cannot
    // fail for them. Throws std::bad_alloc when there is no room; the pool then keeps the
    // blocks made so far, and every record stays where it is.
    void makeroom(std::size_t count)
    {
        if (count > most_)
            throw std::bad_alloc();  // more than the pool can ever hold
        while (made_ < held + live + count)
            grow();
    }

    std::size_t count() const { return live; }
    // Records that can be handed out without the pool growing, live ones included.
    std::size_t room() const { return made_; }

#ifdef __EMSCRIPTEN__
    // Gives the blocks whose records are all free back to the allocator, for when a large
    // tree has gone: WebAssembly's memory never shrinks, but the engine's other lists and
    // lines can have it. The numbers of their records become numbers of no record.
    void trim()
    {
        std::vector<blocklistrec::blockrec>& blocks = space.blocks;
        std::size_t kept = 0;
        for (const blocklistrec::blockrec& block : blocks) {
            const std::size_t end = block.firstword + blockrecords / 64;
            bool allfree = true;
            for (std::size_t w = block.firstword; w < end && allfree; ++w)
                allfree = words_[w] == ~std::uint64_t{0};
            if (!allfree) {
                blocks[kept++] = block;
                continue;
            }
            for (std::size_t w = block.firstword; w < end; ++w) {
                words_[w] = 0;
                unmarkword(w);
            }
            std::free(block.memory);
            made_ -= blockrecords;
        }
        blocks.resize(kept);
    }
#else
    // Gives the memory of the free records above the highest record in use back to the
    // system, for when a large tree has gone. They stay usable and keep their numbers: a
    // record is raw storage until handed out. Linear in the free records at the end.
    void trim()
    {
        // Word 0 holds record 0, never free, so some word has a record in use.
        std::size_t word = made_ / 64;
        while (word > 0 && words_[word - 1] == ~std::uint64_t{0})
            --word;
        if (word == 0)
            return;  // no room made yet
        const std::uint64_t used = ~words_[word - 1];
        const std::size_t highest = (word - 1) * 64 + 63 - std::countl_zero(used);
        space.decommit((highest + 1) * slotbytes);
    }
#endif

    // Calls visit with every record handed out and not yet released, lowest address first.
    template <class Visit>
    void foreachlive(Visit visit) const
    {
#ifdef __EMSCRIPTEN__
        for (const blocklistrec::blockrec& block : space.blocks)
            visitwords(block.firstword, block.firstword + blockrecords / 64, visit);
#else
        visitwords(0, made_ / 64, visit);
#endif
    }

    // The number of a record that this pool handed out (never 0), and the record of a number.
    std::uint32_t numberof(const T* record) const
    {
        return static_cast<std::uint32_t>(reinterpret_cast<const slotrec*>(record) - firstslot());
    }
    T* recordof(std::uint32_t number) const
    {
        return std::launder(reinterpret_cast<T*>(firstslot()[number].bytes));
    }
    // Where record number 0 would be (nil until the pool first makes room): record n lies
    // n records further, when the pool keeps no side records.
    T* base() const
    {
        return reinterpret_cast<T*>(firstslot());
    }

    // The side record of a record that this pool handed out.
    static Side& sideof(const T* record)
    {
        static_assert(hasside);
        slotrec* slot = reinterpret_cast<slotrec*>(const_cast<T*>(record));
        return *std::launder(reinterpret_cast<Side*>(slot->side.bytes));
    }

private:
    // Records per block: the free bits of a block fill whole words.
    static constexpr std::size_t blockrecords = std::size_t{1} << 15;
    // The records of one word of free bits.
    static constexpr std::size_t wordbytes = 64 * slotbytes;
#ifdef __EMSCRIPTEN__
    // Record 0 lies below every block.
    static constexpr std::size_t held = 0;

    // Where record 0 would be: a fixed address below the allocator's memory, which starts
    // after the program's data and stack. A block starts a whole number of words from it.
    static slotrec* firstslot()
    {
        return reinterpret_cast<slotrec*>(std::uintptr_t{wordbytes});
    }
#else
    // Record 0, kept back as nil.
    static constexpr std::size_t held = 1;

    slotrec* firstslot() const
    {
        return reinterpret_cast<slotrec*>(space.start());
    }
#endif

    // The first free record: in the first word of free bits that has one. Every word
    // before first_ is empty, so the lowest free record is at hand unless that word has
    // just been emptied; then the words with a free bit, marked a bit each (and those
    // marks in turn a bit per word of them), lead to it.
    slotrec* takeslot()
    {
        std::size_t word = first_;
        std::uint64_t bits = words_[word];
        if (bits == 0) [[unlikely]] {
            word = findword();
            bits = words_[word];
        }
        const std::uint64_t rest = bits & (bits - 1);
        words_[word] = rest;
        if (rest == 0) [[unlikely]]
            unmarkword(word);
        first_ = word;
        ++live;
        return &firstslot()[word * 64 + static_cast<std::size_t>(std::countr_zero(bits))];
    }

    // The first word with a free bit, the pool grown by a block when none has one.
    std::size_t findword()
    {
        for (;;) {
            for (std::size_t g = first_ / (std::size_t{64} * 64); g < groups.size(); ++g) {
                if (groups[g] == 0)
                    continue;
                const std::size_t m =
                    g * 64 + static_cast<std::size_t>(std::countr_zero(groups[g]));
                return m * 64 + static_cast<std::size_t>(std::countr_zero(marks[m]));
            }
            grow();
        }
    }

    void markword(std::size_t word)
    {
        const std::size_t m = word / 64;
        marks[m] |= std::uint64_t{1} << (word & 63);
        groups[m / 64] |= std::uint64_t{1} << (m & 63);
    }

    void unmarkword(std::size_t word)
    {
        const std::size_t m = word / 64;
        marks[m] &= ~(std::uint64_t{1} << (word & 63));
        if (marks[m] == 0)
            groups[m / 64] &= ~(std::uint64_t{1} << (m & 63));
    }

    // foreachlive over the words from up to to of the free bits.
    template <class Visit>
    void visitwords(std::size_t from, std::size_t to, Visit& visit) const
    {
        for (std::size_t word = from; word < to; ++word) {
            std::uint64_t taken = ~words_[word];
            if (word == 0)
                taken &= ~std::uint64_t{1};  // record 0, kept back as nil
            for (; taken != 0; taken &= taken - 1) {
                const std::size_t slot =
                    word * 64 + static_cast<std::size_t>(std::countr_zero(taken));
                visit(*recordof(static_cast<std::uint32_t>(slot)));
            }
        }
    }

    // Room in the lists for the free bits of words words.
    void roomforwords(std::size_t words)
    {
        const std::size_t marksafter = (words + 63) / 64;
        const std::size_t groupsafter = (marksafter + 63) / 64;
        if (freebits.capacity() < words)
            freebits.reserve(std::max(2 * freebits.capacity(), words));
        if (marks.capacity() < marksafter)
            marks.reserve(std::max(2 * marks.capacity(), marksafter));
        if (groups.capacity() < groupsafter)
            groups.reserve(std::max(2 * groups.capacity(), groupsafter));
    }

    // The lists grown to words words, the words from from on set free and marked.
    void freewords(std::size_t from, std::size_t words)
    {
        if (freebits.size() < words) {
            freebits.resize(words, 0);
            marks.resize((words + 63) / 64, 0);
            groups.resize((words + 4095) / 4096, 0);
        }
        words_ = freebits.data();
        for (std::size_t w = from; w < from + blockrecords / 64; ++w) {
            freebits[w] = ~std::uint64_t{0};
            markword(w);
        }
    }

#ifdef __EMSCRIPTEN__
    // One more block, from the allocator, its start a whole number of words from record 0.
    // The lists get their room first: an allocation that fails leaves the pool as it was.
    void grow()
    {
        if (made_ >= most_)
            throw std::bad_alloc();
        void* memory = std::malloc(blockrecords * slotbytes + wordbytes);
        if (memory == nullptr)
            throw std::bad_alloc();
        const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(memory);
        const std::size_t firstword = (address + wordbytes - 1) / wordbytes - 1;
        const std::size_t wordsafter = std::max(freebits.size(), firstword + blockrecords / 64);
        try {
            roomforwords(wordsafter);
            space.blocks.reserve(space.blocks.size() + 1);
        } catch (...) {
            std::free(memory);
            throw;
        }
        // The allocator may put a block below others: the blocks are kept in address order.
        std::vector<blocklistrec::blockrec>& blocks = space.blocks;
        const auto above = [](std::size_t word, const blocklistrec::blockrec& block) {
            return word < block.firstword;
        };
        blocks.insert(std::upper_bound(blocks.begin(), blocks.end(), firstword, above),
                      {firstword, memory});
        freewords(firstword, wordsafter);
        first_ = std::min(first_, firstword);
        made_ += blockrecords;
    }
#else
    // One more block at the end of the usable part; record 0 is kept back as nil. The lists
    // get their room first: an allocation that fails leaves the pool as it was.
    void grow()
    {
        if (space.start() == nullptr)
            space.reserve((most_ + blockrecords - 1) / blockrecords * blockrecords * slotbytes);
        const std::size_t end = (made_ + blockrecords) * slotbytes;
        if (end > space.reserved())
            throw std::bad_alloc();
        const std::size_t wordsafter = (made_ + blockrecords) / 64;
        roomforwords(wordsafter);
        space.commit(end);
        freewords(made_ / 64, wordsafter);
        if (made_ == 0)
            freebits[0] &= ~std::uint64_t{1};
        made_ += blockrecords;
    }
#endif

    // Where takeslot first looks: no words before a pool has room.
    static inline std::uint64_t nowords[1] = {0};

#ifdef __EMSCRIPTEN__
    blocklistrec space;
#else
    reservationrec space;
#endif
    std::size_t most_;
    std::vector<std::uint64_t> freebits;  // one bit per record of the usable part, set when free
    std::vector<std::uint64_t> marks;     // one bit per word of freebits that has a free bit
    std::vector<std::uint64_t> groups;    // one bit per word of marks that has a bit set
    std::uint64_t* words_ = nowords;      // freebits' words
    std::size_t first_ = 0;               // no word of freebits before this one has a free bit
    std::size_t made_ = 0;                // records of the usable part
    std::size_t live = 0;
};
