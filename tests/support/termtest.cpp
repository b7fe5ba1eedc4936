/*
 * Takes the tree out of the termptr for the step, because betastep may replace the root, puts it
 * back, then checks and prints it.
 */
#include "tests/support/termtest.h"

#include "engine/redex.h"
#include "tests/support/plainroutines.h"

std::string stepprintedutf8(termptr& term)
{
    termrec* redex = nullptr;
    bool found = false;
    findredex(term.get(), redex, found);
    if (!found)
        return "NORMAL FORM";
    termrec* root = term.release();
    betastep(root, redex);
    term.reset(root);
    EXPECT_TRUE(checktree(root));
    return printedutf8(root);
}
