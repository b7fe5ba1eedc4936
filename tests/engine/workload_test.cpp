// The workloads of the speed measurements, stepped through the click driver as the tool
// steps them, against the literal reference engine stepping its own copy: the printed term
// is the same at every step, and the name masks that the fast steps keep stay true.
#include <string>

#include "bench/workloads.h"
#include "engine/stepping.h"
#include "enginetest.h"
#include "literal.h"
#include "summarycheck.h"

namespace {

using namespace enginetest;

class workloadsteps : public leakcheck {};

struct Case {
    const char* name;
    std::string text;
    int steps;  // compared from the first on, or all where fewer
};

// The literal engine walks up from every variable of the argument at every step: on the
// deep workloads, whose argument is the whole term, a few steps are all it can afford, so a
// smaller deep term of the same shape is stepped to its end besides.
TEST_F(workloadsteps, fastdriveragreeswithliteralateverystep)
{
    const Case cases[] = {
        {"pow2_10", workloads::pow2_10(), 300},
        {"mult100", workloads::mult100(), 300},
        {"fact5", workloads::fact(5), 300},
        {"fact6", workloads::fact(6), 300},
        {"deep300", workloads::deep(300), 400},
        {"deep10k", workloads::deep(10'000), 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        steprec fast;
        termptr slow = parsedcp(c.text);
        ASSERT_NE(slow, nullptr);
        std::string fastline, slowline;
        int step = 0;
        for (; step <= c.steps; ++step) {
            const clickrec click = onestepclick(fast, &c.text);
            termrec* redex = nullptr;
            bool found = false;
            literal::findredex(slow.get(), redex, found);
            const bool fastfound = click.arrowstays;
            ASSERT_EQ(fastfound, found) << "step " << step + 1;
            if (!found)
                break;
            termrec* root = slow.release();
            literal::betastep(root, redex, true);
            slow.reset(root);
            fastline.clear();
            appendstepline(fast, fastline);
            slowline.assign(steplineprefix);
            printterm(slow.get(), slowline);
            ASSERT_TRUE(fastline == slowline) << "step " << step + 1;  // not ASSERT_EQ: long lines
            ASSERT_TRUE(summarycheck::summariesaretrue(fast.currentterm.get())) << "step " << step + 1;
            ASSERT_EQ(fast.termsize, countnodes(fast.currentterm.get())) << "step " << step + 1;
        }
        EXPECT_GT(step, 0);
        abandonterm(fast);
    }
}

} // namespace
