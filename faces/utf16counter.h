// UTF-16 positions in a UTF-8 text, for views that count in UTF-16 units (Qt, JavaScript).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// Follows a UTF-8 text and the UTF-16 position of each of its bytes, going forward only:
// at() with positions in order costs one pass over the text in all. Each byte that begins
// a character is one unit, a first byte of four one more (a surrogate pair); runs of ASCII
// are counted whole, so that many close positions in a line of ASCII cost little each.
template <typename unit>
class utf16counter {
public:
    explicit utf16counter(std::string_view utf8) : text(utf8) {}

    unit at(std::size_t byte)
    {
        byte = std::min(byte, text.size());
        while (done < byte) {
            if (!wideknown || wide < done)
                findwide();
            if (byte <= wide) {
                units += static_cast<unit>(byte - done);
                done = byte;
                break;
            }
            const auto c = static_cast<unsigned char>(text[wide]);
            units += static_cast<unit>(wide - done) + static_cast<unit>((c & 0xC0) != 0x80) +
                     static_cast<unit>(c >= 0xF0);
            done = wide + 1;
        }
        return units;
    }

private:
    // wide := the first byte from done on that is not ASCII, or the text's end; eight bytes
    // at a time while they are all ASCII.
    void findwide()
    {
        std::size_t at = done;
        while (text.size() - at >= 8) {
            std::uint64_t eight;
            std::memcpy(&eight, text.data() + at, 8);
            if ((eight & 0x8080808080808080u) != 0)
                break;
            at += 8;
        }
        while (at < text.size() && static_cast<unsigned char>(text[at]) < 0x80)
            ++at;
        wide = at;
        wideknown = true;
    }

    std::string_view text;
    std::size_t done = 0;
    unit units = 0;
    std::size_t wide = 0;  // when wideknown: the first byte from done on that is not ASCII
    bool wideknown = false;
};
