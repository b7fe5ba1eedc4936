/*
 * Builds random lambda-term texts from a seeded generator, so one seed always gives the same text.
 * term() draws a small table of names from three heads and a list of suffixes and picks the root
 * redex's bound name from that table. It then builds the redex body with subterm(depth, true) and
 * the argument with body false. subterm chooses a variable, an abstraction or an application by a
 * draw below 100, and every draw advances state.
 */
#include "tests/support/randomterms.h"

#include "term/notation.h"

namespace randomterms {

namespace {

const char* const heads[] = {"x", "y", "z"};
// clang-format off
const char* const suffixes[] = {"", "", "1", "2", "9", "10", "11", "007", "$A", " 1", "01", "2147483647"};
// clang-format on

}  // namespace

std::uint64_t generator::next()
{
    // splitmix64
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// limit must not be 0, since the remainder would divide by zero.
std::uint32_t generator::below(std::uint32_t limit)
{
    return static_cast<std::uint32_t>(next() % limit);
}

std::string generator::name()
{
    // Draws among the first namecount entries only, which term() fills before it draws any name.
    return names[below(static_cast<std::uint32_t>(namecount))];
}

// Inside the body of the root redex, the bound name is drawn often so that renaming fires.
std::string generator::subterm(int depth, bool body)
{
    // r below 30 gives a variable, 30 to 59 an abstraction, and the rest an application; at depth
    // 0 or below a variable is forced, which ends the recursion.
    const std::uint32_t r = below(100);
    if (depth <= 0 || r < 30) {
        if (body && below(100) < 45)
            return bound;
        return name();
    }
    if (r < 60) {
        std::string n = (body && below(100) < 12) ? bound : name();
        return std::string(1, lambdabyte) + n + "." + subterm(depth - 1, body);
    }
    std::string function;
    // About 35 in 100 function parts are abstractions, which puts a further redex inside the term;
    // that body goes two levels down.
    if (below(100) < 35) {
        std::string n = name();
        function = std::string(1, lambdabyte) + n + "." + subterm(depth - 2, body);
    } else {
        function = subterm(depth - 1, body);
    }
    return "(" + function + ")" + subterm(depth - 1, body);
}

std::string generator::term()
{
    // namecount runs from 3 to 6, which fits names[6]; names may repeat, since the head and the
    // suffix are drawn independently and "" appears twice.
    namecount = 3 + static_cast<int>(below(4));
    for (int i = 0; i < namecount; ++i)
        names[i] =
            std::string(heads[below(3)]) + suffixes[below(sizeof suffixes / sizeof *suffixes)];
    bound = name();
    const int depth = 4 + static_cast<int>(below(5));
    std::string redex = "(" + std::string(1, lambdabyte) + bound + "." + subterm(depth, true) +
                        ")" + subterm(2 + static_cast<int>(below(3)), false);
    // Cases 2 and 3 both return the bare redex, so the redex sits at the root or one level below
    // it.
    switch (below(4)) {
    case 0:
        return "(" + redex + ")" + subterm(2, false);
    case 1:
        return std::string(1, lambdabyte) + name() + "." + redex;
    default:
        return redex;
    }
}

}  // namespace randomterms
