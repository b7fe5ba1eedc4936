// A check of the name masks that the engine keeps beside the nodes (engine/summary.h).
#pragma once

#include <gtest/gtest.h>

#include "term/termrec.h"

namespace summarycheck {

// Success when every node of the tree at root that has a summary holds in it the masks of
// all names, abstraction names and free names of its subtree, found here from the tree
// itself, and when the masks of names and binders of each such node hold those of its
// children that have a summary. The failure names the first node found wrong.
::testing::AssertionResult summariesaretrue(const termrec* root);

} // namespace summarycheck
