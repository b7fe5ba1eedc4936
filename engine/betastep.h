// One beta step, in place.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "term/termrec.h"

// The largest term, in nodes, that the reader builds and that a step may grow to. A step
// that does not make the term larger is never refused, whatever its size. At 40 bytes a
// node that is 160 MB of nodes, and with every scratch list of a step filled to the same
// size still well under a gigabyte; what bounds it is the window, whose click on a term of
// a million nodes already takes over a second, nearly all of it the layout of the one long
// transcript line.
inline constexpr std::size_t termsizelimit = 4'000'000;

// Contracts redex and updates termsize, unless the result would be larger than both
// termsizelimit and termsize: then returns false and leaves the tree exactly as it was.
// When an allocation fails, std::bad_alloc comes out and the tree is exactly as it was too.
bool checkedstep(termrec*& root, termrec* redex, std::size_t& termsize);

// What a step put into the term, for marking its line.
struct stepnotesrec {
    bool copiesalways = true;  // note the copies also when the step renames nothing
    // what took the place of each occurrence of the bound variable, in print order: copies of the
    // argument, the last the argument itself
    std::vector<const termrec*> copies;
    // the abstractions whose names the step changed, in print order
    std::vector<const termrec*> renamed;
    std::vector<namefield> renamedfrom;  // their names before the step, in the same order
};

// checkedstep that also gives, after a step, the node that took the redex's place (the
// redex's body, or the argument where the body was the bound variable itself), and, when
// notes is given, what the step put into the term.
bool checkedstep(termrec*& root, termrec* redex, std::size_t& termsize, termrec*& spliced,
                 stepnotesrec* notes = nullptr);

// Whether the last step of checkedstep (or of the tests' plain betastep) may have given
// abstractions of the body new names; false when every name of the term stayed as it was.
bool laststepmayrename();

// The number of occurrences of the bound variable that the last step of checkedstep (or
// of the tests' plain betastep) replaced.
std::size_t laststepoccurrences();

// Gives back the scratch space that steps keep from one step to the next, which has grown
// with the largest term stepped; the next step makes it again. Between terms.
void releasestepscratch();
