// Any bytes are either refused or read into a valid tree that prints back byte for byte;
// the measuring pass agrees with the reader on both the verdict and the number of nodes,
// and a refused text has a column where its reading stopped.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "term/notation.h"
#include "term/termrec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::size_t before = livenodes();
    termrec* root = nullptr;
    bool ok = false;
    parseterm(text, root, ok);
    std::size_t nodes = 0;
    bool measured = false;
    measureterm(text, nodes, measured);
    if (measured != ok)
        std::abort();  // the measuring pass reads the grammar as the reader does
    readstoprec stop;
    if (findreadstop(text, stop) == ok || (!ok && (stop.column < 1 || stop.column > size + 1)))
        std::abort();  // a refused text has a place where its reading stopped
    if (!ok) {
        if (livenodes() != before)
            std::abort();  // a refused text leaves nothing behind
        return 0;
    }
    if (!checktree(root) || countnodes(root) != nodes)
        std::abort();

    // Within a limit of one node less the reader builds nothing; at the count it builds.
    termrec* limited = nullptr;
    std::size_t limitednodes = 0;
    readoutcome outcome = readoutcome::term;
    readterm(text, nodes - 1, limited, limitednodes, outcome);
    if (outcome != readoutcome::toolarge || livenodes() != before + nodes)
        std::abort();
    readterm(text, nodes, limited, limitednodes, outcome);
    if (outcome != readoutcome::term || limitednodes != nodes)
        std::abort();
    disposeterm(limited);
    std::string printed;
    printterm(root, printed);
    if (printed != text)
        std::abort();

    termrec* copy = nullptr;
    copyterm(root, copy);
    disposeterm(root);
    std::string again;
    printterm(copy, again);
    if (again != text || !checktree(copy))
        std::abort();
    disposeterm(copy);
    if (livenodes() != before)
        std::abort();
    return 0;
}
