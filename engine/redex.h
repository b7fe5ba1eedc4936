// Choice of the redex: leftmost-outermost (normal order).
#pragma once

#include "term/termrec.h"

// Searches the subtree at node in print order for the first application whose function
// part is an abstraction. found is always written; redex only when one is found.
void findredex(termrec* node, termrec*& redex, bool& found);
