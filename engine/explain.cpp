/*
 * Fills a stepexplainrec and a recognitionrec for the step display. explainredex records the
 * redex's bound name and prints its argument: the text is cut at argumentshown characters, but the
 * length counts the whole. It also clears occurrences and renamings, which explainstep then fills
 * from a step's notes. recognizeterm checks a term for numeral, truth and falsity shapes, and for
 * alpha-equality with palette and definition entries.
 */
#include "engine/explain.h"

#include <string_view>

#include "engine/alphaequal.h"
#include "term/notation.h"
#include "term/termwalk.h"

namespace {

// Appends piece to shown as far as shown stays within argumentshown characters.
void keep(std::string& shown, std::string_view piece)
{
    // Once shown holds argumentshown characters, pieces are dropped, and a piece that crosses the
    // limit is cut: with a limit of 10, shown at 8 and piece "abc", only "ab" is kept.
    if (shown.size() < argumentshown)
        shown.append(piece.substr(0, argumentshown - shown.size()));
}

// The number of applications (f)... down the spine of a numeral's body named f, and
// whether the spine ends in the variable named x; false when it is no numeral's body.
bool numeralspine(const termrec* body, const namefield& f, const namefield& x, std::size_t& count)
{
    std::size_t n = 0;
    const termrec* node = body;
    // Walks the right spine, where each application must have the variable f on its left: f (f x)
    // ends at x with a count of 2.
    while (node->isapp) {
        if (!node->first->isvar || node->first->name != f)
            return false;
        node = node->second;
        ++n;
    }
    if (!node->isvar || node->name != x)
        return false;
    // count is left untouched whenever the body is not a numeral's.
    count = n;
    return true;
}

}  // namespace

void explainredex(const termrec* redex, stepexplainrec& explained)
{
    explained.bound = redex->first->name.str();
    explained.argument.clear();
    explained.argumentlength = 0;
    explained.occurrences = 0;
    explained.renamings.clear();
    std::string& shown = explained.argument;
    std::size_t& length = explained.argumentlength;
    const std::string_view lambda(&lambdabyte, 1);
    walkterm(
        static_cast<const termrec*>(redex->second),
        [&](const termrec* node) {
            if (node->isvar) {
                keep(shown, node->name);
                length += node->name.size();
            } else if (node->isabs) {
                keep(shown, lambda);
                keep(shown, node->name);
                keep(shown, ".");
                length += node->name.size() + 2;
            } else {
                keep(shown, "(");
                // An application is counted as both its parentheses here, while shown gets its ")"
                // from the after-children callback. So length stays the full printed length even
                // after shown is cut.
                length += 2;  // with its ")"
            }
            return walkstep::down;
        },
        [&](const termrec*) { keep(shown, ")"); }, walkdetail::nothing{});
}

void explainstep(const stepnotesrec& notes, std::size_t occurrences, stepexplainrec& explained)
{
    explained.occurrences = occurrences;
    explained.renamings.clear();
    // Stops at the shorter of the two lists, so an unpaired entry is skipped.
    for (std::size_t i = 0; i < notes.renamed.size() && i < notes.renamedfrom.size(); ++i) {
        const std::string& from = notes.renamedfrom[i].str();
        explained.renamings.push_back({from, notes.renamed[i]->name.str(), from});
    }
}

void recognizeterm(const termrec* term, std::span<const namedtermrec> palette,
                   std::span<const namedtermrec> definitions, recognitionrec& found)
{
    found = recognitionrec();
    // Only terms of the shape λa.λb.body can be numerals, truth or falsity.
    if (term->isabs && term->first->isabs) {
        const namefield& a = term->name;
        const namefield& b = term->first->name;
        const termrec* body = term->first->first;
        std::size_t count = 0;
        // With a = b the inner abstraction binds every variable: only 0 is a numeral then.
        if (numeralspine(body, a, b, count) && (a != b || count == 0)) {
            found.numeral = true;
            found.number = count;
        }
        // λa.λa.a counts as falsity and as numeral 0; truth needs a ≠ b, since with a = b the
        // body's variable is the inner binder's.
        if (body->isvar && body->name == b)
            found.falsity = true;
        else if (body->isvar && body->name == a && a != b)
            found.truth = true;
    }
    // Every matching name is collected, so one term may match several entries.
    for (const namedtermrec& entry : palette)
        if (entry.term != nullptr && alphaequal(term, entry.term))
            found.palette.push_back(entry.name);
    for (const namedtermrec& definition : definitions)
        if (definition.term != nullptr && alphaequal(term, definition.term))
            found.defined.push_back(definition.name);
}
