// Terms a million levels deep, through arguments and through function parts: one step
// each, with nothing recursing once per level.
#include <string>

#include "engine/betastep.h"
#include "engine/redex.h"
#include "engine/scopes.h"
#include "term/termwalk.h"
#include "term/notation.h"
#include "tests/support/plainroutines.h"
#include "tests/support/termtest.h"
#include "tests/support/workloads.h"

namespace {

// Each test nests a million levels, so any recursion that goes once per level would overflow the
// stack.
constexpr std::size_t depth = 1'000'000;

using workloads::lambda;
using workloads::numeral;
using workloads::repeated;

// Steps the term, checking the predicted size and the tree; returns the printed result in
// the code page.
std::string stepdeep(termptr& term)
{
    // The redex is found, and the size counted, before the tree is handed to checkedstep.
    termrec* redex = nullptr;
    bool found = false;
    findredex(term.get(), redex, found);
    EXPECT_TRUE(found);
    if (!found)
        return {};
    std::size_t size = countnodes(term.get());
    const std::size_t predicted = sizeafterstep(redex, size);
    // Released for the step and taken back, so the termptr owns whatever root the step leaves.
    termrec* root = term.release();
    EXPECT_TRUE(checkedstep(root, redex, size));
    term.reset(root);
    EXPECT_TRUE(checktree(root));
    EXPECT_EQ(countnodes(root), predicted);
    std::string text;
    // printterm writes the code page, not UTF-8, matching the parsedcp input and lambda.
    printterm(root, text);
    return text;
}

TEST(deepterms, anumeralappliedtoafreshvariable)
{
    // Per the expected text, the result is a single λx over a million applications of y to x.
    termptr term = parsedcp("(" + numeral(depth) + ")y");
    EXPECT_EQ(stepdeep(term), lambda + "x." + repeated("(y)", depth) + "x");
}

TEST(deepterms, anumeralappliedtoxrenamesitsinnerabstraction)
{
    // The free argument x would be captured by the numeral's inner λx, so that binder prints as
    // x1.
    termptr term = parsedcp("(" + numeral(depth) + ")x");
    EXPECT_EQ(stepdeep(term), lambda + "x1." + repeated("(x)", depth) + "x1");
}

TEST(deepterms, aredexatthebottomofaleftnestedterm)
{
    termptr term = parsedcp(repeated("(", depth) + "(" + lambda + "z.z)x" + repeated(")x", depth));
    EXPECT_EQ(stepdeep(term), repeated("(", depth) + "x" + repeated(")x", depth));
}

TEST(deepterms, aleftnestedbodysubstitutedthroughout)
{
    termptr term =
        parsedcp("(" + lambda + "x." + repeated("(", depth) + "x" + repeated(")x", depth) + ")y");
    EXPECT_EQ(stepdeep(term), repeated("(", depth) + "y" + repeated(")y", depth));
}

TEST(deepterms, adeepargumentcopiedtwice)
{
    // Each copy is half a million levels deep, so the two copies together keep the result about a
    // million deep.
    const std::string argument = repeated("(", depth / 2) + "y" + repeated(")y", depth / 2);
    termptr term = parsedcp("(" + lambda + "x.(x)x)" + argument);
    EXPECT_EQ(stepdeep(term), "(" + argument + ")" + argument);
}

TEST(deepterms, achainofabstractionssharingthenameoftheargument)
{
    // Each of the million λy would capture the free argument y, so every one becomes y1.
    termptr term = parsedcp("(" + lambda + "x." + repeated(lambda + "y.", depth) + "x)y");
    EXPECT_EQ(stepdeep(term), repeated(lambda + "y1.", depth) + "y");
}

// λy.(λy.(...λy.(x)x...)x)x: a million abstractions each renamed, one after the other.
TEST(deepterms, nestedabstractionsrenamedonebyone)
{
    termptr term = parsedcp("(" + lambda + "x." + repeated(lambda + "y.(", depth) + "x" +
                            repeated(")x", depth) + ")y");
    EXPECT_EQ(stepdeep(term), repeated(lambda + "y1.(", depth) + "y" + repeated(")y", depth));
}

TEST(deepterms, scopesofadeepnumeral)
{
    // markscopes gives each variable the list of binders above it.
    termptr term = parsedcp(numeral(depth));
    markscopes(term.get(), term.get());
    std::size_t variables = 0;
    bool listsright = true;
    walkterm(term.get(), [&](termrec* node) {
        if (!node->isvar)
            return walkstep::down;
        ++variables;
        // Each variable must be bound, and its list must hold exactly two nodes, the root and then
        // the root's body.
        listsright = listsright && !node->free && node->binders != nullptr &&
                     node->binders->node == term.get() && node->binders->next != nullptr &&
                     node->binders->next->node == term->first &&
                     node->binders->next->next == nullptr;
        // Variables are leaves, so nothing lies below them to visit.
        return walkstep::over;
    });
    // depth + 1 variables: the million in the body plus the one at its bottom.
    EXPECT_EQ(variables, depth + 1);
    EXPECT_TRUE(listsright);
    // freevars gathers free variables into a list; a closed numeral leaves it null.
    abdvarrec* free = nullptr;
    freevars(term.get(), free);
    EXPECT_EQ(free, nullptr);
}

}  // namespace
