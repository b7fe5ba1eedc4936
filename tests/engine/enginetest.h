// Helpers shared by the engine tests.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "engine/scopes.h"
#include "term/codepage.h"
#include "term/notation.h"
#include "term/termrec.h"

namespace enginetest {

// Test texts are written in UTF-8 with λ; the program works in code page 1253.
inline std::string cp(std::string_view utf8)
{
    std::string out;
    if (!utf8tocp1253(utf8, out))
        ADD_FAILURE() << "not convertible: " << utf8;
    return out;
}

// The printed form of a tree, back in UTF-8 for comparison with test texts.
inline std::string printed(const termrec* node)
{
    std::string text;
    printterm(node, text);
    return cp1253toutf8(text);
}

// Parses a UTF-8 text that must be a term; owns the tree.
inline termptr parsed(std::string_view utf8)
{
    termrec* root = nullptr;
    bool ok = false;
    parseterm(cp(utf8), root, ok);
    EXPECT_TRUE(ok) << utf8;
    return termptr(ok ? root : nullptr);
}

// Parses a code-page text that must be a term.
inline termptr parsedcp(std::string_view text)
{
    termrec* root = nullptr;
    bool ok = false;
    parseterm(text, root, ok);
    EXPECT_TRUE(ok) << cp1253toutf8(text);
    return termptr(ok ? root : nullptr);
}

// The names of a name list joined by commas.
inline std::string joined(const abdvarrec* list)
{
    std::string text;
    for (; list != nullptr; list = list->next)
        text += (text.empty() ? "" : ",") + list->name;
    return text;
}

// The names of the nodes of a node list joined by commas.
inline std::string joined(const termlink* list)
{
    std::string text;
    for (; list != nullptr; list = list->next)
        text += (text.empty() ? "" : ",") + list->node->name;
    return text;
}

// Checks that a test leaves no node, list cell or name cell behind.
class leakcheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        nodes = livenodes();
        links = livelinks();
        names = livenamecells();
    }
    void TearDown() override
    {
        EXPECT_EQ(livenodes(), nodes);
        EXPECT_EQ(livelinks(), links);
        EXPECT_EQ(livenamecells(), names);
    }
    std::size_t nodes = 0, links = 0, names = 0;
};

} // namespace enginetest

#include "engine/betastep.h"
#include "engine/redex.h"

namespace enginetest {

// Steps the term once in place, as the click driver does; "NORMAL FORM" when there is no
// redex. Checks the tree after the step.
inline std::string stepprinted(termptr& term)
{
    termrec* redex = nullptr;
    bool found = false;
    findredex(term.get(), redex, found);
    if (!found)
        return "NORMAL FORM";
    termrec* root = term.release();
    betastep(root, redex);
    term.reset(root);
    EXPECT_TRUE(checktree(root));
    return printed(root);
}

} // namespace enginetest
