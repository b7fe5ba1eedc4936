#include <string>

#include <gtest/gtest.h>

#include "term/codepage.h"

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
    EXPECT_EQ(cp1253toutf8("\x81"), "\xEF\xBF\xBD");

    out = "unchanged";
    for (const char* bad : {"\xC3\xA9", "\xFF", "\xCE", "\xC0\x80", "\xED\xA0\x80", "a\x80"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(utf8tocp1253(bad, out));
        EXPECT_EQ(out, "unchanged");
    }
    ASSERT_TRUE(utf8tocp1253("", out));
    EXPECT_EQ(out, "");
}

}  // namespace
