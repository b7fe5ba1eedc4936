// Fixed-size record pool: records come from large blocks and go back to their block, so
// building and releasing big trees neither calls the allocator per record nor hands pages
// back to the system between steps.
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

template <class T, class Side = nosiderec>
class poolrec {
public:
    constexpr poolrec() = default;
    poolrec(const poolrec&) = delete;
    poolrec& operator=(const poolrec&) = delete;

    ~poolrec()
    {
        for (blockrec* block : blocks) {
            block->~blockrec();
            ::operator delete(block, std::align_val_t{blockbytes});
        }
    }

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
        blockrec* block = blockof(record);
        const std::size_t slot = slotof(block, record);
        const std::size_t bitword = slot / 64;
        block->freebits[bitword] |= std::uint64_t{1} << (slot & 63);
        if (bitword < block->freefrom)
            block->freefrom = bitword;
        if (block == current) {
            ++block->freecount;  // the usual case: the records in use lie low and close
        } else {
            if (block->freecount++ == 0)
                nonfull[block->index / 64] |= std::uint64_t{1} << (block->index & 63);
            if (current != nullptr && block->index < current->index)
                current = block;
        }
        --live;
    }

    std::size_t count() const { return live; }

    // The side record of a record that this pool handed out.
    static Side& sideof(const T* record)
    {
        static_assert(hasside);
        slotrec* slot = reinterpret_cast<slotrec*>(const_cast<T*>(record));
        return *std::launder(reinterpret_cast<Side*>(slot->side.bytes));
    }

private:


    // A block is aligned to its own size, so a record's block is its address with the low
    // bits cleared.
    static constexpr std::size_t blockbytes = std::size_t{1} << 18;
    static constexpr std::size_t headerbytes = 64;
    static constexpr bool hasside = !std::is_empty_v<Side>;

    struct sidestoragerec {
        alignas(Side) unsigned char bytes[sizeof(Side)];
    };

    // A record with its side record right behind it, so that the two share cache lines.
    // Both are raw storage until handed out: a new block is not written, and its pages are
    // not touched, before its records are used.
    struct slotrec {
        alignas(T) unsigned char bytes[sizeof(T)];
        [[no_unique_address]] std::conditional_t<hasside, sidestoragerec, nosiderec> side;
    };
    static constexpr std::size_t recordbytes = sizeof(slotrec);
    // As many records as fit with one free bit each, a whole number of bit words.
    static constexpr std::size_t records =
        ((blockbytes - headerbytes - alignof(slotrec)) * 8 / (8 * recordbytes + 1)) / 64 * 64;
    static constexpr std::size_t words = records / 64;

    struct blockrec {
        std::size_t index = 0;       // position in blocks
        std::size_t freecount = records;
        std::size_t freefrom = 0;    // no free bit in the words before this one
        std::uint64_t freebits[words];
        slotrec slots[records];
    };
    static_assert(records >= 64 && sizeof(blockrec) <= blockbytes);

    // The first free record of the first block that has one.
    slotrec* takeslot()
    {
        blockrec* block = current;
        if (block == nullptr)
            block = findcurrent();
        std::size_t bitword = block->freefrom;
        std::uint64_t bits = block->freebits[bitword];
        while (bits == 0)
            bits = block->freebits[++bitword];  // freecount > 0: a free bit lies ahead
        block->freefrom = bitword;
        block->freebits[bitword] = bits & (bits - 1);
        const std::size_t slot = bitword * 64 + static_cast<std::size_t>(std::countr_zero(bits));
        if (--block->freecount == 0) {
            nonfull[block->index / 64] &= ~(std::uint64_t{1} << (block->index & 63));
            current = nullptr;
        }
        ++live;
        return &block->slots[slot];
    }

    static blockrec* blockof(const T* record)
    {
        return reinterpret_cast<blockrec*>(reinterpret_cast<std::uintptr_t>(record) &
                                           ~std::uintptr_t{blockbytes - 1});
    }

    static std::size_t slotof(const blockrec* block, const T* record)
    {
        return static_cast<std::size_t>(reinterpret_cast<const slotrec*>(record) - block->slots);
    }

    // The first block with a free record, made when there is none; it becomes current.
    blockrec* findcurrent()
    {
        std::size_t word = 0;
        while (word < nonfull.size() && nonfull[word] == 0)
            ++word;
        if (word == nonfull.size()) {
            grow();
            word = blocks.back()->index / 64;
        }
        current = blocks[word * 64 + static_cast<std::size_t>(std::countr_zero(nonfull[word]))];
        return current;
    }

    // The lists get their room first: an allocation that fails leaves the pool as it was.
    void grow()
    {
        if (blocks.size() == blocks.capacity())
            blocks.reserve(2 * blocks.size() + 16);
        if (nonfull.size() == nonfull.capacity())
            nonfull.reserve(2 * nonfull.size() + 4);
        void* memory = ::operator new(blockbytes, std::align_val_t{blockbytes});
        blockrec* block = ::new (memory) blockrec;
        block->index = blocks.size();
        for (std::uint64_t& bits : block->freebits)
            bits = ~std::uint64_t{0};
        blocks.push_back(block);
        if (block->index / 64 == nonfull.size())
            nonfull.push_back(0);
        nonfull[block->index / 64] |= std::uint64_t{1} << (block->index & 63);
    }

    std::vector<blockrec*> blocks;
    std::vector<std::uint64_t> nonfull;  // one bit per block that has a free record
    blockrec* current = nullptr;         // the first block with a free record; nil: to be found
    std::size_t live = 0;
};
