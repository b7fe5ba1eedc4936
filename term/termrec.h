// The term tree: one record for variables, abstractions and applications.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

struct termlink;

// One node of a term tree. Exactly one of isvar, isapp, isabs is true.
struct termrec {
    std::string name;             // variable: its name; abstraction: the name it binds; application: empty
    termrec* first = nullptr;     // abstraction: body; application: function part (owned)
    termrec* second = nullptr;    // application: argument (owned)
    termrec* parent = nullptr;    // back link; nil at the root (owns nothing)
    bool isvar = false;
    bool isapp = false;
    bool isabs = false;
    bool free = true;             // variable only: no enclosing binder of its name in the last analysed region
    termlink* binders = nullptr;  // variable only: enclosing binders, one per name, outermost first (owned cells)
};

// List cell referring to a node; owns nothing but itself.
struct termlink {
    termrec* node = nullptr;
    termlink* next = nullptr;
};

// Makes one empty node (no kind yet) and counts it as live.
termrec* newnode();
// Releases one node with its name and its binder cells; its children are not touched.
void freenode(termrec* node);
// Makes one list cell.
termlink* newlink(termrec* node, termlink* next);
// Releases one list cell; the node it refers to stays.
void freelink(termlink* cell);

// Nodes and list cells made and not yet released, for leak checks in tests.
std::size_t livenodes();
std::size_t livelinks();

// Releases node and every node below it, without recursion. The reference to node
// that its parent or the root holder has is left as it is.
void disposeterm(termrec* node);

// copy := a new tree equal to the subtree at source, without recursion; its root has
// nil parent, its variables start unanalysed (free true, no binders).
void copyterm(const termrec* source, termrec*& copy);

// The number of nodes of the subtree at node.
std::size_t countnodes(const termrec* node);

// True when the tree at root keeps every invariant of the term tree: one kind per node,
// the children and names each kind must have, parent links that point back, nil parent at root.
bool checktree(const termrec* root);

// Owner of a whole tree: releases it with disposeterm.
struct termdeleter {
    void operator()(termrec* node) const { if (node != nullptr) disposeterm(node); }
};
using termptr = std::unique_ptr<termrec, termdeleter>;
