#include "ui/markformats.h"

#include <QColor>

#include <algorithm>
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

enum : int { stepmark, abstractionmark, argumentmark, markkinds };

struct edgerec {
    std::size_t at;
    int mark;
    int change;  // +1 where a range begins, -1 where one ends
};

// Follows a UTF-8 text and the UTF-16 position of each of its bytes, going forward only.
class utf16counter {
public:
    explicit utf16counter(std::string_view utf8) : text(utf8) {}

    qsizetype at(std::size_t byte)
    {
        byte = std::min(byte, text.size());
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

// One sweep over the ranges' edges: between two edges the marks that cover the characters
// stay the same, and so do their bits.
std::vector<markrangerec> markranges(const linemarksrec& marks, std::string_view utf8, bool redex)
{
    std::vector<edgerec> edges;
    auto add = [&](rangerec r, int mark) {
        if (r.begin < r.end) {
            edges.push_back({r.begin, mark, +1});
            edges.push_back({r.end, mark, -1});
        }
    };
    for (const rangerec& r : marks.copies)
        add(r, stepmark);
    for (const rangerec& r : marks.renamed)
        add(r, stepmark);
    if (redex && marks.hasredex) {
        add({marks.head.begin, marks.body.end}, abstractionmark);
        add(marks.argument, argumentmark);
    }
    std::sort(edges.begin(), edges.end(), [](const edgerec& a, const edgerec& b) { return a.at < b.at; });

    std::vector<markrangerec> ranges;
    utf16counter position(utf8);
    int counts[markkinds] = {};
    for (std::size_t i = 0; i < edges.size();) {
        const std::size_t at = edges[i].at;
        for (; i < edges.size() && edges[i].at == at; ++i)
            counts[edges[i].mark] += edges[i].change;
        if (i == edges.size())
            break;
        unsigned looks = 0;
        for (int m = 0; m < markkinds; ++m)
            if (counts[m] > 0)
                looks |= 1u << m;
        if (looks != 0) {
            const qsizetype from = position.at(at);
            ranges.push_back({from, position.at(edges[i].at), looks});
        }
    }
    return ranges;
}
