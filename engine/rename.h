// Capture-avoiding renaming of the abstractions of a redex body.
#pragma once

#include <string>

#include "engine/scopes.h"
#include "term/termrec.h"

// Renames, for every occurrence of bound in subtree, the enclosing abstractions whose
// names are in the free list, so that no free name of the argument is captured. Where the
// numbering of freshnames would capture a variable, the name moves on (rename.cpp).
void renamecaptures(termrec* subtree, const std::string& bound, const abdvarrec* free);

// clash := sorted clashing binders of one occurrence, newnames := their new names.
void freshnames(termlink* binders, const abdvarrec* free, termlink*& clash, abdvarrec*& newnames);

// Replaces name by its successor: head byte followed by the suffix plus one, in decimal;
// after the largest suffix, 2147483647, the head byte followed by "0".
void nextname(std::string& name);
