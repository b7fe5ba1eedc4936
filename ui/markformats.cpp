#include "ui/markformats.h"

#include <QColor>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

QTextCharFormat abstractionformat()
{
    QTextCharFormat format;
    format.setForeground(QColor(0x14, 0x44, 0xA8));
    format.setFontUnderline(true);
    format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    return format;
}

QTextCharFormat argumentformat()
{
    QTextCharFormat format;
    format.setForeground(QColor(0xA8, 0x20, 0x10));
    format.setFontUnderline(true);
    format.setUnderlineStyle(QTextCharFormat::DashUnderline);
    return format;
}

QTextCharFormat stepformat()
{
    QTextCharFormat format;
    format.setBackground(QColor(0xFF, 0xE2, 0x7A));
    return format;
}

std::vector<QTextCharFormat> marklooks()
{
    return {stepformat(), abstractionformat(), argumentformat()};
}

namespace {

// Follows a UTF-8 text and the UTF-16 position of each of its bytes, going forward only.
class utf16counter {
public:
    explicit utf16counter(std::string_view utf8) : text(utf8) {}

    qsizetype at(std::size_t byte)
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
    qsizetype units = 0;
};

}  // namespace

// The step's ranges (copies and renamed heads) are each in order and none overlaps another,
// so the two lists are merged as they are read. Linear in the number of ranges, with no
// sorting and no list besides the one made.
std::vector<markrangerec> markranges(const linemarksrec& marks, std::string_view utf8)
{
    const std::vector<rangerec>& copies = marks.copies;
    const std::vector<rangerec>& renamed = marks.renamed;
    std::vector<markrangerec> ranges;
    ranges.reserve(copies.size() + renamed.size());
    utf16counter position(utf8);
    std::size_t c = 0, r = 0;
    while (c < copies.size() || r < renamed.size()) {
        const bool copy =
            r == renamed.size() || (c < copies.size() && copies[c].begin < renamed[r].begin);
        const rangerec range = copy ? copies[c++] : renamed[r++];
        const qsizetype from = position.at(range.begin);
        ranges.push_back({from, position.at(range.end), steplook});
    }
    return ranges;
}

std::vector<markrangerec> redexranges(const linemarksrec& marks, std::string_view utf8)
{
    if (!marks.hasredex)
        return {};
    utf16counter position(utf8);
    const qsizetype head = position.at(marks.head.begin);
    const qsizetype bodyend = position.at(marks.body.end);
    const qsizetype argument = position.at(marks.argument.begin);
    return {{head, bodyend, abstractionlook},
            {argument, position.at(marks.argument.end), argumentlook}};
}
