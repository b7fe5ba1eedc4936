/*
 * Checks the engine's redex search, scope analysis, fresh naming and beta step against the literal
 * routines and a de Bruijn model on thousands of random terms. Each routine under comparison runs
 * on its own copy of the term, and a node is found again in a copy by its index in walk order,
 * since a copy has the same shape. Before each step, expectsameanalysis compares scope marks, free
 * lists and new names. The test then steps the term, compares printed text, node counts and de
 * Bruijn forms, and counts the steps that renamed and the steps where the bare numbering captured.
 */
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/betastep.h"
#include "engine/redex.h"
#include "engine/rename.h"
#include "engine/scopes.h"
#include "term/termwalk.h"
#include "term/codepage.h"
#include "tests/support/debruijn.h"
#include "tests/support/literal.h"
#include "tests/support/plainroutines.h"
#include "tests/support/randomterms.h"
#include "tests/support/summarycheck.h"
#include "tests/support/termtest.h"

namespace {

// The nodes of a tree in print order.
std::vector<termrec*> nodesof(termrec* root)
{
    std::vector<termrec*> nodes;
    // Returning down at every node descends into every subtree, so each node appears once, and two
    // copies of one term give vectors of equal length whose entries match by index.
    walkterm(root, [&](termrec* node) {
        nodes.push_back(node);
        return walkstep::down;
    });
    return nodes;
}

// Free flags and binder lists of two copies of one term, binders named by their position.
void expectsamescopes(termrec* a, termrec* b)
{
    const std::vector<termrec*> na = nodesof(a), nb = nodesof(b);
    ASSERT_EQ(na.size(), nb.size());
    // Binder pointers differ between copies, so each binder is compared by its index in its own
    // tree; at throws when a binder lies outside the tree, which fails the test.
    std::unordered_map<const termrec*, std::size_t> pa, pb;
    for (std::size_t i = 0; i < na.size(); ++i) {
        pa[na[i]] = i;
        pb[nb[i]] = i;
    }
    for (std::size_t i = 0; i < na.size(); ++i) {
        if (!na[i]->isvar)
            continue;
        EXPECT_EQ(na[i]->free, nb[i]->free) << "variable " << i;
        std::vector<std::size_t> la, lb;
        for (const termlink* c = na[i]->binders; c != nullptr; c = c->next)
            la.push_back(pa.at(c->node));
        for (const termlink* c = nb[i]->binders; c != nullptr; c = c->next)
            lb.push_back(pb.at(c->node));
        EXPECT_EQ(la, lb) << "variable " << i;
    }
}

// The redex of a copy: the node at the same print position.
termrec* samenode(termrec* root, termrec* copyroot, termrec* node)
{
    // Gives nullptr when node is not in root; the callers dereference the result, so node must
    // belong to root.
    const std::vector<termrec*> from = nodesof(root), to = nodesof(copyroot);
    for (std::size_t i = 0; i < from.size(); ++i)
        if (from[i] == node)
            return to[i];
    return nullptr;
}

termptr copied(const termrec* root)
{
    termrec* copy = nullptr;
    copyterm(root, copy);
    return termptr(copy);
}

// Scope analysis and the new names of every occurrence, fast against literal.
void expectsameanalysis(termrec* root, termrec* redex)
{
    termptr fast = copied(root), slow = copied(root);
    termrec* fastredex = samenode(root, fast.get(), redex);
    termrec* slowredex = samenode(root, slow.get(), redex);
    for (bool body : {false, true}) {
        // The argument and the abstraction's body are each analysed as a region of their own,
        // running from and to the same node.
        termrec* f = body ? fastredex->first->first : fastredex->second;
        termrec* s = body ? slowredex->first->first : slowredex->second;
        markscopes(f, f);
        literal::markscopes(s, s);
    }
    expectsamescopes(fast.get(), slow.get());

    // A region that ends above its subtree: the body analysed up to the root.
    markscopes(fastredex->first->first, fast.get());
    literal::markscopes(slowredex->first->first, slow.get());
    expectsamescopes(fast.get(), slow.get());
    // The body is marked again as its own region, so the binder lists that freshnames reads below
    // come from a body-only analysis.
    markscopes(fastredex->first->first, fastredex->first->first);
    literal::markscopes(slowredex->first->first, slowredex->first->first);

    abdvarrec *free = nullptr, *slowfree = nullptr;
    freevars(fastredex->second, free);
    literal::freevars(slowredex->second, slowfree);
    EXPECT_EQ(joinedcp(free), joinedcp(slowfree));
    walkterm(fastredex->first->first, [&](termrec* node) {
        if (!node->isvar)
            return walkstep::down;
        termlink *clash = nullptr, *slowclash = nullptr;
        abdvarrec *names = nullptr, *slownames = nullptr;
        freshnames(node->binders, free, clash, names);
        // Both routines get the fast tree's binder list and the same free list, so any difference
        // can only come from the routines themselves.
        literal::freshnames(node->binders, free, slowclash, slownames);
        EXPECT_EQ(joinedcp(clash), joinedcp(slowclash));
        EXPECT_EQ(joinedcp(names), joinedcp(slownames));
        for (termlink* c : {clash, slowclash})
            if (c != nullptr)
                disposelinks(c);
        disposenames(names);
        disposenames(slownames);
        return walkstep::over;
    });
    disposenames(free);
    disposenames(slowfree);
}

// Every step of a few thousand random terms: the engine gives what the literal routines
// give, its result is alpha-equivalent to the true normal-order reduct, and where the bare
// numbering gives a capture-free result the engine's names are exactly the numbering's.
// The name masks that the engine keeps from step to step stay true.
TEST(randomsteps, engineagreeswithliteralanddebruijn)
{
    // The fixed seed replays the same terms on every run, so a failing round can be reproduced.
    randomterms::generator random(0x5EED2024);
    long steps = 0, renamingsteps = 0, mendedsteps = 0;
    const long rounds = 6000;
    for (long round = 0; round < rounds && !HasFailure(); ++round) {
        const std::string text = random.term();
        SCOPED_TRACE(cp1253toutf8(text));
        termptr term = parsedcp(text);
        ASSERT_NE(term, nullptr);
        for (int step = 0; step < 10 && !HasFailure(); ++step) {
            termrec *redex = nullptr, *slowredex = nullptr;
            bool found = false, slowfound = false;
            findredex(term.get(), redex, found);
            literal::findredex(term.get(), slowredex, slowfound);
            ASSERT_EQ(found, slowfound);
            if (!found)
                break;
            ASSERT_EQ(redex, slowredex);
            std::size_t size = countnodes(term.get());
            if (size > 3000)
                break;
            const std::string before = printedutf8(term.get());
            SCOPED_TRACE("step from " + before);

            expectsameanalysis(term.get(), redex);

            // The de Bruijn form is taken and stepped before the engine changes the tree, so it is
            // the reduct that the engine's result must match up to names.
            debruijn::dbptr expected = debruijn::fromterm(term.get());
            ASSERT_TRUE(debruijn::step(expected));
            // slow is stepped below by the literal routine with its last argument true; bare is
            // stepped with false, which is the bare numbering that the final counts refer to.
            termptr slow = copied(term.get()), bare = copied(term.get());
            termrec* slowroot = slow.release();
            termrec* bareroot = bare.release();
            termrec* slowr = samenode(term.get(), slowroot, redex);
            termrec* barer = samenode(term.get(), bareroot, redex);

            const std::size_t predicted = sizeafterstep(redex, size);
            // checkedstep takes the root by reference and may replace it, so the termptr gives up
            // the root for the call and then takes back whatever comes out; the size it updates is
            // checked against the prediction afterwards.
            termrec* root = term.release();
            ASSERT_TRUE(checkedstep(root, redex, size));
            term.reset(root);
            // renamecount is read before and after the literal step, and any change adds one to
            // renamingsteps through the bool's conversion.
            const long renames = literal::renamecount;
            literal::betastep(slowroot, slowr, true);
            slow.reset(slowroot);
            literal::betastep(bareroot, barer, false);
            bare.reset(bareroot);
            renamingsteps += literal::renamecount != renames;
            ++steps;

            ASSERT_TRUE(checktree(term.get()));
            EXPECT_EQ(summarycheck::summaryfault(term.get()), "");
            EXPECT_EQ(countnodes(term.get()), predicted);
            EXPECT_EQ(size, predicted);
            const std::string after = printedutf8(term.get());
            EXPECT_EQ(after, printedutf8(slow.get()));
            const debruijn::dbptr got = debruijn::fromterm(term.get());
            EXPECT_TRUE(debruijn::equal(got.get(), expected.get()))
                << after << "\n"
                << debruijn::show(got.get()) << "\n"
                << debruijn::show(expected.get());
            const debruijn::dbptr baregot = debruijn::fromterm(bare.get());
            // Where the bare result is alpha-equivalent to the true reduct, the engine must have
            // chosen exactly its names; otherwise the step counts as mended.
            if (debruijn::equal(baregot.get(), expected.get()))
                EXPECT_EQ(after, printedutf8(bare.get()));
            else
                ++mendedsteps;
        }
    }
    std::printf("%ld steps, %ld with renames, %ld where the bare numbering captures\n", steps,
                renamingsteps, mendedsteps);
    // These floors make sure that the 6000 random rounds reach renaming and capture at all.
    EXPECT_GT(renamingsteps, steps / 10);
    EXPECT_GT(mendedsteps, 150);
}

}  // namespace
