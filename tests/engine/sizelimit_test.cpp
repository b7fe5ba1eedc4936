// A step that would pass the size limit is refused and leaves the term as it was.
#include <string>

#include "enginetest.h"

namespace {

using namespace enginetest;

const std::string lambda(1, lambdabyte);

class sizelimit : public leakcheck {};

// (y)(y)...y with the given odd number of nodes.
std::string applications(std::size_t nodes)
{
    std::string text;
    for (std::size_t i = 0; i < nodes / 2; ++i)
        text += "(y)";
    return text + "y";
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
TEST_F(sizelimit, atermthatdoublesisrefusedatthelimit)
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

TEST_F(sizelimit, astepthatwouldbuildmillionsisrefusedwithoutbuilding)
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
TEST_F(sizelimit, thelimititselfisallowed)
{
    termptr term = parsedcp("(" + lambda + "x.(x)z)" + lambda + "w." + applications(3'999'997));
    std::size_t size = countnodes(term.get());
    ASSERT_EQ(size, 5u + 3'999'998u);
    EXPECT_TRUE(trystep(term, size));
    EXPECT_EQ(size, termsizelimit);
    EXPECT_EQ(countnodes(term.get()), termsizelimit);
}

TEST_F(sizelimit, onenodepastthelimitisrefused)
{
    termptr term = parsedcp("(" + lambda + "x.(x)z)" + applications(3'999'999));
    std::size_t size = countnodes(term.get());
    const std::size_t before = size;
    EXPECT_FALSE(trystep(term, size));
    EXPECT_EQ(size, before);
    EXPECT_EQ(countnodes(term.get()), before);
}

} // namespace
