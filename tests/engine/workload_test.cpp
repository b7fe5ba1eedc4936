// The workloads of the speed measurements, stepped through the click driver as the tool
// steps them, against the literal reference engine stepping its own copy: the printed term
// is the same at every step, and the name masks that the fast steps keep stay true. A step
// line kept from click to click and made from the one before is byte for byte the UTF-8 of
// the whole term printed afresh, on the workloads and on random terms.
#include <string>
#include <string_view>
#include <vector>

#include "engine/stepping.h"
#include "term/codepage.h"
#include "term/notation.h"
#include "tests/support/literal.h"
#include "tests/support/randomterms.h"
#include "tests/support/summarycheck.h"
#include "tests/support/termtest.h"
#include "tests/support/workloads.h"

namespace {

struct Case {
    const char* name;
    std::string text;
    int steps;  // compared from the first on, or all where fewer
};

// The literal engine walks up from every variable of the argument at every step: on the
// deep workloads, whose argument is the whole term, a few steps are all it can afford, so a
// smaller deep term of the same shape is stepped to its end besides.
TEST(workloadsteps, fastdriveragreeswithliteralateverystep)
{
    // clang-format off
    const Case cases[] = {
        {"pow2_10", workloads::pow2_10(), 300},
        {"mult100", workloads::mult100(), 300},
        {"fact5", workloads::fact(5), 300},
        {"fact6", workloads::fact(6), 300},
        {"deep300", workloads::deep(300), 400},
        {"deep10k", workloads::deep(10'000), 6},
    };
    // clang-format on
    for (const Case& c : cases)
        for (const bool keepline : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (keepline ? ", line kept" : ""));
            steprec fast;
            fast.keepline = keepline;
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
                // not ASSERT_EQ: long lines
                ASSERT_TRUE(fastline == slowline) << "step " << step + 1;
                ASSERT_TRUE(steplineutf8(fast) == cp1253toutf8(slowline)) << "step " << step + 1;
                ASSERT_EQ(summarycheck::summaryfault(fast.currentterm.get()), "")
                    << "step " << step + 1;
                ASSERT_EQ(fast.termsize, countnodes(fast.currentterm.get())) << "step " << step + 1;
            }
            EXPECT_GT(step, 0);
            abandonterm(fast);
        }
}

// Where a kept line must be right: renames in the body (its text is then printed afresh),
// abstractions of the body that rebind the bound name, a body that is the bound variable,
// names with Greek heads (two bytes in UTF-8), blanks, signs and hexadecimal suffixes, an
// argument that occurs many times, redexes in function parts, arguments and bodies, and
// clicks that find a redex without stepping (a step limit) between steps.
TEST(workloadsteps, keptlinesarethelinesprintedafresh)
{
    const std::string l = "\xEB";
    const std::string alpha = "\xE1", kappa = "\xEA", omega = "\xF9";
    std::vector<std::string> texts = {
        "(" + l + "x.(x)x)" + l + "y.y",
        "(" + l + "x." + l + "y.(x)y)y",
        "(" + l + "x." + l + "x.x)y",
        "(" + l + "x." + l + "y.(" + l + "x.x)x)y",
        "((" + l + "x." + l + "y.x)a)b",
        "(y)(" + l + "x.x)z",
        l + "z.(" + l + "x.x)z",
        "(" + l + alpha + "." + l + kappa + "1.((" + alpha + ")" + kappa + "1)" + alpha + ")(" +
            kappa + "1)" + omega,
        "(" + l + " 5.(" + l + "x$A.( 5) 5)x$A)(x+1)" + l + "y007.y007",
        "(" + l + "f." + l + "x.(f)(f)(f)(f)x)(" + l + "y.(y)y)z",
        "((" + l + "x.(x)(x)x)" + l + "x.(" + l + "x.x)x)((" + l + "u.u)v)w",
        "(" + l + "x2." + l + "x1.(x2)x1)x1",
        "((" + l + "m." + l + "n.(n)m)" + workloads::numeral(2) + ")" + workloads::numeral(3),
    };
    randomterms::generator random(0x11E5);
    for (int i = 0; i < 1500; ++i)
        texts.push_back(random.term());
    for (const std::string& text : texts) {
        SCOPED_TRACE(cp1253toutf8(text));
        steprec kept, plain;
        kept.keepline = true;
        std::string line;
        for (int click = 0; click < 24; ++click) {
            const bool maystep = click % 5 != 3;  // now and then a click that may not step
            const clickrec k = onestepclick(kept, &text, maystep);
            const clickrec p = onestepclick(plain, &text, maystep);
            ASSERT_EQ(k.count, p.count);
            ASSERT_EQ(k.arrowstays, p.arrowstays);
            for (int n = 0; n < k.count; ++n) {
                ASSERT_EQ(k.lines[n], p.lines[n]);
                if (k.lines[n] != linekind::step)
                    continue;
                line.clear();
                appendstepline(plain, line);
                ASSERT_EQ(steplineutf8(kept), cp1253toutf8(line)) << "click " << click + 1;
            }
            if (!k.arrowstays || kept.termsize > 5000)
                break;
        }
    }
}

}  // namespace
