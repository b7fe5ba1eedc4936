// --tree: the tree of a term line as indented text, after the line.
#pragma once

#include "cli/output.h"
#include "engine/outline.h"

// Levels shown by indentation alone; a deeper node's line is indented as deep as this and
// names its level, so that a term nested a million deep writes lines of bounded length.
inline constexpr unsigned treeindentlevels = 40;

// Writes to out one line for each node of the tree at root, in print order: "# ", two blanks
// for each level, then what the node is: "application", "λx" (an abstraction binding x) or
// "x" (a variable), followed by the marks that concern it (", redex", ", abstraction of the
// redex", ", argument of the redex", ", put in by the last step", ", renamed by the last
// step"). With colour the words carry the SGR codes of the transcript's marks. Without
// recursion; linear in the number of nodes.
void writetree(const termrec* root, const outlinemarksrec& marks, bool colour, outputrec& out);
