// What explains a step and what a term is known as: records made from the step's own notes
// and from the tree, never from a printed line. Text is in the code page; the words that
// put them into sentences belong to the front ends.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/betastep.h"
#include "term/termrec.h"

// How many characters of an argument an explanation keeps; a longer one is cut.
inline constexpr std::size_t argumentshown = 40;

// One abstraction of the body that a step gave a new name.
struct renamingrec {
    std::string from;      // its name before the step
    std::string to;        // its name after it
    std::string freename;  // the free name of the argument that it would have captured
};

// What one step did, from its records.
struct stepexplainrec {
    std::string bound;               // the name of the contracted abstraction, as written
    std::string argument;            // the argument's printed form, its first argumentshown characters
    std::size_t argumentlength = 0;  // characters of the argument's whole printed form
    std::size_t occurrences = 0;     // occurrences of the bound name replaced; 0: argument dropped
    std::vector<renamingrec> renamings;  // in print order
};

// Before the step on redex: explained := its bound name and its argument, the rest cleared.
// One walk of the argument, which the step copies or releases anyway.
void explainredex(const termrec* redex, stepexplainrec& explained);

// After the step: the occurrences replaced, and the renamings from notes (made with the
// step), each with the free name that forced it. An abstraction is renamed only while it
// bears a free name of the argument, and its first rename comes under its own name, so
// the name it had before the step is that free name.
void explainstep(const stepnotesrec& notes, std::size_t occurrences, stepexplainrec& explained);

// A named term, for recognition: name and tree (owned by the caller). A definition's name is
// the user's own text in UTF-8, which may hold characters that the code page lacks; a
// palette term's is its button's name.
struct namedtermrec {
    std::string name;
    const termrec* term = nullptr;
};

// What a term is known as. A term may be several of these at once.
struct recognitionrec {
    bool numeral = false;  // a Church numeral λf.λx.(f)...(f)x
    std::size_t number = 0;
    bool truth = false;    // Church true, λx.λy.x
    bool falsity = false;  // Church false, λx.λy.y (also the numeral 0)
    std::vector<std::string> palette;  // names of the palette's terms (handed in) that it equals
    std::vector<std::string> defined;       // names of the definitions it equals
    bool any() const { return numeral || truth || falsity || !palette.empty() || !defined.empty(); }
};

// found := what term is known as, all up to the names of bound variables: a numeral in
// one pass down its spine, without recursion, then the booleans, the palette's terms
// (the front end's, in the order of its buttons) and the definitions, each compared by
// alphaequal.
void recognizeterm(const termrec* term, std::span<const namedtermrec> palette,
                   std::span<const namedtermrec> definitions, recognitionrec& found);
