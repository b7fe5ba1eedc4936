// Fixed-size record pool: records come from one reserved stretch of address space, made
// usable block by block, and go back to their block. Building and releasing big trees
// neither calls the allocator per record nor hands pages back to the system between steps.
//
// The stretch is reserved once, without memory behind it, and blocks are made usable at
// its end as they are needed, so every record of the pool has a number: its distance from
// the start. Records are reached by number as well as by address (termrec's links are
// numbers), and number 0 is never handed out, so that it can stand for nil. The usable
// part is asked to be backed by transparent huge pages: a fresh process that builds a
// large tree then takes one page fault per two megabytes instead of one per four kilobytes.
//
// A free record is handed out lowest address first (within a block; blocks in the order
// they were made), not last released first. A tree is built in print order, so its
// records then lie in rising addresses, mostly next to each other, however many trees were
// built and released before: a walk reads memory forwards instead of jumping about, which
// is what a list of records in release order would make it do after a while.
//
// A pool may keep a side record beside each record (Side, when not empty): it is
// value-initialised whenever the record is handed out, and sideof finds it from the record.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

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

    unsigned char* start() const { return start_; }
    std::size_t reserved() const { return reserved_; }
    std::size_t committed() const { return committed_; }

private:
    unsigned char* start_ = nullptr;
    std::size_t reserved_ = 0;
    std::size_t committed_ = 0;
};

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
        record->~T();
        const std::size_t slot = numberof(record);
        blockrec& block = blocks[slot / blockrecords];
        const std::size_t bitword = slot / 64;
        freebits[bitword] |= std::uint64_t{1} << (slot & 63);
        if (bitword < block.freefrom)
            block.freefrom = bitword;
        const std::size_t index = slot / blockrecords;
        if (index == current) {
            ++block.freecount;  // the usual case: the records in use lie low and close
        } else {
            if (block.freecount++ == 0)
                nonfull[index / 64] |= std::uint64_t{1} << (index & 63);
            if (current != none && index < current)
                current = index;
        }
        --live;
    }

    std::size_t count() const { return live; }

    // The number of a record that this pool handed out (never 0), and the record of a number.
    std::uint32_t numberof(const T* record) const
    {
        return static_cast<std::uint32_t>(reinterpret_cast<const slotrec*>(record) - slots());
    }
    T* recordof(std::uint32_t number) const
    {
        return std::launder(reinterpret_cast<T*>(slots()[number].bytes));
    }
    // Where record number 0 would be (nil until the pool first makes room): record n lies
    // n records further, when the pool keeps no side records.
    T* base() const { return reinterpret_cast<T*>(space.start()); }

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
    static constexpr std::size_t blockwords = blockrecords / 64;
    static constexpr std::size_t none = ~std::size_t{0};

    struct blockrec {
        std::size_t freecount = blockrecords;
        std::size_t freefrom = 0;  // no free bit in the words before this one
    };

    slotrec* slots() const { return reinterpret_cast<slotrec*>(space.start()); }

    // The first free record of the first block that has one.
    slotrec* takeslot()
    {
        std::size_t index = current;
        if (index == none)
            index = findcurrent();
        blockrec& block = blocks[index];
        std::size_t bitword = block.freefrom;
        std::uint64_t bits = freebits[bitword];
        while (bits == 0)
            bits = freebits[++bitword];  // freecount > 0: a free bit lies ahead
        block.freefrom = bitword;
        freebits[bitword] = bits & (bits - 1);
        const std::size_t slot = bitword * 64 + static_cast<std::size_t>(std::countr_zero(bits));
        if (--block.freecount == 0) {
            nonfull[index / 64] &= ~(std::uint64_t{1} << (index & 63));
            current = none;
        }
        ++live;
        return &slots()[slot];
    }

    // The first block with a free record, made when there is none; it becomes current.
    std::size_t findcurrent()
    {
        std::size_t word = 0;
        while (word < nonfull.size() && nonfull[word] == 0)
            ++word;
        if (word == nonfull.size()) {
            grow();
            word = (blocks.size() - 1) / 64;
        }
        current = word * 64 + static_cast<std::size_t>(std::countr_zero(nonfull[word]));
        return current;
    }

    // One more block at the end of the usable part; record 0 is kept back as nil. The lists
    // get their room first: an allocation that fails leaves the pool as it was.
    void grow()
    {
        if (space.start() == nullptr)
            space.reserve((most_ + blockrecords - 1) / blockrecords * blockrecords * slotbytes);
        const std::size_t index = blocks.size();
        const std::size_t end = (index + 1) * blockrecords * slotbytes;
        if (end > space.reserved())
            throw std::bad_alloc();
        if (blocks.size() == blocks.capacity())
            blocks.reserve(2 * blocks.size() + 16);
        if (nonfull.size() == nonfull.capacity())
            nonfull.reserve(2 * nonfull.size() + 4);
        if (freebits.capacity() < freebits.size() + blockwords)
            freebits.reserve(2 * freebits.size() + blockwords);
        space.commit(end);
        blocks.push_back(blockrec{});
        freebits.resize(freebits.size() + blockwords, ~std::uint64_t{0});
        if (index == 0) {
            freebits[0] &= ~std::uint64_t{1};
            --blocks[0].freecount;
        }
        if (index / 64 == nonfull.size())
            nonfull.push_back(0);
        nonfull[index / 64] |= std::uint64_t{1} << (index & 63);
    }

    reservationrec space;
    std::size_t most_;
    std::vector<blockrec> blocks;
    std::vector<std::uint64_t> freebits;  // one bit per record of the usable part, set when free
    std::vector<std::uint64_t> nonfull;   // one bit per block that has a free record
    std::size_t current = none;           // the first block with a free record; none: to be found
    std::size_t live = 0;
};
