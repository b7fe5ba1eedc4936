#include "ui/markformats.h"

#include <QColor>

#include <cstdint>
#include <iterator>
#include <vector>

#include "faces/utf16counter.h"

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

// The step's ranges (copies and renamed heads) are each in order and none overlaps another,
// so the two lists are merged as they are read. Linear in the number of ranges, with no
// sorting and no list besides the one made.
std::vector<markrangerec> markranges(const linemarksrec& marks, std::string_view utf8)
{
    const std::vector<rangerec>& copies = marks.copies;
    const std::vector<rangerec>& renamed = marks.renamed;
    std::vector<markrangerec> ranges;
    ranges.reserve(copies.size() + renamed.size());
    utf16counter<qsizetype> position(utf8);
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
    utf16counter<qsizetype> position(utf8);
    const qsizetype head = position.at(marks.head.begin);
    const qsizetype bodyend = position.at(marks.body.end);
    const qsizetype argument = position.at(marks.argument.begin);
    return {{head, bodyend, abstractionlook},
            {argument, position.at(marks.argument.end), argumentlook}};
}
