/*
 * Decides whether to colour, and wraps the marked byte ranges of a term line in SGR codes.
 * appendcolored turns each range into an opening and a closing edge and sorts the edges by
 * position. At each position it copies the plain bytes before it, updates a count per mark kind,
 * and writes the whole attribute set afresh through appendsgr.
 */
#include "cli/color.h"

#include <algorithm>
#include <vector>

namespace {

enum : unsigned { abstractionmark = 1, argumentmark = 2, stepmark = 4 };

// A range's start or end, in bytes of the line.
struct edgerec {
    std::size_t at;
    unsigned mark;
    bool opens;
};

// The SGR code that sets exactly the attributes of the marks in counts.
void appendsgr(const int counts[3], std::string& out)
{
    // The leading 0 resets first, which clears attributes dropped since the last code: abstraction
    // with argument gives ESC[0;4;34;1;31m.
    out += "\x1B[0";
    const std::string_view codes[3] = {abstractionsgr, argumentsgr, stepsgr};
    for (int i = 0; i < 3; ++i) {
        if (counts[i] > 0) {
            out += ';';
            out += codes[i];
        }
    }
    out += 'm';
}

}  // namespace

bool usecolor(colorwhen when, bool terminal, const char* nocolor, const char* term)
{
    switch (when) {
    case colorwhen::always:
        return true;
    case colorwhen::never:
        return false;
    case colorwhen::automatic:
        break;
    }
    const bool colourterminal =
        term != nullptr && term[0] != '\0' && std::string_view(term) != "dumb";
    return terminal && colourterminal && (nocolor == nullptr || nocolor[0] == '\0');
}

void appendcolored(std::string_view line, const linemarksrec& marks, std::string& out)
{
    std::vector<edgerec> edges;
    auto add = [&](rangerec r, unsigned mark) {
        if (r.begin < r.end) {
            edges.push_back({r.begin, mark, true});
            edges.push_back({r.end, mark, false});
        }
    };
    if (marks.hasredex) {
        // The abstraction mark spans from the head's start to the body's end, covering the redex's
        // whole λ-part.
        add({marks.head.begin, marks.body.end}, abstractionmark);
        add(marks.argument, argumentmark);
    }
    for (const rangerec& r : marks.copies)
        add(r, stepmark);
    for (const rangerec& r : marks.renamed)
        add(r, stepmark);
    if (edges.empty()) {
        out += line;
        return;
    }
    std::sort(edges.begin(), edges.end(),
              [](const edgerec& a, const edgerec& b) { return a.at < b.at; });

    // Counts rather than flags, so overlapping copies of one kind keep their attribute until the
    // last of them closes.
    int counts[3] = {};
    bool attributes = false;  // some attribute is set
    std::size_t copied = 0;   // the line's bytes before this are in out
    // All edges at one position are applied before any code is written, so the order std::sort
    // leaves among them does not matter. For an argument [4,7) with a copy [5,6), the output is
    // bytes 0–3, the argument code, byte 4, argument plus reverse, byte 5, argument, byte 6, a
    // reset, then the rest.
    for (std::size_t next = 0; next < edges.size();) {
        // An edge past the line's end is clamped, so it only takes effect at the end.
        const std::size_t at = std::min(edges[next].at, line.size());
        out += line.substr(copied, at - copied);
        copied = at;
        for (; next < edges.size() && edges[next].at == at; ++next) {
            const int which = edges[next].mark == abstractionmark ? 0
                              : edges[next].mark == argumentmark  ? 1
                                                                  : 2;
            counts[which] += edges[next].opens ? 1 : -1;
        }
        attributes = counts[0] > 0 || counts[1] > 0 || counts[2] > 0;
        if (attributes)
            appendsgr(counts, out);
        else
            out += "\x1B[0m";
    }
    out += line.substr(copied);
    if (attributes)
        out += "\x1B[0m";
}
