/*
 * Tests the conversions between code page 1253 and Unicode, UTF-8 and UTF-16: single characters, a
 * round trip over every byte, whole strings that are accepted or refused, and utf16counter's
 * mapping from UTF-8 byte positions to UTF-16 positions, which is checked against a count made
 * byte by byte.
 */
#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "term/codepage.h"
#include "faces/utf16counter.h"

namespace {

TEST(codepage, greekletterslandontheirbytes)
{
    unsigned char byte = 0;
    ASSERT_TRUE(unicodetocp1253(U'λ', byte));
    EXPECT_EQ(byte, 0xEB);
    ASSERT_TRUE(unicodetocp1253(U'Θ', byte));
    EXPECT_EQ(byte, 0xC8);
    ASSERT_TRUE(unicodetocp1253(U'ω', byte));
    EXPECT_EQ(byte, 0xF9);
    EXPECT_FALSE(unicodetocp1253(U'é', byte));
    EXPECT_FALSE(unicodetocp1253(U'中', byte));
    EXPECT_FALSE(unicodetocp1253(0x03A2, byte));  // the gap between Ρ and Σ
}

TEST(codepage, everydefinedbyteroundtrips)
{
    int undefined = 0;
    for (int b = 0; b < 256; ++b) {
        char32_t c = 0;
        if (!cp1253tounicode(static_cast<unsigned char>(b), c)) {
            ++undefined;
            continue;
        }
        unsigned char back = 0;
        ASSERT_TRUE(unicodetocp1253(c, back)) << b;
        EXPECT_EQ(back, b);
    }
    EXPECT_EQ(undefined, 17);  // 81 88 8A 8C-90 98 9A 9C-9F AA D2 FF
}

TEST(codepage, utf8bothways)
{
    std::string out = "unchanged";
    ASSERT_TRUE(utf8tocp1253("(\xCE\xBBx.x)\xCE\x98", out));  // (λx.x)Θ
    EXPECT_EQ(out, "(\xEBx.x)\xC8");
    EXPECT_EQ(cp1253toutf8(out), "(\xCE\xBBx.x)\xCE\x98");
    // A byte with no character becomes U+FFFD, which is the three bytes EF BF BD in UTF-8.
    EXPECT_EQ(cp1253toutf8("\x81"), "\xEF\xBF\xBD");

    out = "unchanged";
    // Each text is refused: a character outside the code page, or UTF-8 that is malformed,
    // truncated, overlong or an encoded surrogate.
    for (const char* bad : {"\xC3\xA9", "\xFF", "\xCE", "\xC0\x80", "\xED\xA0\x80", "a\x80"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(utf8tocp1253(bad, out));
        // A refused conversion leaves the output exactly as it was, so a caller keeps its old
        // text.
        EXPECT_EQ(out, "unchanged");
    }
    // Empty input succeeds and clears the output.
    ASSERT_TRUE(utf8tocp1253("", out));
    EXPECT_EQ(out, "");
}

TEST(codepage, fromutf16)
{
    std::string out = "unchanged";
    ASSERT_TRUE(utf16tocp1253(u"(\u03BBx.x)\u0398\u20AC", out));  // (λx.x)Θ€
    EXPECT_EQ(out, "(\xEBx.x)\xC8\x80");
    out = "unchanged";
    // é is not in the code page; nor is any surrogate, paired (U+1F600) or alone
    for (const std::u16string& bad : {std::u16string(u"a\u00E9"), std::u16string(u"\U0001F600"),
                                      std::u16string(1, char16_t(0xD800)), std::u16string(u"x") + char16_t(0xDC00)}) {
        EXPECT_FALSE(utf16tocp1253(bad, out));
        EXPECT_EQ(out, "unchanged");
    }
    ASSERT_TRUE(utf16tocp1253(u"", out));
    EXPECT_EQ(out, "");
}

// The counter's positions against a count made byte by byte, on texts of ASCII runs, Greek,
// three- and four-byte characters and stray bytes, at positions close and far, in order.
TEST(codepage, utf16positionsofutf8)
{
    // The fixed seed makes every round, and so any failure, the same on each run.
    std::mt19937 random(7);
    const std::string_view pieces[] = {"a", "(f)", "abcdefghijklmnopq", "\xCE\xBB", "\xE2\x82\xAC",
                                       "\xF0\x9F\x98\x80", "\x80", "\xFF"};
    for (int round = 0; round < 300; ++round) {
        std::string text;
        const int count = static_cast<int>(random() % 60);
        for (int k = 0; k < count; ++k)
            text += pieces[random() % std::size(pieces)];
        std::vector<std::size_t> expected(text.size() + 1, 0);
        for (std::size_t b = 0; b < text.size(); ++b) {
            const auto c = static_cast<unsigned char>(text[b]);
            // Each byte that is not a continuation byte (top bits other than 10) starts one UTF-16
            // unit, and a byte of 0xF0 or more adds a second unit for the surrogate pair. For
            // "\xF0\x9F\x98\x80" the counts run 0, 2, 2, 2, 2.
            expected[b + 1] = expected[b] + ((c & 0xC0) != 0x80 ? 1 : 0) + (c >= 0xF0 ? 1 : 0);
        }
        utf16counter<std::uint32_t> counter(text);
        // A step of 0 asks for the same position again, and positions go up to two past the end;
        // the expected count there is clamped to the text's length.
        for (std::size_t at = 0; at <= text.size() + 2; at += random() % 4) {
            SCOPED_TRACE(text + " at " + std::to_string(at));
            ASSERT_EQ(counter.at(at), expected[std::min(at, text.size())]);
        }
    }
}

}  // namespace
