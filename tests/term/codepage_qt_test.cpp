/*
 * Checks the code page table against Qt's windows-1253 decoder by giving each of the 256 byte
 * values to both, one byte at a time.
 */
#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <gtest/gtest.h>

#include "term/codepage.h"

namespace {

// The table agrees with Qt's own windows-1253 decoder on every byte it defines.
TEST(codepage, agreeswithqtdecoder)
{
    QStringDecoder decoder("windows-1253");
    ASSERT_TRUE(decoder.isValid());
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        const char byte = static_cast<char>(b);
        const QString decoded = decoder.decode(QByteArray(&byte, 1));
        char32_t ours = 0;
        const bool defined = cp1253tounicode(static_cast<unsigned char>(b), ours);
        ASSERT_EQ(decoded.size(), 1);
        const char32_t theirs = decoded.at(0).unicode();
        // Where our table has no character for a byte, Qt may give U+FFFD, a C1 control code from
        // 0x80 to 0x9F, or the byte's own value, and any of the three passes.
        if (defined)
            EXPECT_EQ(ours, theirs);
        else
            EXPECT_TRUE(theirs == 0xFFFD || (theirs >= 0x80 && theirs <= 0x9F) ||
                        theirs == static_cast<char32_t>(b))
                << "Qt maps an undefined byte to " << std::hex << unsigned(theirs);
    }
}

}  // namespace
