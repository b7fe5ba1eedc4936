// Texts of ten megabytes: read, printed back, copied and released; refused at the last byte.
#include <string>

#include <gtest/gtest.h>

#include "term/notation.h"
#include "tests/support/termtest.h"

namespace {

constexpr std::size_t tenmegabytes = 10'000'000;

// A balanced tree of applications and abstractions over short names, about ten megabytes.
std::string bigtext()
{
    std::string text;
    text.reserve(tenmegabytes + 64);
    // ((λa.(a)b)c)(...: a left comb of redex-like pieces, each nine bytes
    // clang-format off
    std::string piece = "(\xEB" "a.(a)b)c";
    // clang-format on
    const std::size_t pieces = tenmegabytes / (piece.size() + 2);
    text.append(pieces, '(');
    text += 'z';
    for (std::size_t i = 0; i < pieces; ++i) {
        text += ')';
        text += piece;
    }
    return text;
}

TEST(extremetexts, tenmegabytetermroundtrips)
{
    const std::string text = bigtext();
    ASSERT_GE(text.size(), tenmegabytes - 16);
    termptr t = parsedcp(text);
    ASSERT_TRUE(t);
    EXPECT_TRUE(checktree(t.get()));
    EXPECT_EQ(printedcp(t.get()), text);

    termrec* copy = nullptr;
    copyterm(t.get(), copy);
    termptr copyowner(copy);
    t.reset();
    EXPECT_EQ(printedcp(copy), text);
}

TEST(extremetexts, tenmegabytenameroundtrips)
{
    std::string text = "x";
    text.append(tenmegabytes, '0');
    text += "7";
    termptr t = parsedcp(text);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->name.size(), text.size());
    EXPECT_EQ(printedcp(t.get()), text);
}

TEST(extremetexts, tenmegabytetextrefusedatitslastbyte)
{
    for (const char last : {' ', '.', ')', '('}) {
        std::string text = bigtext();
        text += last;
        termrec* root = nullptr;
        bool ok = true;
        parseterm(text, root, ok);
        EXPECT_FALSE(ok) << int(last);
        EXPECT_EQ(root, nullptr);
    }
}

}  // namespace
