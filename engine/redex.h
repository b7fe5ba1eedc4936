// Choice of the redex: leftmost-outermost (normal order).
#pragma once

#include <cstddef>

#include "term/termrec.h"

// Searches the subtree at node in print order for the first application whose function
// part is an abstraction. found is always written; redex only when one is found.
void findredex(termrec* node, termrec*& redex, bool& found);

// Goes on with the search of a whole term from node: searches node's subtree and then the
// rest of the term after it in print order, up to the root. For the leftmost-outermost
// redex of the term, no node before node in print order may be a redex.
void findredexfrom(termrec* node, termrec*& redex, bool& found);

// findredexfrom that also follows where the search is in the term's UTF-8 text: node's form
// begins at position at, and when a redex is found, redexat := the position of its form.
void findredexcounting(termrec* node, std::size_t at, termrec*& redex, bool& found,
                       std::size_t& redexat);

// Where the search may go on after a step: given the node that took the contracted redex's
// place, nodes before it in print order are as they were and no redex, except its parent
// when the node is an abstraction that became its parent's function part.
termrec* resumepoint(termrec* spliced);
