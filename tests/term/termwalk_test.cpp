#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "term/termrec.h"
#include "term/termwalk.h"
#include "tests/support/termtest.h"
#include "tests/support/workloads.h"

namespace {

// The nodes of term in print order, found by recursion on small terms (the oracle).
void printorder(const termrec* node, std::vector<const termrec*>& order)
{
    order.push_back(node);
    if (node->first != nullptr)
        printorder(node->first, order);
    if (node->second != nullptr)
        printorder(node->second, order);
}

// What walkonward enters from start, and the applications it goes between.
struct onwardrec {
    std::vector<const termrec*> entered;
    std::vector<const termrec*> between;
};

onwardrec walkedonward(termrec* start)
{
    onwardrec walked;
    walkonward(
        start,
        [&walked](termrec* node) {
            walked.entered.push_back(node);
            return walkstep::down;
        },
        [&walked](termrec* app) { walked.between.push_back(app); });
    return walked;
}

// From any node, the onward walk enters the rest of the whole tree in print order, and
// goes between an application's parts exactly for those whose argument it then enters.
TEST(termwalk, onwardfromanynodeenterstherestofthetreeinprintorder)
{
    for (const char* text : {"x", "λx.(x)y", "((a)(b)c)λd.(d)(e)f", "(λx.λy.(y)x)(λz.z)w"}) {
        SCOPED_TRACE(text);
        termptr term = parsed(text);
        std::vector<const termrec*> order;
        printorder(term.get(), order);
        for (std::size_t i = 0; i < order.size(); ++i) {
            const onwardrec walked = walkedonward(const_cast<termrec*>(order[i]));
            EXPECT_EQ(walked.entered,
                      std::vector<const termrec*>(order.begin() + std::ptrdiff_t(i), order.end()));
            std::vector<const termrec*> apps;
            for (const termrec* node : walked.entered)
                if (node != order[i] && node->parent != nullptr && node->parent->second == node)
                    apps.push_back(node->parent);
            EXPECT_EQ(walked.between, apps);
        }
    }
}

// The onward walk stops where enter says, and climbs a million levels without a stack:
// from the innermost variable of the left comb it goes on to every argument, innermost
// first; from the numeral's innermost variable nothing follows.
TEST(termwalk, onwardclimbsdeeptermsandstopswhentold)
{
    termptr comb = parsedcp(workloads::comb(1'000'000));
    termrec* innermost = comb.get();
    while (innermost->first != nullptr)
        innermost = innermost->first;
    const onwardrec walked = walkedonward(innermost);
    EXPECT_EQ(walked.entered.size(), 1'000'001u);
    EXPECT_EQ(walked.between.size(), 1'000'000u);
    EXPECT_EQ(walked.between.front(), innermost->parent);
    EXPECT_EQ(walked.between.back(), comb.get());

    termptr numeral = parsedcp(workloads::numeral(1'000'000));
    termrec* last = numeral.get();
    while (last->first != nullptr)
        last = last->second != nullptr ? last->second : last->first;
    EXPECT_EQ(walkedonward(last).entered.size(), 1u);

    std::size_t entered = 0;
    EXPECT_FALSE(walkonward(
        innermost,
        [&entered](termrec*) { return ++entered == 3 ? walkstep::stop : walkstep::down; },
        [](termrec*) {}));
    EXPECT_EQ(entered, 3u);
}

}  // namespace
