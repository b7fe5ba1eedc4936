// Random terms built to make names collide: few names per term, sharing head bytes, with
// suffixes that number awkwardly (9 and 10, 007, $A, a blank), redexes whose argument
// repeats free names that the body's abstractions bind around occurrences of the bound
// name, and inner abstractions that rebind it.
#pragma once

#include <cstdint>
#include <string>

namespace randomterms {

// A fixed-seed generator whose sequence is the same on every platform.
class generator {
public:
    explicit generator(std::uint64_t seed) : state(seed) {}

    // A number below limit.
    std::uint32_t below(std::uint32_t limit);

    // A term in code page 1253 with a redex at its root or near it.
    std::string term();

private:
    std::uint64_t next();
    std::string name();
    std::string subterm(int depth, bool body);

    std::uint64_t state;
    std::string names[6];
    int namecount = 0;
    std::string bound;
};

}  // namespace randomterms
