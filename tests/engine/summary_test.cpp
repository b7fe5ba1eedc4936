// The name masks kept beside the nodes: made from a tree, copied with it, forgotten, and
// kept true by the steps, also where two names share a mask.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/summary.h"
#include "term/termwalk.h"
#include "tests/support/literal.h"
#include "tests/support/summarycheck.h"
#include "tests/support/termtest.h"

namespace {

namemask masksof(const std::vector<std::string>& names)
{
    namemask mask = 0;
    for (const std::string& n : names)
        mask |= namebit(cp(n));
    return mask;
}

// Made at once for a parsed tree, the masks are those of the names themselves, free names
// included, as long as a subtree has few free names; with many, an abstraction keeps its
// own name's mask among the free names of its body's.
TEST(summaries, madefromthetree)
{
    struct Case {
        std::string_view text;
        std::vector<std::string> names, binders, free;
        bool exact;
    };
    const Case cases[] = {
        {"x", {"x"}, {}, {"x"}, true},
        {"λx.x", {"x"}, {"x"}, {}, true},
        {"λx.(x)y", {"x", "y"}, {"x"}, {"y"}, true},
        {"λx1.x", {"x"}, {"x1"}, {"x"}, true},
        {"λx.λx.x", {"x"}, {"x"}, {}, true},
        {"(λx.(x)x)λy.(y)z", {"x", "y", "z"}, {"x", "y"}, {"z"}, true},
        {"λf.λx.(f)(f)(f)x", {"f", "x"}, {"f", "x"}, {}, true},
        // clang-format off
        {"λa.(((((((((a)b)c)d)e)f)g)h)i)j", {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"},
         {"a"}, {"b", "c", "d", "e", "f", "g", "h", "i", "j"}, false},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        termptr term = parsed(c.text);
        ASSERT_FALSE(summarized(term.get()));
        summarize(term.get());
        ASSERT_TRUE(summarized(term.get()));
        const summaryrec& s = summaryof(term.get());
        EXPECT_EQ(s.names, masksof(c.names));
        EXPECT_EQ(s.binders, masksof(c.binders));
        if (c.exact)
            EXPECT_EQ(s.freenames, masksof(c.free));
        else
            EXPECT_EQ(s.freenames & masksof(c.free), masksof(c.free));
        EXPECT_EQ(summarycheck::summaryfault(term.get()), "");
        walkterm(term.get(), [](termrec* node) {
            EXPECT_TRUE(summarized(node));
            return walkstep::down;
        });
    }
}

TEST(summaries, copiedforgottenandmadeagain)
{
    termptr term = parsed("(λf.λx.(f)(f)x)λy.(y)z");
    summarize(term.get());
    std::size_t nodes = 0;
    termptr copy(copysummarized(term.get(), nodes));
    EXPECT_EQ(nodes, countnodes(term.get()));
    EXPECT_TRUE(checktree(copy.get()));
    EXPECT_EQ(printedutf8(copy.get()), printedutf8(term.get()));
    std::vector<const termrec*> from, to;
    walkterm(term.get(), [&](termrec* n) {
        from.push_back(n);
        return walkstep::down;
    });
    walkterm(copy.get(), [&](termrec* n) {
        to.push_back(n);
        return walkstep::down;
    });
    ASSERT_EQ(from.size(), to.size());
    for (std::size_t i = 0; i < from.size(); ++i) {
        EXPECT_NE(from[i], to[i]);
        EXPECT_EQ(summaryof(to[i]).names, summaryof(from[i]).names);
        EXPECT_EQ(summaryof(to[i]).binders, summaryof(from[i]).binders);
        EXPECT_EQ(summaryof(to[i]).freenames, summaryof(from[i]).freenames);
        if (to[i]->isvar) {
            EXPECT_TRUE(to[i]->free && to[i]->binders == nullptr);
        }
    }
    forgetsummaries(copy.get());
    walkterm(copy.get(), [](termrec* n) {
        EXPECT_FALSE(summarized(n));
        return walkstep::down;
    });
    summarize(copy->first);  // that part alone
    EXPECT_FALSE(summarized(copy.get()));
    EXPECT_TRUE(summarized(copy->first->first->first));
    EXPECT_FALSE(summarized(copy->second));
}

// Two names with one mask: an abstraction of one must not take the other's free
// occurrences out of its free names, nor may a step take them for occurrences of its own.
TEST(summaries, namessharingamaskstaydistinct)
{
    const std::string heads = "abcdeghijklmnopqrsuvwxyz";
    std::string p, q;
    for (std::size_t i = 0; i < heads.size() && q.empty(); ++i)
        for (std::size_t j = 0; j < heads.size() && q.empty(); ++j)
            for (int k = 1; k < 100 && q.empty(); ++k) {
                const std::string a(1, heads[i]), b = std::string(1, heads[j]) + std::to_string(k);
                if (namebit(a) == namebit(b)) {
                    p = a;
                    q = b;
                }
            }
    ASSERT_FALSE(q.empty());
    SCOPED_TRACE(p + " and " + q);
    const std::string l = "λ";

    // λp.(p)q with its body's masks made first: the body's free names are known only by
    // their masks then, and λp may not take p's out, which is q's.
    termptr bodyfirst = parsed(l + p + ".(" + p + ")" + q);
    summarize(bodyfirst->first);
    summarize(bodyfirst.get());
    EXPECT_EQ(summaryof(bodyfirst.get()).freenames, namebit(q));
    EXPECT_EQ(summarycheck::summaryfault(bodyfirst.get()), "");

    // clang-format off
    const std::string texts[] = {
        "(" + l + q + "." + l + p + ".(" + p + ")" + q + ")z",            // q bound by the redex below λp
        "(" + l + q + "." + l + p + "." + l + "t.(" + q + ")" + p + ")t",  // and renamed away from t
        "((" + l + p + "." + l + q + ".(" + q + ")" + p + ")" + q + ")" + p,
        "(" + l + "f.(f)(f)" + q + ")" + l + p + "." + l + q + ".(" + p + ")" + q,
        "((" + l + "x.(x)x)" + l + p + ".(" + p + ")" + q + ")" + l + q + "." + p,
    };
    // clang-format on
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        termptr fast = parsed(text), slow = parsed(text);
        summarize(fast.get());
        for (int step = 0; step < 6; ++step) {
            const std::string fastprinted = stepprintedutf8(fast);
            termrec* redex = nullptr;
            bool found = false;
            literal::findredex(slow.get(), redex, found);
            if (!found) {
                EXPECT_EQ(fastprinted, "NORMAL FORM");
                break;
            }
            termrec* root = slow.release();
            literal::betastep(root, redex, true);
            slow.reset(root);
            EXPECT_EQ(fastprinted, printedutf8(slow.get())) << "step " << step + 1;
            EXPECT_EQ(summarycheck::summaryfault(fast.get()), "");
        }
    }
}

}  // namespace
