/*
 * Tests one beta step at a time. The tables parse a term and step it again and again through
 * stepprintedutf8, comparing each printing with the expected one, which includes binders renamed
 * to y1 or x1 where the argument would otherwise be captured. The other tests find the redex with
 * findredex and call betastep or checkedstep directly. They check that the root and the parent
 * links hold after the contraction, that sizeafterstep predicts the node count before anything
 * changes, and that laststepoccurrences counts the substituted variables.
 */
#include <string>
#include <string_view>
#include <vector>

#include "engine/betastep.h"
#include "engine/redex.h"
#include "tests/support/plainroutines.h"
#include "tests/support/termtest.h"

namespace {

// Each row: a term, then the terms that the following steps print, ending in "NORMAL
// FORM" where the term reaches it.
TEST(betareduction, contractstheredexinplace)
{
    // One row: the first text is parsed, and each later text is what the next step prints.
    struct Case {
        std::vector<std::string_view> steps;
    };
    // In "(λx.λy.(x)y)y" the free y would be caught by λy, so that binder and its occurrence
    // become y1. Omega reduces to itself, so it never prints NORMAL FORM.
    const Case cases[] = {
        {{"(λx.x)y", "y", "NORMAL FORM"}},
        {{"(λx.y)z", "y", "NORMAL FORM"}},
        {{"((λx.λy.x)a)b", "(λy.a)b", "a", "NORMAL FORM"}},
        {{"(y)(λx.x)z", "(y)z", "NORMAL FORM"}},
        {{"λz.(λx.x)z", "λz.z", "NORMAL FORM"}},
        {{"(λx.(x)x)λy.y", "(λy.y)λy.y", "λy.y", "NORMAL FORM"}},
        {{"(λx.(x)x)λx.(x)x", "(λx.(x)x)λx.(x)x", "(λx.(x)x)λx.(x)x", "(λx.(x)x)λx.(x)x"}},
        {{"(λx.(x)x)x", "(x)x", "NORMAL FORM"}},
        {{"(λx.λx.x)y", "λx.x", "NORMAL FORM"}},
        {{"(λx.λy.(λx.x)x)y", "λy1.(λx.x)y", "λy1.y", "NORMAL FORM"}},
        {{"(λx.λy.(x)y)y", "λy1.(y)y1", "NORMAL FORM"}},
        {{"(λx.λy.(y)x)(y)y", "λy1.(y1)(y)y", "NORMAL FORM"}},
        {{"(λx.λy.λz.((x)y)z)(y)z", "λy1.λz1.(((y)z)y1)z1", "NORMAL FORM"}},
        {{"(λx2.λx1.(x2)x1)x1", "λx2.(x1)x2", "NORMAL FORM"}},
        {{"x", "NORMAL FORM"}},
        {{"λx.x", "NORMAL FORM"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps.front());
        termptr term = parsed(c.steps.front());
        // Starts at 1 because entry 0 is the parsed term; each call steps once, in place, and
        // prints the result.
        for (std::size_t i = 1; i < c.steps.size(); ++i)
            EXPECT_EQ(stepprintedutf8(term), c.steps[i]) << "step " << i;
    }
}

// Exponentiation applied to the numeral 2 twice: eight steps to the numeral 4.
TEST(betareduction, exponentiationoftwobytwo)
{
    // Eight steps, nine texts. The λx inside the numeral becomes λx1 once it would capture the
    // outer x.
    const std::string_view steps[] = {
        "((λx.λy.(y)x)λf.λx.(f)(f)x)λf.λx.(f)(f)x",
        "(λy.(y)λf.λx.(f)(f)x)λf.λx.(f)(f)x",
        "(λf.λx.(f)(f)x)λf.λx.(f)(f)x",
        "λx.(λf.λx.(f)(f)x)(λf.λx.(f)(f)x)x",
        "λx.λx1.((λf.λx.(f)(f)x)x)((λf.λx.(f)(f)x)x)x1",
        "λx.λx1.(λx1.(x)(x)x1)((λf.λx.(f)(f)x)x)x1",
        "λx.λx1.(x)(x)((λf.λx.(f)(f)x)x)x1",
        "λx.λx1.(x)(x)(λx1.(x)(x)x1)x1",
        "λx.λx1.(x)(x)(x)(x)x1",
        "NORMAL FORM",
    };
    termptr term = parsed(steps[0]);
    for (std::size_t i = 1; i < std::size(steps); ++i)
        EXPECT_EQ(stepprintedutf8(term), steps[i]) << "step " << i;
}

TEST(betareduction, theredexsparentgetsthebody)
{
    // The redex (λx.x)z is the function part of the application under λz, so its contraction must
    // relink that application's first child.
    termptr term = parsed("λz.((λx.x)z)(λx.x)w");
    termrec* redex = nullptr;
    bool found = false;
    findredex(term.get(), redex, found);
    ASSERT_TRUE(found);
    // Not released: betastep here must leave the root where it is, and the pointer is compared
    // with term.get() after the step.
    termrec* root = term.get();
    termrec* app = term->first;
    betastep(root, redex);
    EXPECT_EQ(root, term.get());  // the root stays
    EXPECT_EQ(app->first->parent, app);
    EXPECT_TRUE(app->first->isvar);
    EXPECT_TRUE(checktree(root));
    EXPECT_EQ(printedutf8(root), "λz.(z)(λx.x)w");
}

TEST(betareduction, sizeafterstepforetellsthesize)
{
    const std::string_view texts[] = {
        "(λx.x)y",
        "(λx.y)λz.(z)z",
        "(λx.((x)x)λx.x)λa.λb.(a)b",
        "λq.((λx.λy.(x)λx.(x)y)(y)y)w",
        "(λx.(x)x)λx.(x)x",
        "(λf.λx.(f)(f)(f)x)x",
        "(λx2.λx1.(x2)x1)x1",
    };
    for (std::string_view text : texts) {
        SCOPED_TRACE(text);
        termptr term = parsed(text);
        const std::string before = printedutf8(term.get());
        std::size_t size = countnodes(term.get());
        termrec* redex = nullptr;
        bool found = false;
        findredex(term.get(), redex, found);
        ASSERT_TRUE(found);
        // Predicted from the redex and the current size before the step; the print just below
        // shows the prediction changes nothing.
        const std::size_t predicted = sizeafterstep(redex, size);
        EXPECT_EQ(printedutf8(term.get()), before);  // nothing changed
        // Ownership leaves term for the step, which takes root by reference, and comes back
        // afterwards to whatever root then holds.
        termrec* root = term.release();
        // checkedstep updates size in place; it must equal both the prediction and a fresh count.
        EXPECT_TRUE(checkedstep(root, redex, size));
        term.reset(root);
        EXPECT_EQ(size, predicted);
        EXPECT_EQ(countnodes(root), predicted);
    }
}

// The count of the bound variable's occurrences that a step replaced, those under an
// abstraction that rebinds the name left out, with or without a renaming.
TEST(betareduction, laststepoccurrencescountsthereplacedvariables)
{
    struct Case {
        std::string_view text;
        // For "(λx.(x)λx.x)y" only the first x counts, since the inner λx rebinds the name: 1.
        std::size_t occurrences;
    };
    // clang-format off
    const Case cases[] = {
        {"(λx.x)y", 1},
        {"(λx.y)z", 0},
        {"(λx.(x)x)λy.y", 2},
        {"(λf.λx.(f)(f)(f)x)x", 3},
        {"(λx.λx.x)y", 0},
        {"(λx.(x)λx.x)y", 1},
        {"(λx.λy.(x)(x)y)y", 2},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        termptr term = parsed(c.text);
        std::size_t size = countnodes(term.get());
        termrec* redex = nullptr;
        bool found = false;
        findredex(term.get(), redex, found);
        ASSERT_TRUE(found);
        termrec* root = term.release();
        EXPECT_TRUE(checkedstep(root, redex, size));
        term.reset(root);
        EXPECT_EQ(laststepoccurrences(), c.occurrences);
    }
}

}  // namespace
