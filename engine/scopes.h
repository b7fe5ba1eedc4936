// Scope analysis: free flags and binder lists of the variables of a region; free names.
#pragma once

#include <string>

#include "term/termrec.h"

// List cell holding its own copy of a name.
struct abdvarrec {
    std::string name;
    abdvarrec* next = nullptr;
};

// Makes one name-list cell holding a copy of name; counted by livenamecells.
abdvarrec* newnamecell(std::string name, abdvarrec* next);
// Releases one name-list cell with its name; the rest of the list stays.
void freenamecell(abdvarrec* cell);

// Sets free and binders of every variable of subtree relative to the region that ends at
// stop (subtree itself or one of its ancestors).
void markscopes(termrec* subtree, termrec* stop);

// list := the names of the variables of subtree whose free flag is set, in print order,
// duplicates included; nil when there are none.
void freevars(termrec* subtree, abdvarrec*& list);

// Releases every cell of a name list (nil allowed).
void disposenames(abdvarrec* list);

// Releases every cell of a node list (not nil); the nodes stay.
void disposelinks(termlink* list);

// Name-list cells made and not yet released, for leak checks in tests.
std::size_t livenamecells();
