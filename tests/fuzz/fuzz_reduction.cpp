// Any accepted text is stepped up to 50 times through the click driver, as the window and
// the command-line tool step it, and beside it by the literal reference engine. After every
// step the tree keeps its invariants, its size is the one the driver keeps, the printed term
// is the reference's and reads back to the same text, the name masks kept beside the nodes
// hold, and at the end nothing is left behind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/scopes.h"
#include "engine/stepping.h"
#include "term/notation.h"
#include "term/termrec.h"
#include "tests/support/literal.h"
#include "tests/support/plainroutines.h"
#include "tests/support/summarycheck.h"
#include "tests/support/termtext.h"

namespace {

// Far below the engine's own limit, so that one input stays quick; the engine's limit
// itself is exercised by the unit tests.
constexpr std::size_t fuzzsizelimit = 20'000;

void check(bool condition)
{
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::size_t nodesbefore = livenodes();
    const std::size_t linksbefore = livelinks();
    const std::size_t namesbefore = livenamecells();
    {
        termrec* slow = nullptr;
        bool ok = false;
        parseterm(text, slow, ok);
        steprec fast;
        if (!ok) {
            const clickrec click = onestepclick(fast, &text);
            check(click.count == 1 && click.lines[0] == linekind::rejection && !click.arrowstays);
            check(livenodes() == nodesbefore);
            return 0;
        }
        termptr slowowner(slow);

        for (int step = 0; step < 50; ++step) {
            termrec* redex = nullptr;
            bool found = false;
            literal::findredex(slowowner.get(), redex, found);
            std::size_t predicted = 0;
            if (found) {
                predicted = sizeafterstep(redex, countnodes(slowowner.get()));
                if (predicted > fuzzsizelimit)
                    break;
            }
            const clickrec click = onestepclick(fast, &text);
            check(click.arrowstays == found);
            check(click.count >= 1 &&
                  click.lines[click.count - 1] == (found ? linekind::step : linekind::normalform));
            if (!found)
                break;

            termrec* root = slowowner.release();
            literal::betastep(root, redex, true);
            slowowner.reset(root);

            const termrec* term = fast.currentterm.get();
            check(checktree(term));
            check(summarycheck::summaryfault(term).empty());
            check(fast.termsize == predicted && countnodes(term) == predicted);
            const std::string line = printedcp(term);
            check(line == printedcp(slowowner.get()));

            termrec* back = nullptr;
            bool readable = false;
            parseterm(line, back, readable);
            check(readable);
            check(printedcp(back) == line);
            disposeterm(back);
        }
        abandonterm(fast);
    }
    check(livenodes() == nodesbefore);
    check(livelinks() == linksbefore);
    check(livenamecells() == namesbefore);
    return 0;
}
