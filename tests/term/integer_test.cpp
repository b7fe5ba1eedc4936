/*
 * Tests readinteger on a table of texts that are accepted or refused, and tests that
 * isintegersuffix refuses any text whose value is negative.
 */
#include <cstdint>
#include <string_view>

#include <gtest/gtest.h>

#include "term/integer.h"
#include "term/notation.h"

namespace {

// One case: the text, whether it should be read, and the value it should give.
struct intcase {
    std::string_view text;
    bool ok;
    std::int32_t value;
};

TEST(readinteger, convertsasthecountfielddoes)
{
    // clang-format off
    const intcase cases[] = {
        {"1", true, 1}, {"3", true, 3}, {"0", true, 0}, {"-2", true, -2}, {" 2", true, 2},
        {"   +7", true, 7}, {"$A", true, 10}, {"x10", true, 16}, {"X1f", true, 31},
        {"0x10", true, 16}, {"0XfF", true, 255}, {"$FFFFFFFF", true, -1},
        {"$80000000", true, INT32_MIN}, {"$000000000001", true, 1},
        {"2147483647", true, INT32_MAX}, {"-2147483648", true, INT32_MIN},
        {"0002147483647", true, INT32_MAX}, {"-0", true, 0}, {"-000", true, 0},
        {"", false, 0}, {"   ", false, 0}, {"a", false, 0}, {"2 ", false, 0}, {"+", false, 0},
        {"-", false, 0}, {"-$5", false, 0}, {"+$5", false, 0}, {"- 5", false, 0},
        {"2147483648", false, 0}, {"-2147483649", false, 0}, {"$100000000", false, 0},
        {"$", false, 0}, {"0x", false, 0}, {"x", false, 0}, {"$G", false, 0}, {"1.5", false, 0},
        {"99999999999999999999", false, 0}, {"0x-1", false, 0},
    };
    // clang-format on
    for (const intcase& c : cases) {
        SCOPED_TRACE(c.text);
        // The value starts at a marker, so a refused text must leave it as it was.
        std::int32_t value = 12345;
        EXPECT_EQ(readinteger(c.text, value), c.ok);
        EXPECT_EQ(value, c.ok ? c.value : 12345);
    }
}

TEST(isintegersuffix, refusesnegativevalues)
{
    // "-00" is accepted because its value is zero, not negative.
    EXPECT_TRUE(isintegersuffix("-00"));
    EXPECT_TRUE(isintegersuffix("$7FFFFFFF"));
    EXPECT_FALSE(isintegersuffix("-1"));
    // These texts read as negative values (-1 and INT32_MIN) through 32-bit wraparound, so they
    // are refused as suffixes.
    EXPECT_FALSE(isintegersuffix("$FFFFFFFF"));
    EXPECT_FALSE(isintegersuffix("$80000000"));
}

}  // namespace
