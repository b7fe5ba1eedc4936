// Fixed-size record pool: records come from large blocks and go back to a free list, so
// building and releasing big trees neither calls the allocator per record nor hands pages
// back to the system between steps.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

template <class T, std::size_t blockrecords = 4096>
class poolrec {
public:
    template <class... Args>
    T* make(Args&&... args)
    {
        if (freelist == nullptr)
            grow();
        slotrec* slot = freelist;
        freelist = slot->next;
        ++live;
        return ::new (static_cast<void*>(slot->bytes)) T(std::forward<Args>(args)...);
    }

    void release(T* record)
    {
        record->~T();
        slotrec* slot = reinterpret_cast<slotrec*>(record);
        slot->next = freelist;
        freelist = slot;
        --live;
    }

    std::size_t count() const { return live; }

private:
    union slotrec {
        slotrec* next;
        alignas(T) unsigned char bytes[sizeof(T)];
    };

    void grow()
    {
        blocks.push_back(std::make_unique<slotrec[]>(blockrecords));
        slotrec* block = blocks.back().get();
        for (std::size_t i = blockrecords; i-- > 0;) {
            block[i].next = freelist;
            freelist = &block[i];
        }
    }

    std::vector<std::unique_ptr<slotrec[]>> blocks;
    slotrec* freelist = nullptr;
    std::size_t live = 0;
};
