// A step that would pass the size limit is refused and leaves the term as it was.
#include <string>

#include "engine/betastep.h"
#include "engine/redex.h"
#include "term/codepage.h"
#include "term/notation.h"
#include "tests/support/plainroutines.h"
#include "tests/support/termtest.h"

namespace {

const std::string lambda(1, lambdabyte);

// (y)(y)...y with the given odd number of nodes.
std::string applications(std::size_t nodes)
{
    std::string text;
    for (std::size_t i = 0; i < nodes / 2; ++i)
        text += "(y)";
    return text + "y";
}

// The Church numeral of count.
std::string numeral(std::size_t count)
{
    std::string text = lambda + "f." + lambda + "x.";
    for (std::size_t i = 0; i < count; ++i)
        text += "(f)";
    return text + "x";
}

// Tries one checked step; returns whether it was taken.
bool trystep(termptr& term, std::size_t& size)
{
    termrec* redex = nullptr;
    bool found = false;
    findredex(term.get(), redex, found);
    EXPECT_TRUE(found);
    termrec* root = term.release();
    const bool taken = checkedstep(root, redex, size);
    term.reset(root);
    return taken;
}

// ((G)G)y with G = λg.λa.((g)g)(a)a: every second step doubles the argument a.
TEST(sizelimit, atermthatdoublesisrefusedatthelimit)
{
    const std::string g = lambda + "g." + lambda + "a.((g)g)(a)a";
    termptr term = parsed("((" + cp1253toutf8(g) + ")" + cp1253toutf8(g) + ")y");
    std::size_t size = countnodes(term.get());
    int steps = 0;
    for (;;) {
        termrec* redex = nullptr;
        bool found = false;
        findredex(term.get(), redex, found);
        ASSERT_TRUE(found);
        const std::size_t predicted = sizeafterstep(redex, size);
        std::string before;
        printterm(term.get(), before);
        const std::size_t nodes = livenodes(), links = livelinks(), names = livenamecells();
        const std::size_t sizebefore = size;
        termrec* root = term.release();
        const termrec* const rootbefore = root;
        const bool taken = checkedstep(root, redex, size);
        term.reset(root);
        if (!taken) {
            EXPECT_GT(predicted, termsizelimit);
            EXPECT_EQ(root, rootbefore);
            EXPECT_EQ(size, sizebefore);
            EXPECT_EQ(livenodes(), nodes);
            EXPECT_EQ(livelinks(), links);
            EXPECT_EQ(livenamecells(), names);
            std::string after;
            printterm(term.get(), after);
            EXPECT_TRUE(after == before);  // not EXPECT_EQ: megabytes of text
            EXPECT_TRUE(checktree(term.get()));
            break;
        }
        ++steps;
        EXPECT_LE(predicted, termsizelimit);
        ASSERT_EQ(size, predicted);
        ASSERT_EQ(countnodes(term.get()), predicted);
        ASSERT_LT(steps, 100);
    }
    EXPECT_GT(size, termsizelimit / 2);  // it went on until the next doubling was too much
}

TEST(sizelimit, astepthatwouldbuildmillionsisrefusedwithoutbuilding)
{
    // 100 occurrences of x times an argument of 49,999 nodes.
    std::string text = "(" + lambda + "x.";
    for (int i = 0; i < 99; ++i)
        text += "(x)";
    text += "x)" + applications(49'999);
    termptr term = parsedcp(text);
    std::size_t size = countnodes(term.get());
    const std::size_t nodes = livenodes();
    EXPECT_FALSE(trystep(term, size));
    EXPECT_EQ(livenodes(), nodes);
    std::string after;
    printterm(term.get(), after);
    EXPECT_TRUE(after == text);
}

// (λx.(x)z)N has 5 nodes besides N and gives N's nodes plus 2.
TEST(sizelimit, thelimititselfisallowed)
{
    termptr term = parsedcp("(" + lambda + "x.(x)z)" + lambda + "w." + applications(3'999'997));
    std::size_t size = countnodes(term.get());
    ASSERT_EQ(size, 5u + 3'999'998u);
    EXPECT_TRUE(trystep(term, size));
    EXPECT_EQ(size, termsizelimit);
    EXPECT_EQ(countnodes(term.get()), termsizelimit);
}

// (λx.(x)x)N has 5 nodes besides N and gives twice N's nodes plus 1: with N of 2,000,000
// nodes the term grows from 2,000,005 nodes to one past the limit.
TEST(sizelimit, onenodepastthelimitisrefused)
{
    termptr term = parsedcp("(" + lambda + "x.(x)x)" + lambda + "w." + applications(1'999'999));
    std::size_t size = countnodes(term.get());
    const std::size_t before = size;
    ASSERT_EQ(before, 2'000'005u);
    EXPECT_FALSE(trystep(term, size));
    EXPECT_EQ(size, before);
    EXPECT_EQ(countnodes(term.get()), before);
}

// The limit stops growth only: a step whose result is no larger than the term it starts
// from is taken at and above the limit, and one that grows past both is refused.
TEST(sizelimit, astepthatdoesnotgrowistakenatanysize)
{
    const std::string pad = applications(4'000'001);  // puts every term above the limit
    struct caserec {
        std::string text;
        bool taken;
        long change;  // nodes after the step less nodes before
    };
    const caserec cases[] = {
        // one occurrence: the argument moves
        {"(" + lambda + "x.(x)z)" + pad, true, -3},
        // the identity applied to itself, ahead of a numeral of 2,500,000
        {"((" + lambda + "x.x)" + lambda + "x.x)" + numeral(2'500'000), true, -3},
        // no occurrence: the argument goes
        {"(" + lambda + "x.y)" + pad, true, -4'000'003},
        // two occurrences of a one-node argument: smaller still
        {"((" + lambda + "x.(x)x)y)" + pad, true, -3},
        // two occurrences of four nodes: the same size
        {"((" + lambda + "x.(x)x)" + lambda + "w.(y)y)" + pad, true, 0},
        // two occurrences of five nodes: one more, past the limit and the term
        {"((" + lambda + "x.(x)x)(y)(y)y)" + pad, false, 0},
    };
    for (const caserec& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        termptr term = parsedcp(c.text);
        std::size_t size = countnodes(term.get());
        const std::size_t before = size;
        ASSERT_GT(before, termsizelimit);
        EXPECT_EQ(trystep(term, size), c.taken);
        EXPECT_EQ(static_cast<long>(size) - static_cast<long>(before), c.change);
        EXPECT_EQ(countnodes(term.get()), size);
        EXPECT_TRUE(checktree(term.get()));
    }
}

}  // namespace
