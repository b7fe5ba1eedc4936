/*
 * Checks that findredex picks the leftmost outermost redex, named by its printed text in each
 * case, and that a search that finds nothing leaves its redex argument as it was and the tree
 * unchanged.
 */
#include <string_view>

#include "engine/redex.h"
#include "tests/support/termtest.h"

namespace {

// The chosen redex is named by its printed text; "" when there is none.
TEST(redexsearch, findstheleftmostoutermostredex)
{
    struct Case {
        std::string_view text;
        std::string_view redex;
    };
    const Case cases[] = {
        {"x", ""},
        {"λx.x", ""},
        {"((x)y)z", ""},
        {"λx.(x)λy.y", ""},
        {"(λx.x)y", "(λx.x)y"},
        {"(λx.x)(λy.y)z", "(λx.x)(λy.y)z"},
        {"(λx.(λy.y)x)z", "(λx.(λy.y)x)z"},
        {"((λx.x)a)(λy.y)b", "(λx.x)a"},
        {"((x)(λy.y)a)(λz.z)b", "(λy.y)a"},
        {"(x)λy.(λz.z)w", "(λz.z)w"},
        {"λz.(λx.x)z", "(λx.x)z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        termptr term = parsed(c.text);
        // Each search starts with the root in redex and found set to true, so a search that finds
        // nothing has to write false and still keep the root.
        termrec* redex = term.get();  // a value that a search without result must leave
        termrec* const before = redex;
        bool found = true;
        findredex(term.get(), redex, found);
        EXPECT_EQ(found, !c.redex.empty());
        if (found)
            EXPECT_EQ(printedutf8(redex), c.redex);
        else
            EXPECT_EQ(redex, before);
    }
}

TEST(redexsearch, changesnothingintheterm)
{
    termptr term = parsed("((x)(λy.y)a)(λz.z)b");
    termrec* redex = nullptr;
    bool found = false;
    findredex(term.get(), redex, found);
    EXPECT_TRUE(checktree(term.get()));
    EXPECT_EQ(printedutf8(term.get()), "((x)(λy.y)a)(λz.z)b");
}

}  // namespace
