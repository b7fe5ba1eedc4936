// Plain versions of steps that the engine makes inside its fast routines, called only by
// the tests and the literal engine: each one on its own, as the algorithm names it, so
// that a test can check a fast routine against it piece by piece.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/scopes.h"
#include "term/termrec.h"

// text[0] is "(": position := index (from 0) of the ")" that closes it, ok := true;
// otherwise ok := false and position is not written.
void matchparen(std::string_view text, std::size_t& position, bool& ok);

// Contracts redex (found by findredex on the tree at root) in place, as checkedstep does
// but with no size limit; root changes when redex was the root. redex is released.
void betastep(termrec*& root, termrec* redex);

// The number of nodes that the term will have after contracting redex, given termsize,
// its number of nodes now, by one plain walk of the body and one count of the argument.
// Changes nothing in the tree.
std::size_t sizeafterstep(const termrec* redex, std::size_t termsize);

// Work-list entry of the literal freshnames.
struct dvarrec2 {
    dvarrec2* next = nullptr;
    bool pending = false;  // stands for one clash cell; false: a name handed out in this call
    std::string name;
};

// clash := the binders whose names are in the free list, in the order of that list.
void clashingbinders(termlink* binders, const abdvarrec* free, termlink*& clash);

// Puts the list in ascending byte order of its abstractions' names, in place; cells of
// equal names keep their order.
void sortbinders(termlink* list);

// work := one pending entry for each cell of list.
void makeworklist(termlink* list, dvarrec2*& work);

// Releases every entry of a work list.
void disposeworklist(dvarrec2* work);

// Renames the abstraction and the variables that it binds, by a walk that does not enter
// an abstraction rebinding the old name.
void renamebinder(termrec* abstraction, const std::string& newname);
