// Every allocation of reading, stepping and clicking made to fail in turn. A failure comes
// out as std::bad_alloc with the term exactly as it was and nothing left behind, or is
// absorbed with the operation done all the same; either way the next try gives the result
// that an undisturbed run gives.
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/betastep.h"
#include "engine/redex.h"
#include "engine/scopes.h"
#include "engine/stepping.h"
#include "term/codepage.h"
#include "term/notation.h"
#include "term/pool.h"
#include "term/termrec.h"
#include "tests/alloc/failalloc.h"
#include "tests/support/termtest.h"
#include "tests/support/workloads.h"

namespace {

// A numeral in UTF-8, as the texts are written.
std::string numeral(std::size_t count)
{
    return cp1253toutf8(workloads::numeral(count));
}

// Stops at this many tries of one operation: far more allocations than any case makes.
constexpr std::size_t mosttries = 200'000;

// The texts, in UTF-8: copies, renaming, dropping, long names, and a few thousand nodes.
const std::vector<std::string>& texts()
{
    static const std::vector<std::string> all = {
        "(λx.(x)x)λy.(y)y",
        "(λx.λy.(x)y)y",
        "(λx.λy.λz.((x)y)z)(y)z",
        "(λx.λy.((x)y)x)(y)z",
        "(λx.y)λz.(z)z",
        "((λx.λy.(y)x)λf.λx.(f)(f)x)λf.λx.(f)(f)x",
        "(λx.λy00000000000000000001.(x)y00000000000000000001)(y00000000000000000001)x",
        "(λx.(x)(x)x)" + numeral(3000),
        "(λa.(λx.(x)(x)x)a)(λz.(z)z)" + numeral(500),
    };
    return all;
}

// The printed terms of an undisturbed run, the input first, up to 12 steps.
std::vector<std::string> undisturbed(const std::string& text)
{
    std::vector<std::string> terms{text};
    termrec* root = parsedcp(text).release();
    std::size_t size = countnodes(root);
    for (int i = 0; i < 12; ++i) {
        termrec* redex = nullptr;
        bool found = false;
        findredex(root, redex, found);
        if (!found || !checkedstep(root, redex, size))
            break;
        terms.push_back(printedcp(root));
    }
    disposeterm(root);
    return terms;
}

struct recordrec {
    std::uint64_t payload[5] = {};
};

// After makeroom, as many records as it was asked for are made without any allocation;
// a makeroom that runs out leaves the pool as it was, and usable.
TEST(poolroom, recordsmadeafterroomallocatenothing)
{
    for (const std::size_t count : {std::size_t{1}, std::size_t{40'000}, std::size_t{300'000}}) {
        SCOPED_TRACE(count);
        poolrec<recordrec> pool;
        bool threw = false;
        failallocafter(0);
        try {
            pool.makeroom(count);
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        EXPECT_TRUE(stopfailing());
        EXPECT_TRUE(threw);
        EXPECT_EQ(pool.count(), 0u);
        pool.makeroom(count);
        std::vector<recordrec*> made(count);
        failallocafter(0);
        for (recordrec*& r : made)
            r = pool.make();
        EXPECT_FALSE(stopfailing());
        EXPECT_EQ(pool.count(), count);
        for (std::size_t i = 1; i < count; ++i)
            ASSERT_GT(made[i], made[i - 1]);  // a fresh pool, lowest first
        for (recordrec* r : made)
            pool.release(r);
        EXPECT_EQ(pool.count(), 0u);
    }
}

// The leak check of every test follows TearDown: allocations must succeed again by then,
// also after an assertion that ended a test early.
class failingalloc : public ::testing::Test {
protected:
    void TearDown() override { stopfailing(); }
};

// A reading takes its nodes from the pool's room and allocates only as it enters names of
// more than one byte (one-byte names stay entered): before each try the names that no
// node holds are given back, so that the reading enters its names again, and each entry
// can be made to fail, at the start of the text, in its middle and at its end.
TEST_F(failingalloc, areadingthatrunsoutbuildsnothing)
{
    const std::vector<std::string> readings = {
        "(λx1.λy1.(x1)y1)y1",
        "(λx.λy00000000000000000001.(x)y00000000000000000001)(y00000000000000000001)x",
        "(λx.(x)(x)x)(" + numeral(3000) + ")g12",
    };
    const std::size_t nodes = livenodes();
    for (const std::string& utf8 : readings) {
        const std::string text = cp(utf8);
        SCOPED_TRACE(utf8.substr(0, 60));
        std::size_t tries = 0;
        for (bool reached = true; reached; ++tries) {
            ASSERT_LT(tries, mosttries);
            termrec* root = nullptr;
            bool ok = false;
            bool threw = false;
            sweepnames();
            failallocafter(tries);
            try {
                parseterm(text, root, ok);
            } catch (const std::bad_alloc&) {
                threw = true;
            }
            reached = stopfailing();
            if (threw) {
                ASSERT_EQ(root, nullptr);
                ASSERT_EQ(livenodes(), nodes);
                continue;
            }
            ASSERT_TRUE(ok);
            ASSERT_TRUE(checktree(root));
            EXPECT_EQ(printedcp(root), text);
            disposeterm(root);
        }
        EXPECT_GT(tries, 1u);  // at least one allocation was made to fail
    }
}

TEST_F(failingalloc, astepthatrunsoutleavesthetermasitwas)
{
    std::size_t failures = 0;
    for (const std::string& utf8 : texts()) {
        SCOPED_TRACE(utf8.substr(0, 60));
        const std::vector<std::string> terms = undisturbed(cp(utf8));
        ASSERT_GT(terms.size(), 1u);
        for (std::size_t step = 1; step < terms.size(); ++step) {
            SCOPED_TRACE(step);
            for (std::size_t tries = 0, reached = true; reached; ++tries) {
                ASSERT_LT(tries, mosttries);
                termrec* root = parsedcp(terms[step - 1]).release();
                std::size_t size = countnodes(root);
                const std::size_t sizebefore = size;
                termrec* redex = nullptr;
                bool found = false;
                findredex(root, redex, found);
                ASSERT_TRUE(found);
                const std::size_t nodesbefore = livenodes(), namesbefore = livenamecells();
                bool threw = false;
                bool taken = false;
                failallocafter(tries);
                try {
                    taken = checkedstep(root, redex, size);
                } catch (const std::bad_alloc&) {
                    threw = true;
                }
                reached = stopfailing();
                failures += reached;
                ASSERT_TRUE(checktree(root));
                if (threw) {
                    ASSERT_EQ(printedcp(root), terms[step - 1]);
                    ASSERT_EQ(size, sizebefore);
                    ASSERT_EQ(livenodes(), nodesbefore);
                    ASSERT_EQ(livenamecells(), namesbefore);
                    // nothing half made is left for the step made again: no summary of a
                    // subtree that was walked only in part
                    findredex(root, redex, found);
                    ASSERT_TRUE(found && checkedstep(root, redex, size));
                    ASSERT_EQ(printedcp(root), terms[step]);
                } else {
                    ASSERT_TRUE(taken);
                    ASSERT_EQ(printedcp(root), terms[step]);
                    ASSERT_EQ(size, countnodes(root));
                    // the summaries left behind serve the next step as well
                    if (step + 1 < terms.size()) {
                        findredex(root, redex, found);
                        ASSERT_TRUE(found && checkedstep(root, redex, size));
                        ASSERT_EQ(printedcp(root), terms[step + 1]);
                    }
                }
                disposeterm(root);
            }
        }
    }
    EXPECT_GT(failures, 0u);
}

// A click that runs out of memory leaves the driver where it was: on a first click with no
// term, or with the term as read when its first step ran out; the next click goes on as if
// nothing had happened.
TEST_F(failingalloc, aclickthatrunsoutcanbemadeagain)
{
    for (const std::string& utf8 : texts()) {
        SCOPED_TRACE(utf8.substr(0, 60));
        const std::string text = cp(utf8);
        const std::vector<std::string> terms = undisturbed(text);
        for (std::size_t tries = 0, reached = true; reached; ++tries) {
            ASSERT_LT(tries, mosttries);
            steprec state;
            clickrec click;
            bool threw = false;
            failallocafter(tries);
            try {
                click = onestepclick(state, &text);
            } catch (const std::bad_alloc&) {
                threw = true;
            }
            reached = stopfailing();
            if (threw) {
                ASSERT_EQ(state.stepstate, stepstatus::nostep);
                if (state.currentterm != nullptr) {
                    ASSERT_EQ(printedcp(state.currentterm.get()), text);
                }
                click = onestepclick(state, &text);  // the same click again
            }
            ASSERT_EQ(click.count, 2);
            ASSERT_EQ(click.lines[0], linekind::input);
            ASSERT_EQ(click.lines[1], linekind::step);
            ASSERT_EQ(printedcp(state.currentterm.get()), terms[1]);
            abandonterm(state);
        }
    }
}

}  // namespace
