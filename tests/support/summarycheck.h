// A check of the name masks that the engine keeps beside the nodes (engine/summary.h).
#pragma once

#include <string>

#include "term/termrec.h"

namespace summarycheck {

// "" when every node of the tree at root that has a summary holds in it the masks of
// all names, abstraction names and free names of its subtree, found here from the tree
// itself, and when the masks of names and binders of each such node hold those of its
// children that have a summary; otherwise what the first node found wrong lacks.
std::string summaryfault(const termrec* root);

}  // namespace summarycheck
