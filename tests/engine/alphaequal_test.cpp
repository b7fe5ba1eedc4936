// Equality up to the names of bound variables: a table of pairs, random terms against the
// de Bruijn reducer, and terms a million levels deep.
#include <string>
#include <string_view>
#include <vector>

#include "engine/alphaequal.h"
#include "engine/betastep.h"
#include "engine/redex.h"
#include "term/termwalk.h"
#include "tests/support/debruijn.h"
#include "tests/support/plainroutines.h"
#include "tests/support/randomterms.h"
#include "tests/support/termtest.h"
#include "tests/support/workloads.h"

namespace {

struct paircase {
    std::string_view a;
    std::string_view b;
    bool equal;
};

// Both orders, and the reference's verdict, for one pair.
void expectpair(const termrec* a, const termrec* b, bool equal)
{
    EXPECT_EQ(alphaequal(a, b), equal);
    EXPECT_EQ(alphaequal(b, a), equal);
    const debruijn::dbptr da = debruijn::fromterm(a), db = debruijn::fromterm(b);
    EXPECT_EQ(debruijn::equal(da.get(), db.get()), equal);
}

// Gives every abstraction of the tree a name of its own, head byte q, that the term did
// not hold before; a walk that renames each binder with its bound variables.
void renameall(termrec* root, int& counter)
{
    std::vector<termrec*> binders;
    walkterm(root, [&](termrec* node) {
        if (node->isabs)
            binders.push_back(node);
        return walkstep::down;
    });
    for (termrec* binder : binders)
        renamebinder(binder, "q" + std::to_string(++counter));
}

TEST(alphaequal, tableofpairs)
{
    const paircase cases[] = {
        {"x", "x", true},
        {"x", "y", false},
        {"x1", "x01", false},
        {"λx.x", "λy.y", true},
        {"λx.x", "λx.y", false},
        {"λy.x", "λx.x", false},  // free x against a bound one
        {"λx.λy.(x)y", "λy.λx.(y)x", true},
        {"λx.λy.(x)y", "λx.λy.(y)x", false},
        {"λx.λx.x", "λx.λy.y", true},
        {"λx.λx.x", "λx.λy.x", false},  // the inner binder against the outer
        {"λx.(x)y", "λy.(y)y", false},  // the free y captured
        {"(λx.x)x", "(λy.y)x", true},   // x is free again after its abstraction
        {"(λx.x)x", "(λx.x)y", false},
        {"(x)y", "λx.y", false},
        {"(x)y", "(x)λy.y", false},
        {"((x)y)z", "(x)(y)z", false},
        {"λf.λx.(f)(f)x", "λg.λy.(g)(g)y", true},
        {"λf.λx.(f)(f)x", "λg.λy.(g)(y)y", false},
        {"(λx.λy.(y)x)λx.λy.(y)x", "(λa.λb.(b)a)λb.λa.(a)b", true},
    };
    for (const paircase& c : cases) {
        SCOPED_TRACE(std::string(c.a) + "  against  " + std::string(c.b));
        const termptr a = parsed(c.a), b = parsed(c.b);
        expectpair(a.get(), b.get(), c.equal);
    }
}

// A term, its copy with every binder renamed, and both after steps of the engine (which
// renames on its own), all compared pairwise against the reference.
TEST(alphaequal, randomtermsagreewiththedebruijnreducer)
{
    randomterms::generator generator(39);
    int counter = 0;
    int equalpairs = 0;
    for (int round = 0; round < 400; ++round) {
        const std::string text = generator.term();
        SCOPED_TRACE(printedutf8(readcp(text).get()));
        std::vector<termptr> terms;
        terms.push_back(readcp(text));
        termptr renamed = readcp(text);
        renameall(renamed.get(), counter);
        terms.push_back(std::move(renamed));
        for (int which = 0; which < 2; ++which) {
            termptr stepped = readcp(text);
            if (which == 1)
                renameall(stepped.get(), counter);
            for (int steps = 0; steps < 3; ++steps) {
                termrec* redex = nullptr;
                bool found = false;
                findredex(stepped.get(), redex, found);
                if (!found)
                    break;
                termrec* root = stepped.release();
                betastep(root, redex);
                stepped.reset(root);
            }
            terms.push_back(std::move(stepped));
        }
        // one variable changed: the renamed copy's first variable gets a name of its own
        termptr changed = readcp(text);
        renameall(changed.get(), counter);
        walkterm(changed.get(), [&](termrec* node) {
            if (!node->isvar)
                return walkstep::down;
            node->name = "w";
            return walkstep::stop;
        });
        terms.push_back(std::move(changed));
        for (std::size_t i = 0; i < terms.size(); ++i)
            for (std::size_t j = i; j < terms.size(); ++j) {
                const debruijn::dbptr di = debruijn::fromterm(terms[i].get());
                const debruijn::dbptr dj = debruijn::fromterm(terms[j].get());
                const bool expected = debruijn::equal(di.get(), dj.get());
                SCOPED_TRACE(printedutf8(terms[i].get()) + "  against  " +
                             printedutf8(terms[j].get()));
                EXPECT_EQ(alphaequal(terms[i].get(), terms[j].get()), expected);
                EXPECT_EQ(alphaequal(terms[j].get(), terms[i].get()), expected);
                equalpairs += expected ? 1 : 0;
            }
        EXPECT_TRUE(alphaequal(terms[0].get(), terms[1].get()));
        EXPECT_TRUE(alphaequal(terms[2].get(), terms[3].get()));
    }
    // the pairs were not all of one kind
    EXPECT_GT(equalpairs, 400 * 5);
    EXPECT_LT(equalpairs, 400 * 15);
}

using workloads::lambda;
using workloads::repeated;

constexpr std::size_t depth = 1'000'000;

// Binders named x1 ... xn around a body, each name its own.
std::string binders(std::size_t count, std::string_view head)
{
    std::string text;
    for (std::size_t i = 1; i <= count; ++i)
        text += lambda + std::string(head) + std::to_string(i) + ".";
    return text;
}

TEST(alphaequal, termsamillionlevelsdeep)
{
    // through bodies: the variable at the bottom bound by the outermost binder
    const termptr a = parsedcp(binders(depth, "x") + "x1");
    const termptr b = parsedcp(binders(depth, "y") + "y1");
    const termptr c = parsedcp(binders(depth, "y") + "y2");
    EXPECT_TRUE(alphaequal(a.get(), b.get()));
    EXPECT_FALSE(alphaequal(a.get(), c.get()));
    // through function parts and through arguments
    const termptr left =
        parsedcp(lambda + "x." + repeated("(", depth) + "x" + repeated(")x", depth));
    const termptr leftrenamed =
        parsedcp(lambda + "y." + repeated("(", depth) + "y" + repeated(")y", depth));
    const termptr leftfree =
        parsedcp(lambda + "y." + repeated("(", depth) + "y" + repeated(")y", depth - 1) + ")x");
    EXPECT_TRUE(alphaequal(left.get(), leftrenamed.get()));
    EXPECT_FALSE(alphaequal(left.get(), leftfree.get()));
    const termptr right = parsedcp(lambda + "x." + repeated("(x)", depth) + "x");
    const termptr rightrenamed = parsedcp(lambda + "z." + repeated("(z)", depth) + "z");
    EXPECT_TRUE(alphaequal(right.get(), rightrenamed.get()));
    EXPECT_FALSE(alphaequal(right.get(), left.get()));
    // after an early mismatch the tables are clean again for the next comparison
    EXPECT_TRUE(alphaequal(a.get(), b.get()));
}

}  // namespace
