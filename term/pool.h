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
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "term/check.h"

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

    // Calls visit with every record handed out and not yet released, lowest address first.
    template <class Visit>
    void foreachlive(Visit visit) const
    {
        for (std::size_t word = 0; word < made_ / 64; ++word) {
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
    // Record 0, kept back as nil.
    static constexpr std::size_t held = 1;

    slotrec* firstslot() const { return reinterpret_cast<slotrec*>(space.start()); }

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
        const std::size_t marksafter = (wordsafter + 63) / 64;
        const std::size_t groupsafter = (marksafter + 63) / 64;
        if (freebits.capacity() < wordsafter)
            freebits.reserve(std::max(2 * freebits.capacity(), wordsafter));
        if (marks.capacity() < marksafter)
            marks.reserve(std::max(2 * marks.capacity(), marksafter));
        if (groups.capacity() < groupsafter)
            groups.reserve(std::max(2 * groups.capacity(), groupsafter));
        space.commit(end);
        const std::size_t from = freebits.size();
        freebits.resize(wordsafter, ~std::uint64_t{0});
        marks.resize(marksafter, 0);
        groups.resize(groupsafter, 0);
        words_ = freebits.data();
        if (made_ == 0)
            freebits[0] &= ~std::uint64_t{1};
        for (std::size_t w = from; w < wordsafter; ++w)
            markword(w);
        made_ += blockrecords;
    }

    // Where takeslot first looks: no words before a pool has room.
    static inline std::uint64_t nowords[1] = {0};

    reservationrec space;
    std::size_t most_;
    std::vector<std::uint64_t> freebits;  // one bit per record of the usable part, set when free
    std::vector<std::uint64_t> marks;     // one bit per word of freebits that has a free bit
    std::vector<std::uint64_t> groups;    // one bit per word of marks that has a bit set
    std::uint64_t* words_ = nowords;      // freebits' words
    std::size_t first_ = 0;               // no word of freebits before this one has a free bit
    std::size_t made_ = 0;                // records of the usable part
    std::size_t live = 0;
};
