// Name masks of subtrees, kept beside the nodes from one step to the next, so that a step
// walks only the parts of the body and the argument where the bound name or a free name
// of the argument can be.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "term/nodepool.h"

// A node's summary (term/nodepool.h), once made, holds in names the mask of every variable
// name of its subtree, in binders that of every abstraction name, and in freenames that of
// every free name; freenames 0 means the subtree is closed. A mask may hold bits beyond
// those, never fewer. A summary is made when a step first needs it; names is never 0 then,
// since a subtree has at least one variable, so names 0 means "none yet". The names and
// binders of a node with a summary hold those of every node below it that has one.
//
// The masks stay true without upkeep wherever a step changes a subtree below a node: a beta
// step only loses free variables and brings no name that its redex did not hold, and the
// renaming of a step keeps every variable that was bound bound. Only what a step adds to a
// node's own subtree needs adding: checkedstep (and the tests' plain betastep) does that.
// Whoever changes a tree in any other way (renamecaptures, the plain routines of the tests,
// writing fields) must call forgetsummaries on its root before the next step.

// The mask of a name: one bit, chosen by the name's number. Numbers are handed out in
// the order names are first met, so the names of a term take different bits as long as
// it has no more names than a mask has bits.
inline namemask namebit(namefield name)
{
    constexpr unsigned maskbits = std::numeric_limits<namemask>::digits;
    return namemask{1} << (name.number() % maskbits);
}

// The mask of a name given as text.
inline namemask namebit(std::string_view name)
{
    return namebit(namefield(name));
}
inline namemask namebit(const std::string& name)
{
    return namebit(namefield(name));
}

// The position of the one bit of a name's mask.
inline std::size_t bitindex(namemask bit)
{
    return static_cast<std::size_t>(std::countr_zero(bit));
}

// Whether the node has a summary.
inline bool summarized(const termrec* node)
{
    return summaryof(node).names != 0;
}

// Makes the summary of node, which has none, and of every node below it that has none,
// without recursion. Below a node that has one nothing is visited.
void summarizenew(termrec* node);

// Makes the summary of node and of every node below it that has none, if node has none.
inline void summarize(termrec* node)
{
    if (!summarized(node))
        summarizenew(node);
}

// Makes room in the scratch space of summarize and copysummarized for terms of up to nodes
// nodes, so that neither moves it while it works.
void sizesummaryscratch(std::size_t nodes);
// Gives that scratch space back (it is made again as the walks need it).
void releasesummaryscratch();

// Drops the summary of every node of the subtree.
void forgetsummaries(termrec* node);

// copyterm that gives each node of the copy the summary of its source node (or none where
// the source has none); nodes := the number of nodes copied. Nodes are made in print
// order, as copyterm makes them.
termrec* copysummarized(const termrec* source, std::size_t& nodes);
