// Where the reading of a refused line stops: the column of the first character that cannot
// continue a term, and what was expected there.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "term/notation.h"
#include "tests/support/termtest.h"

namespace {

bool isterm(std::string_view text)
{
    termrec* root = nullptr;
    bool ok = false;
    parseterm(text, root, ok);
    if (ok)
        disposeterm(root);
    return ok;
}

struct stopcase {
    std::string_view text;  // UTF-8, λ for the abstraction sign, · for a blank
    std::size_t column;     // 0: a term
    readexpect expected;
};

std::string withblanks(std::string_view utf8)
{
    std::string text(utf8);
    for (std::size_t at = text.find("·"); at != std::string::npos; at = text.find("·"))
        text.replace(at, std::string_view("·").size(), " ");
    return cp(text);
}

TEST(findreadstop, givesthecolumnandwhatwasexpected)
{
    using enum readexpect;
    const stopcase cases[] = {
        // The examples of the rule.
        {"λx.x)", 5, end},
        {"(λx.x", 6, close},
        {"λ.x", 2, name},
        {"x·y", 2, end},
        {"(x)", 4, term},
        // Terms.
        {"x", 0, term},
        {"(x)·5", 0, term},
        {"(x)·", 0, term},
        {"λ·.x", 0, term},
        {"x2147483647", 0, term},
        {"x$7FFFFFFF", 0, term},
        {"x··-00", 0, term},
        {"λx0x1F.x0x1F", 0, term},
        // Empty pieces and bytes that begin no term.
        {"", 1, term},
        {")", 1, term},
        {".", 1, term},
        {"1", 1, term},
        {"()x", 2, term},
        {"λx.", 4, term},
        {"λx..x", 4, term},
        {"(x)(y)", 7, term},
        // Abstraction heads.
        {"λ", 2, name},
        {"λλ.x", 2, name},
        {"λ(.x", 2, name},
        {"λ1.x", 2, name},
        {"λx", 3, dot},
        {"λxyz", 3, dot},
        {"λxy.x", 3, dot},
        {"λx·.x", 3, dot},
        {"λ·x.x", 4, digit},
        {"λx-.x", 4, digit},
        {"λx12", 5, dot},
        {"λx12)", 5, dot},
        // Suffixes of variables.
        {"x·", 2, end},
        {"(x·)y", 3, close},
        {"x-", 3, digit},
        {"x-1", 3, digit},
        {"x-0x1", 4, end},
        {"x+", 3, digit},
        {"x+·1", 3, digit},
        {"x-$1", 3, digit},
        {"xx", 3, digit},
        {"xx)", 3, digit},
        {"x1·", 3, end},
        {"x2147483648", 11, end},
        {"x$80000000", 10, end},
        {"x$0080000000", 12, end},
        {"x0x", 4, digit},
        {"x00x1", 4, end},
        {"x.y", 2, end},
        {"λx.y.z", 5, end},
        // Parentheses.
        {"(x))y", 4, term},
        {"x(y)", 2, end},
        {"(x(y))z", 3, close},
        {"((x)y", 6, close},
        {"(x", 3, close},
        {"(x)·y", 5, end},
        {"(·x)y", 4, digit},
        {"(x)y·", 5, end},
    };
    for (const stopcase& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string text = withblanks(c.text);
        readstoprec stop;
        const bool stopped = findreadstop(text, stop);
        EXPECT_EQ(stopped, !isterm(text));
        EXPECT_EQ(stopped, c.column != 0);
        if (stopped && c.column != 0) {
            EXPECT_EQ(stop.column, c.column);
            EXPECT_EQ(stop.expected, c.expected);
        }
    }
}

// Whether some short ending turns text into a term: a few pieces that end a name, a head or
// a body, then ")x" for each "(" still open.
bool completes(const std::string& text)
{
    std::ptrdiff_t open = 0;
    for (const char c : text)
        open += c == '(' ? 1 : c == ')' ? -1 : 0;
    if (open < 0)
        return false;
    const std::string lambda(1, lambdabyte);
    const std::string pieces[] = {"", "x", "0", "1", ".x", "0.x", "1.x", "x.x", lambda + "x.x"};
    std::string closers;
    for (std::ptrdiff_t k = 0; k < open; ++k)
        closers += ")x";
    for (const std::string& piece : pieces) {
        if (isterm(text + piece + closers))
            return true;
        if (open > 0 && isterm(text + piece + "x" + closers))
            return true;
    }
    return false;
}

// Random short lines over the bytes that matter: the verdict is parseterm's, the column
// lies within the line or just past it, what stands before the column can still become a
// term, and with the character at the column it cannot (a blank aside: it may be layout
// that a number could yet make a name of).
TEST(findreadstop, agreeswithparsetermonrandomlines)
{
    const char bytes[] = {lambdabyte, 'x', 'y', '(', ')', '.', '0', '1', '9', '-', '+', '$', ' ', 'a', 'X'};
    std::uint64_t state = 0x2545F4914F6CDD1DULL;
    auto below = [&state](std::uint64_t limit) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state % limit;
    };
    std::size_t refused = 0;
    for (int round = 0; round < 100000; ++round) {
        std::string text;
        const std::size_t length = below(13);
        for (std::size_t k = 0; k < length; ++k)
            text += bytes[below(sizeof bytes)];
        SCOPED_TRACE(text);
        readstoprec stop;
        const bool stopped = findreadstop(text, stop);
        ASSERT_EQ(stopped, !isterm(text));
        if (!stopped)
            continue;
        ++refused;
        ASSERT_GE(stop.column, 1U);
        ASSERT_LE(stop.column, text.size() + 1);
        ASSERT_TRUE(completes(text.substr(0, stop.column - 1))) << stop.column;
        if (stop.column <= text.size() && text[stop.column - 1] != ' ') {
            ASSERT_FALSE(completes(text.substr(0, stop.column))) << stop.column;
        }
    }
    EXPECT_GT(refused, 50000U);
}

// A line a million levels deep, refused at its very end, is read without recursion.
TEST(findreadstop, deeplinesstopattheirend)
{
    const std::size_t depth = 1000000;
    std::string text(depth, '(');
    text += 'x';
    for (std::size_t k = 0; k < depth; ++k)
        text += ")y";
    text.pop_back();
    readstoprec stop;
    ASSERT_TRUE(findreadstop(text, stop));
    EXPECT_EQ(stop.column, text.size() + 1);
    EXPECT_EQ(stop.expected, readexpect::term);
}

}  // namespace
