// The pool that holds every node, and the summary that each node keeps of its subtree for
// the engine from step to step (engine/summary.h gives the meaning and the upkeep).
#pragma once

#include <cstdint>

#include "term/pool.h"
#include "term/termrec.h"

// The pool that holds every node (term/termrec.cpp).
using nodepoolrec = poolrec<termrec>;

// Makes one empty node (no kind yet), as newnode does, with the summary given.
termrec* newnodewith(const summaryrec& summary);

// The summary kept in a node.
inline summaryrec& summaryof(termrec* node)
{
    return node->summary;
}

// The summary of a node that may not change: read only.
inline const summaryrec& summaryof(const termrec* node)
{
    return node->summary;
}
