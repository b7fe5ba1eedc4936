// Any bytes are either refused or read into a valid tree that prints back byte for byte.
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
    if (!ok) {
        if (livenodes() != before)
            std::abort();  // a refused text leaves nothing behind
        return 0;
    }
    if (!checktree(root))
        std::abort();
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
