// Capture-avoiding renaming of the abstractions of a redex body.
#pragma once

#include <string>

#include "engine/scopes.h"
#include "term/termrec.h"

// Work-list entry of freshnames.
struct dvarrec2 {
    dvarrec2* next = nullptr;
    bool pending = false;   // stands for one clash cell; false: a name handed out in this call
    std::string name;
};

// Renames, for every occurrence of bound in subtree, the enclosing abstractions whose
// names are in the free list, so that no free name of the argument is captured. Where the
// numbering of freshnames would capture a variable, the name moves on (rename.cpp).
void renamecaptures(termrec* subtree, const std::string& bound, const abdvarrec* free);

// clash := sorted clashing binders of one occurrence, newnames := their new names.
void freshnames(termlink* binders, const abdvarrec* free, termlink*& clash, abdvarrec*& newnames);

// clash := the binders whose names are in the free list, in the order of that list.
void clashingbinders(termlink* binders, const abdvarrec* free, termlink*& clash);

// Puts the list in ascending byte order of its abstractions' names, in place.
void sortbinders(termlink* list);

// work := one pending entry for each cell of list.
void makeworklist(termlink* list, dvarrec2*& work);

// Releases every entry of a work list.
void disposeworklist(dvarrec2* work);

// Replaces name by its successor: head byte followed by the suffix plus one, in decimal;
// after the largest suffix, 2147483647, the head byte followed by "0".
void nextname(std::string& name);

// Renames the abstraction and the variables that it binds.
void renamebinder(termrec* abstraction, const std::string& newname);
