// Room in each node for what the engine keeps about the node's subtree from step to step
// (engine/summary.h gives the meaning and the upkeep).
#pragma once

#include <cstdint>

#include "term/pool.h"
#include "term/termrec.h"

// The pool that holds every node (term/termrec.cpp).
using nodepoolrec = poolrec<termrec>;

// Makes one empty node (no kind yet), as newnode does, with the summary given.
termrec* newnodewith(const summaryrec& summary);

// The summary kept beside a node.
inline summaryrec& summaryof(const termrec* node)
{
    return const_cast<termrec*>(node)->summary;
}
