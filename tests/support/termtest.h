// What the GoogleTest suites of term/ and engine/ share: test texts written in UTF-8 read
// into trees that must be terms, and one step printed.
#pragma once

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "term/codepage.h"
#include "term/termrec.h"
#include "tests/support/termtext.h"

// A UTF-8 test text in the code page; a text that does not convert fails the test.
inline std::string cp(std::string_view utf8)
{
    std::string out;
    if (!utf8tocp1253(utf8, out))
        ADD_FAILURE() << "not convertible: " << utf8;
    return out;
}

// The tree for a UTF-8 text that must be a term; owns the tree.
inline termptr parsed(std::string_view utf8)
{
    termptr term = readcp(cp(utf8));
    EXPECT_TRUE(term) << utf8;
    return term;
}

// The tree for a code-page text that must be a term; owns the tree.
inline termptr parsedcp(std::string_view text)
{
    termptr term = readcp(text);
    EXPECT_TRUE(term) << cp1253toutf8(text);
    return term;
}

// Steps the term once in place, as the click driver does, and checks the tree after the
// step; gives the printed term in UTF-8, or "NORMAL FORM" when there is no redex.
std::string stepprintedutf8(termptr& term);
