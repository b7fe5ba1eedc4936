// Room beside each node for what the engine keeps about the node's subtree from step to
// step (engine/summary.h gives the meaning and the upkeep).
#pragma once

#include <cstdint>

#include "term/pool.h"
#include "term/termrec.h"

// A set of names as a mask: one bit for each name, several names sharing a bit.
using namemask = std::uint64_t;

// Three name masks of a subtree; all zero, "not known", when the node is made: the node
// pool clears them each time it hands a node out, so every node that the parser or
// copyterm builds starts without one.
struct summaryrec {
    namemask names = 0;      // the variables' names
    namemask binders = 0;    // the abstractions' names
    namemask freenames = 0;  // the free variables' names
};

// The pool that holds every node, each with its summary (term/termrec.cpp).
using nodepoolrec = poolrec<termrec, summaryrec>;

// Makes one empty node (no kind yet), as newnode does, with the summary given.
termrec* newnodewith(const summaryrec& summary);

// The summary kept beside a node.
inline summaryrec& summaryof(const termrec* node)
{
    return nodepoolrec::sideof(node);
}
