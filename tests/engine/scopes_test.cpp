/*
 * Checks markscopes, which marks each variable of a region free or bound and gives it a list of
 * the abstractions that can bind it, and freevars, which lists the free names of a subtree. The
 * cases cover print order, the order of the binder list, regions that end above the subtree,
 * shadowing, and repeat runs. They also check that link cells and name cells are counted and
 * released.
 */
#include <string>
#include <string_view>
#include <vector>

#include "engine/scopes.h"
#include "term/termwalk.h"
#include "term/codepage.h"
#include "tests/support/termtest.h"

namespace {

// Each variable of the term in print order as name, free flag (F bound, T free) and
// binder list: "x:F[x,y]".
std::string scopesof(termrec* root)
{
    std::string text;
    // A variable returns over because it has nothing to enter. Every other node returns down so
    // its children are visited.
    walkterm(root, [&](termrec* node) {
        if (!node->isvar)
            return walkstep::down;
        text += (text.empty() ? "" : " ") + node->name + ":" + (node->free ? "T" : "F") + "[" +
                joinedcp(node->binders) + "]";
        return walkstep::over;
    });
    // Names are held in code page 1253, so the text is converted to UTF-8 to match the case
    // literals.
    return cp1253toutf8(text);
}

std::string freenamesof(termrec* subtree)
{
    abdvarrec* list = nullptr;
    freevars(subtree, list);
    // An empty list stays nullptr and is printed as nil; disposenames then keeps the live name
    // cell count balanced.
    std::string text = list == nullptr ? "nil" : cp1253toutf8(joinedcp(list));
    disposenames(list);
    return text;
}

TEST(scopeanalysis, marksthevariablesofthewholeterm)
{
    struct Case {
        std::string_view text;
        std::string_view scopes;
        std::string_view freenames;
    };
    const Case cases[] = {
        {"λx.λy.(x)y", "x:F[x,y] y:F[x,y]", "nil"},
        {"λy.λy.x", "x:T[y]", "x"},
        {"λa.λb.λa.x", "x:T[b,a]", "x"},
        {"λx.λy.λx.(y)x", "y:F[y,x] x:F[y,x]", "nil"},
        {"x", "x:T[]", "x"},
        {"(x)y", "x:T[] y:T[]", "x,y"},
        {"(λx.(x)y)(y)z", "x:F[x] y:T[x] y:T[] z:T[]", "y,y,z"},
        {"λx.x", "x:F[x]", "nil"},
        {"λx01.x1", "x1:T[x01]", "x1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        termptr term = parsed(c.text);
        // Passing the root as both subtree and region end lets every abstraction of the term bind.
        markscopes(term.get(), term.get());
        EXPECT_EQ(scopesof(term.get()), c.scopes);
        EXPECT_EQ(freenamesof(term.get()), c.freenames);
    }
}

TEST(scopeanalysis, theinnermostofeachnameislistedoutermostfirst)
{
    termptr term = parsed("λa.λb.λa.x");
    markscopes(term.get(), term.get());
    const termrec* x = term->first->first->first;
    ASSERT_NE(x->binders, nullptr);
    EXPECT_EQ(x->binders->node, term->first);               // λb
    EXPECT_EQ(x->binders->next->node, term->first->first);  // the inner λa
    EXPECT_EQ(x->binders->next->next, nullptr);
}

TEST(scopeanalysis, aredexbodyisitsownregion)
{
    termptr term = parsed("(λx.λy.(x)y)a");
    termrec* body = term->first->first;
    // λx lies outside this region, so x is free and its only binder is y.
    markscopes(body, body);
    EXPECT_EQ(scopesof(body), "x:T[y] y:F[y]");
}

TEST(scopeanalysis, aregionmayendaboveitssubtree)
{
    termptr term = parsed("λx.λy.(λz.(x)z)y");
    termrec* inner = term->first->first->first->first;  // λz.(x)z
    // Binders are collected from λz up to λy only, so x stays free; widening the region to the
    // root binds x.
    markscopes(inner, term->first);                     // the region ends at λy
    EXPECT_EQ(scopesof(inner), "x:T[y,z] z:F[y,z]");
    markscopes(inner, term.get());
    EXPECT_EQ(scopesof(inner), "x:F[x,y,z] z:F[x,y,z]");
}

TEST(scopeanalysis, shadowedabstractionscomebackwhenthewalkleavesthem)
{
    termptr term = parsed("λx.λy.((λx.(x)y)x)λz.(λy.(y)x)y");
    markscopes(term.get(), term.get());
    EXPECT_EQ(scopesof(term.get()), "x:F[y,x] y:F[y,x] x:F[x,y] y:F[x,z,y] x:F[x,z,y] y:F[x,y,z]");
}

TEST(scopeanalysis, repeatingananalysisgivesthesameandkeepsnocells)
{
    termptr term = parsed("λx.λy.λx.(y)x");
    markscopes(term.get(), term.get());
    const std::string first = scopesof(term.get());
    // If the second run added to the lists instead of replacing them, this count would grow.
    const std::size_t cells = livelinks();
    markscopes(term.get(), term.get());
    EXPECT_EQ(scopesof(term.get()), first);
    EXPECT_EQ(livelinks(), cells);
}

TEST(scopeanalysis, namecellsarecountedandreleased)
{
    const std::size_t before = livenamecells();
    abdvarrec* list = newnamecell("a", newnamecell("b", nullptr));
    EXPECT_EQ(livenamecells(), before + 2);
    disposenames(list);
    // A null list is accepted and leaves the count unchanged.
    disposenames(nullptr);
    EXPECT_EQ(livenamecells(), before);
}

}  // namespace
