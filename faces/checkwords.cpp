/*
 * Turns a verdict on a derivation line into its sentence and its key. One table gives each verdict
 * kind both. verdictwords copies the kind's sentence and replaces its marks with the verdict's
 * numbers, its variable as UTF-8 and, for a line that is no term, where reading stopped.
 * summarywords builds the closing line of a right derivation.
 */
#include "faces/checkwords.h"

#include <string>

#include "faces/words.h"
#include "term/codepage.h"

namespace {

// One row of the table: the verdict kind, the key that verdictkey gives for it, and the sentence
// with its marks still to fill in.
struct wordsrec {
    verdictkind kind;
    std::string_view key;
    std::string_view words;
};

// clang-format off
constexpr wordsrec table[] = {
    {verdictkind::ignored,      "ignored",      ""},
    {verdictkind::first,        "first",        "the term to reduce"},
    {verdictkind::step,         "step",         "the leftmost-outermost step of line {before}"},
    {verdictkind::normalform,   "normalform",   "NORMAL FORM: line {before} has no redex"},
    {verdictkind::noterm,       "noterm",       "isn't a lambda-term: {stop}"},
    {verdictkind::toolarge,     "toolarge",     "TERM TOO LARGE: more than 4,000,000 nodes"},
    {verdictkind::otherredex,   "otherredex",   "the step of another redex, at columns {from} to {to} of line {before}, not of the leftmost-outermost one"},
    {verdictkind::severalsteps, "severalsteps", "{steps} steps at once from line {before}"},
    {verdictkind::nostep,       "nostep",       "no step at all: the term of line {before} again"},
    {verdictkind::capture,      "capture",      "a capture: the free variable {variable} of the argument is bound after the step"},
    {verdictkind::unreachable,  "unreachable",  "not reachable from line {before}: neither 1 to {steps} leftmost-outermost steps, nor the step of another redex"},
    {verdictkind::pastnormal,   "pastnormal",   "a step after line {before}, which has no redex"},
    {verdictkind::earlynormal,  "earlynormal",  "NORMAL FORM claimed, but line {before} still has a redex"},
};

// clang-format on

const wordsrec& entry(verdictkind kind)
{
    // A linear search over the rows. A kind with no row falls back to the first row, ignored,
    // which gives no words.
    for (const wordsrec& e : table)
        if (e.kind == kind)
            return e;
    return table[0];
}

// Replaces every {name} of text by value.
void fill(std::string& text, std::string_view name, std::string_view value)
{
    // The mark is the name in braces: the name before gives {before}.
    std::string mark(1, '{');
    mark += name;
    mark += '}';
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at)) {
        text.replace(at, mark.size(), value);
        at += value.size();
    }
}

}  // namespace

std::string verdictwords(const verdictrec& verdict)
{
    // Every field is filled whatever the kind. A mark that the sentence lacks is simply not found,
    // so each sentence takes only its own values.
    std::string text(entry(verdict.kind).words);
    fill(text, "before", std::to_string(verdict.before));
    fill(text, "from", std::to_string(verdict.from));
    fill(text, "to", std::to_string(verdict.to));
    fill(text, "steps", std::to_string(verdict.steps));
    fill(text, "variable", cp1253toutf8(verdict.variable));
    // Only a noterm verdict has a stop. When the line held a byte outside the code page, the words
    // give only the column and say so, instead of what readstopwords says was expected.
    if (verdict.kind == verdictkind::noterm)
        fill(text, "stop",
             verdict.outsidecodepage
                 ? std::string(words.stopped) + std::to_string(verdict.stop.column) + ": " +
                       std::string(words.notcodepage)
                 : readstopwords(verdict.stop));
    return text;
}

std::string_view verdictkey(verdictkind kind)
{
    return entry(kind).key;
}

std::string summarywords(std::size_t lines, std::size_t steps, bool normalform)
{
    // A count of one takes the singular: 1 line and 3 steps give "right: 1 term, 3 steps".
    std::string text = "right: " + std::to_string(lines) + (lines == 1 ? " term, " : " terms, ") +
                       std::to_string(steps) + (steps == 1 ? " step" : " steps");
    text += normalform ? ", NORMAL FORM" : ", no NORMAL FORM claimed";
    return text;
}
