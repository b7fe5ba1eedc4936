// UTF-16 positions in a UTF-8 text, for views that count in UTF-16 units (Qt, JavaScript).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// Follows a UTF-8 text and the UTF-16 position of each of its bytes, going forward only:
// at() with positions in order costs one pass over the text in all.
template <typename unit>
class utf16counter {
public:
    explicit utf16counter(std::string_view utf8) : text(utf8) {}

    unit at(std::size_t byte)
    {
        byte = std::min(byte, text.size());
        // Eight bytes at a time while they are all ASCII, one unit each: most of a line.
        while (byte - done >= 8) {
            std::uint64_t eight;
            std::memcpy(&eight, text.data() + done, 8);
            if ((eight & 0x8080808080808080u) != 0)
                break;
            done += 8;
            units += 8;
        }
        for (; done < byte; ++done) {
            const auto c = static_cast<unsigned char>(text[done]);
            if ((c & 0xC0) != 0x80)
                units += c >= 0xF0 ? 2 : 1;  // four bytes give a surrogate pair
        }
        return units;
    }

private:
    std::string_view text;
    std::size_t done = 0;
    unit units = 0;
};
