// Straightforward reference versions of the engine routines that the engine makes faster:
// each follows the algorithm step by step, recursing along the tree, and serves the tests
// on small terms only.
#pragma once

#include <string>

#include "engine/scopes.h"
#include "term/termrec.h"
#include "tests/support/plainroutines.h"

namespace literal {

// Recursive search in print order.
void findredex(termrec* node, termrec*& redex, bool& found);

// A walk up the parent links from every variable to stop.
void markscopes(termrec* subtree, termrec* stop);

// Free names in print order, from an empty head cell as the algorithm builds them.
void freevars(termrec* subtree, abdvarrec*& list);

// The exchanging bubble sort with a shrinking boundary.
void sortbinders(termlink* list);

// The clash list, sorted, and the work list stepped entry by entry.
void freshnames(termlink* binders, const abdvarrec* free, termlink*& clash, abdvarrec*& newnames);

// Renames that changed a name, counted by renamebinder since the program started.
extern long renamecount;

// Recursive rename of an abstraction and the variables that it binds.
void renamebinder(termrec* abstraction, const std::string& newname);

// The visit of every occurrence of bound; with mend, the capture rule of the engine
// (rename.cpp) checked by plain recursive walks; without, the bare numbering.
void renamecaptures(termrec* subtree, const std::string& bound, const abdvarrec* free, bool mend);

// Recursive substitution.
void substitute(termrec* subtree, const std::string& name, const termrec* argument);

// The beta step built from the routines above.
void betastep(termrec*& root, termrec* redex, bool mend);

}  // namespace literal
