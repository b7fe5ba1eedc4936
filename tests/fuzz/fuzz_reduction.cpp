// Any accepted text is stepped up to 50 times. After every step the tree keeps its
// invariants, the printed term reads back to the same text, the size predicted before
// the step is the size after it, and no node is left behind at the end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/betastep.h"
#include "engine/redex.h"
#include "engine/scopes.h"
#include "term/notation.h"
#include "term/termrec.h"

namespace {

// Far below the engine's own limit, so that one input stays quick; the engine's limit
// itself is exercised by the unit tests.
constexpr std::size_t fuzzsizelimit = 20'000;

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::size_t nodesbefore = livenodes();
    const std::size_t linksbefore = livelinks();
    const std::size_t namesbefore = livenamecells();
    termrec* root = nullptr;
    bool ok = false;
    parseterm(text, root, ok);
    if (!ok)
        return 0;

    std::size_t termsize = countnodes(root);
    for (int step = 0; step < 50; ++step) {
        termrec* redex = nullptr;
        bool found = false;
        findredex(root, redex, found);
        if (!found)
            break;
        check(redex->isapp && redex->first->isabs);
        const std::size_t predicted = sizeafterstep(redex, termsize);
        if (predicted > fuzzsizelimit)
            break;
        check(checkedstep(root, redex, termsize));
        check(termsize == predicted);
        check(checktree(root));
        check(countnodes(root) == termsize);

        std::string printed;
        printterm(root, printed);
        termrec* back = nullptr;
        bool readable = false;
        parseterm(printed, back, readable);
        check(readable);
        std::string again;
        printterm(back, again);
        check(again == printed);
        disposeterm(back);
    }
    disposeterm(root);
    check(livenodes() == nodesbefore);
    check(livelinks() == linksbefore);
    check(livenamecells() == namesbefore);
    return 0;
}
