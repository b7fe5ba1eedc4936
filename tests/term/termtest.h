// Helpers shared by the term tests.
#pragma once

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "term/codepage.h"
#include "term/notation.h"
#include "term/termrec.h"

// Test texts are written in UTF-8 with λ; the program works in code page 1253.
inline std::string cp(std::string_view utf8)
{
    std::string out;
    if (!utf8tocp1253(utf8, out))
        ADD_FAILURE() << "not convertible: " << utf8;
    return out;
}

inline std::string printed(const termrec* node)
{
    std::string text;
    printterm(node, text);
    return text;
}

// Parses text that must be a term; owns the tree.
inline termptr parsed(std::string_view text)
{
    termrec* root = nullptr;
    bool ok = false;
    parseterm(text, root, ok);
    EXPECT_TRUE(ok) << cp1253toutf8(text);
    return termptr(ok ? root : nullptr);
}

// Checks that a test leaves no node or list cell behind.
class leakcheck : public ::testing::Test {
protected:
    void SetUp() override { nodes = livenodes(); links = livelinks(); }
    void TearDown() override
    {
        EXPECT_EQ(livenodes(), nodes);
        EXPECT_EQ(livelinks(), links);
    }
    std::size_t nodes = 0, links = 0;
};
