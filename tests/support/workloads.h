// The texts of the tests and benchmarks built in one place, in the code page (λ = 0xEB):
// Church numerals, deep terms of both shapes, and the workloads that the tool's speed is
// measured on, each with the number of steps that brings it to its normal form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace workloads {

// λ in the code page.
inline const std::string lambda = "\xEB";

// piece written count times.
inline std::string repeated(std::string_view piece, std::size_t count)
{
    std::string text;
    text.reserve(piece.size() * count);
    for (std::size_t i = 0; i < count; ++i)
        text += piece;
    return text;
}

// The Church numeral λf.λx.(f)(f)...(f)x with count applications of f: 2 count + 3 nodes,
// nested through arguments.
inline std::string numeral(std::size_t count)
{
    return lambda + "f." + lambda + "x." + repeated("(f)", count) + "x";
}

// The left comb ((x)x)...x with count applications: 2 count + 1 nodes, nested through
// function parts.
inline std::string comb(std::size_t count)
{
    return std::string(count, '(') + "x" + repeated(")x", count);
}

// ((λm.λn.(n)m)N2)N10: 2 to the power 10.
inline std::string pow2_10()
{
    return "((" + lambda + "m." + lambda + "n.(n)m)" + numeral(2) + ")" + numeral(10);
}

// ((λm.λn.λf.(m)(n)f)N100)N100: 100 times 100.
inline std::string mult100()
{
    return "((" + lambda + "m." + lambda + "n." + lambda + "f.(m)(n)f)" + numeral(100) + ")" +
           numeral(100);
}

// The factorial of count through the fixed-point combinator, with predecessor, zero test
// and multiplication on numerals.
inline std::string fact(std::size_t count)
{
    const std::string& l = lambda;
    return "((" + l + "f.(" + l + "x.(f)(x)x)" + l + "x.(f)(x)x)" + l + "r." + l + "n.(((" + l +
           "n.((n)" + l + "u." + l + "t." + l + "e.e)" + l + "t." + l + "e.t)n)" + l + "f." + l +
           "x.(f)x)((" + l + "m." + l + "n." + l + "f.(m)(n)f)n)(r)(" + l + "n." + l + "f." + l +
           "x.(((n)" + l + "g." + l + "h.(h)(g)f)" + l + "u.x)" + l + "u.u)n)" + numeral(count);
}

// ((Ncount)λx.x)a: count steps of the identity, each on the whole rest of the term.
inline std::string deep(std::size_t count)
{
    return "((" + numeral(count) + ")" + lambda + "x.x)a";
}

struct workloadrec {
    const char* name;
    std::string text;
    std::int64_t steps;  // to the normal form
};

inline std::vector<workloadrec> all()
{
    // clang-format off
    return {
        {"pow2_10", pow2_10(), 2'048},
        {"mult100", mult100(), 203},
        {"fact5", fact(5), 26'898},
        {"fact6", fact(6), 213'007},
        {"deep10k", deep(10'000), 10'002},
        {"deep100k", deep(100'000), 100'002},
    };
    // clang-format on
}

}  // namespace workloads
