/*
 * Builds the UTF-8 sentences that explain a beta step, list the names a normal form is known by,
 * and say where reading a term stopped. Each joins fixed phrases from words with the term's own
 * names and counts.
 */
#include "faces/words.h"

#include <string>

#include "term/codepage.h"

namespace {

// The name of an abstraction as the notation writes its head: λ and the name.
void appendhead(std::string& out, std::string_view name)
{
    out += lambdautf8;
    appendutf8(name, out);
}

// Looks a button up in words.palette, whose rows pair a button with its shown name. A button
// without a row is shown under its own name.
std::string_view palettename(std::string_view button)
{
    for (const auto& entry : words.palette)
        if (entry[0] == button)
            return entry[1];
    return button;
}

}  // namespace

std::string explainwords(const stepexplainrec& explained)
{
    std::string out;
    appendhead(out, explained.bound);
    out += words.appliedto;
    appendutf8(explained.argument, out);
    // The argument was cut short when its full length exceeds the text kept, and the full length
    // then follows in brackets.
    if (explained.argumentlength > explained.argument.size()) {
        out += words.cut;
        out += " (";
        out += std::to_string(explained.argumentlength);
        out += words.characters;
        out += ')';
    }
    out += ": ";
    // One occurrence takes the singular phrase. With zero occurrences the sentence adds that the
    // argument is dropped.
    if (explained.occurrences == 1) {
        out += words.occurrence;
    } else {
        out += std::to_string(explained.occurrences);
        out += words.occurrences;
        if (explained.occurrences == 0)
            out += words.dropped;
    }
    // Each renaming of the step follows after a semicolon, with the free name that the words give
    // as its cause.
    for (const renamingrec& r : explained.renamings) {
        out += ';';
        out += ' ';
        appendhead(out, r.from);
        out += words.renamed;
        appendhead(out, r.to);
        out += words.because;
        appendutf8(r.freename, out);
        out += words.isfree;
    }
    return out;
}

std::string recognitionwords(const recognitionrec& found)
{
    if (!found.any())
        return {};
    std::string out(words.knownas);
    bool first = true;
    // add puts the also phrase before every piece but the first, so the pieces form one list after
    // knownas.
    auto add = [&](std::string_view piece, std::string_view more = {}) {
        if (!first)
            out += words.also;
        first = false;
        out += piece;
        out += more;
    };
    if (found.numeral)
        add(words.numeral, std::to_string(found.number));
    if (found.truth)
        add(words.truth);
    if (found.falsity)
        add(words.falsity);
    for (const std::string_view button : found.palette)
        add(palettename(button));
    for (const std::string& name : found.defined)
        add(words.definition, name);  // UTF-8 as the user wrote it
    return out;
}

std::string readstopwords(const readstoprec& stop)
{
    std::string out(words.stopped);
    out += std::to_string(stop.column);
    out += words.expected;
    // The number of the expected kind indexes words.expect.
    out += words.expect[static_cast<int>(stop.expected)];
    return out;
}
