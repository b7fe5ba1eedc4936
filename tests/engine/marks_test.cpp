// The marks of term lines against the literal engine on random terms with renaming: where
// the redex, the argument's copies and the renamed binders lie, found without the printer.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/stepping.h"
#include "term/codepage.h"
#include "tests/support/literal.h"
#include "tests/support/randomterms.h"
#include "tests/support/termtest.h"

namespace {

// The UTF-8 form of a node's name.
std::string utf8name(const termrec* node)
{
    return cp1253toutf8(node->name.str());
}

// The term printed as UTF-8 by plain recursion, with where each node's form begins and ends.
void printwithplaces(const termrec* node, std::string& text,
                     std::map<const termrec*, rangerec>& places)
{
    const std::size_t begin = text.size();
    if (node->isvar) {
        text += utf8name(node);
    } else if (node->isabs) {
        text += cp1253toutf8(std::string(1, lambdabyte)) + utf8name(node) + ".";
        printwithplaces(node->first, text, places);
    } else {
        text += "(";
        printwithplaces(node->first, text, places);
        text += ")";
        printwithplaces(node->second, text, places);
    }
    places[node] = {begin, text.size()};
}

void collect(termrec* node, std::vector<termrec*>& nodes)
{
    nodes.push_back(node);
    if (node->first != nullptr)
        collect(node->first, nodes);
    if (node->second != nullptr)
        collect(node->second, nodes);
}

// The variables of the body that the abstraction binds.
void occurrences(termrec* node, const std::string& x, std::set<const termrec*>& found)
{
    if (node->isvar) {
        if (node->name == x)
            found.insert(node);
    } else if (node->isabs) {
        if (node->name != x)
            occurrences(node->first, x, found);
    } else {
        occurrences(node->first, x, found);
        occurrences(node->second, x, found);
    }
}

// The marks that a line of the literal term must have, offsets from the term's start.
struct expectedrec {
    std::string text;
    bool hasredex = false;
    rangerec head, body, argument;
    std::vector<rangerec> copies, renamed;
};

expectedrec redexplaces(termrec* root)
{
    expectedrec e;
    std::map<const termrec*, rangerec> places;
    printwithplaces(root, e.text, places);
    termrec* redex = nullptr;
    literal::findredex(root, redex, e.hasredex);
    if (e.hasredex) {
        const rangerec a = places.at(redex->first);
        const std::size_t headend = a.begin + 2 + utf8name(redex->first).size() + 1;
        e.head = {a.begin, headend};
        e.body = {headend, a.end};
        e.argument = places.at(redex->second);
    }
    return e;
}

std::vector<rangerec> shifted(const std::vector<rangerec>& ranges, std::size_t by)
{
    std::vector<rangerec> out;
    out.reserve(ranges.size());
    for (const rangerec& r : ranges)
        out.push_back({r.begin - by, r.end - by});
    return out;
}

void expectsame(const linemarksrec& got, std::size_t prefix, const expectedrec& e)
{
    ASSERT_EQ(got.hasredex, e.hasredex);
    if (e.hasredex) {
        EXPECT_EQ(got.head.begin - prefix, e.head.begin);
        EXPECT_EQ(got.head.end - prefix, e.head.end);
        EXPECT_EQ(got.body.end - prefix, e.body.end);
        EXPECT_EQ(got.argument.begin - prefix, e.argument.begin);
        EXPECT_EQ(got.argument.end - prefix, e.argument.end);
    }
    EXPECT_EQ(shifted(got.copies, prefix), e.copies);
    EXPECT_EQ(shifted(got.renamed, prefix), e.renamed);
}

// Random terms that rename often, stepped by the click driver with marking on and by the
// literal engine beside it. After each literal step the copies are the largest subtrees of
// nodes that were not in the term before, and the renamed binders the abstractions whose
// names changed; their places, and the next redex's, come from a recursive printer.
TEST(randommarks, marksagreewiththeliteralengine)
{
    randomterms::generator random(0x3A5C0FFE);
    long steps = 0, renamingsteps = 0, copyingsteps = 0;
    for (long round = 0; round < 3000 && !HasFailure(); ++round) {
        const std::string text = random.term();
        // step lines made from the line before, or printed whole
        const bool keepline = round % 2 == 1;
        SCOPED_TRACE(cp1253toutf8(text) + (keepline ? ", lines kept" : ", lines printed whole"));
        steprec state;
        state.marking = true;
        state.keepline = keepline;
        termptr slow = parsedcp(text);
        clickrec click = onestepclick(state, &text);
        ASSERT_GE(click.count, 1);
        ASSERT_EQ(click.lines[0], linekind::input);
        expectsame(state.inputmarks, 0, redexplaces(slow.get()));
        for (int step = 0; step < 8 && click.arrowstays && !HasFailure(); ++step) {
            if (step > 0)
                click = onestepclick(state, nullptr);
            if (click.lines[click.count - 1] != linekind::step)
                break;
            if (countnodes(slow.get()) > 2000)
                break;

            // The literal step, and what it left in place and put in.
            termrec* redex = nullptr;
            bool found = false;
            literal::findredex(slow.get(), redex, found);
            ASSERT_TRUE(found);
            std::vector<termrec*> before;
            collect(slow.get(), before);
            std::set<const termrec*> bound;
            occurrences(redex->first->first, redex->first->name, bound);
            std::map<const termrec*, std::string> kept;  // nodes that stay, with their names
            for (termrec* node : before)
                if (bound.count(node) == 0)
                    kept[node] = node->name;
            termrec* root = slow.release();
            literal::betastep(root, redex, true);
            slow.reset(root);

            expectedrec e = redexplaces(slow.get());
            std::map<const termrec*, rangerec> places;
            std::string ignored;
            printwithplaces(slow.get(), ignored, places);
            std::vector<termrec*> after;
            collect(slow.get(), after);
            for (termrec* node : after) {  // in print order
                const bool isnew = kept.count(node) == 0;
                if (isnew && (node->parent == nullptr || kept.count(node->parent) > 0))
                    e.copies.push_back(places.at(node));
                if (!isnew && node->isabs && kept.at(node) != node->name) {
                    const std::size_t begin = places.at(node).begin;
                    e.renamed.push_back({begin, begin + 2 + utf8name(node).size() + 1});
                }
            }

            const linemarksrec* made = nullptr;
            const std::string line = steplineutf8(state, made);
            const linemarksrec marks = *made;
            ASSERT_EQ(line, std::string(steplineprefix) + e.text);
            SCOPED_TRACE("step to " + line);
            expectsame(marks, steplineprefix.size(), e);
            ++steps;
            renamingsteps += !e.renamed.empty();
            copyingsteps += e.copies.size() >= 2;
        }
    }
    std::printf("%ld steps, %ld renaming, %ld with two copies or more\n", steps, renamingsteps,
                copyingsteps);
    EXPECT_GT(renamingsteps, steps / 20);
    EXPECT_GT(copyingsteps, steps / 20);
}

}  // namespace
