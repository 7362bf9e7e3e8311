/*
 * Checks the code page 874 converters, fromCp874 and toCp874, byte by byte against Qt's
 * windows-874 decoder and then on chosen strings. It also checks how each character or byte the
 * code page lacks becomes "?" and is added to the count behind the optional int pointer.
 */
#include "core/exchange/codepage874.h"

#include <QStringDecoder>

#include <gtest/gtest.h>

using namespace tavek::exchange;

// Our table against the system's converter (ICU's windows-874): the same
// character for every byte we define, and no real character where we define none.
TEST(CodePage874, AgreesWithTheSystemConverterOnEveryByte)
{
    QStringDecoder system("windows-874");
    ASSERT_TRUE(system.isValid()) << "Qt has no windows-874 converter here";
    int defined = 0;
    for (int b = 0; b < 256; ++b) {
        const QByteArray byte(1, char(b));
        int replaced = 0;
        const QString ours = fromCp874(byte, &replaced);
        const QString theirs = system.decode(byte);
        ASSERT_EQ(theirs.size(), 1) << b;
        const char16_t t = theirs[0].unicode();
        // A zero count means fromCp874 knows the byte. The character must then match the system's
        // and encode back to the same single byte.
        if (replaced == 0) {
            ++defined;
            EXPECT_EQ(ours, theirs) << "byte " << b;
            EXPECT_EQ(toCp874(ours), byte) << "byte " << b;
        } else {
            EXPECT_EQ(ours, QStringLiteral("?"));
            // Where the table defines nothing, the system may still give a C1 control (U+0080 to
            // U+009F) or a private-use character, but never a character that the table would be
            // missing.
            EXPECT_TRUE((t >= 0x80 && t <= 0x9F) || (t >= 0xE000 && t <= 0xF8FF))
                << "byte " << b << " is U+" << std::hex << int(t) << " there";
        }
    }
    // 225 of the 256 byte values are defined, so exactly 31 must come back replaced.
    EXPECT_EQ(defined, 225);
}

TEST(CodePage874, CharactersTheCodePageLacksBecomeQuestionMarksAndAreCounted)
{
    struct Case {
        QString text;
        QByteArray bytes;
        int replaced;
    };
    // A character outside the Basic Multilingual Plane is one replacement although it takes two
    // UTF-16 units, and a lone surrogate also counts as one.
    const Case cases[] = {
        {QStringLiteral("ก๛ ฿"), "\xA1\xFB \xDF", 0},
        {QStringLiteral("“€…”"), "\x93\x80\x85\x94", 0},
        {QStringLiteral("a中b"), "a?b", 1},
        {QStringLiteral("é ü"), "? ?", 2},
        {QStringLiteral("x\U0001F600y"), "x?y", 1}, // one character, two UTF-16 units
        {QString(QChar(0xD800)) + QLatin1Char('z'), "?z", 1},
        {QStringLiteral("\u0E3B\u0E5C"), "??", 2}, // gaps in the Thai block
    };
    for (const Case &c : cases) {
        int replaced = 0;
        EXPECT_EQ(toCp874(c.text, &replaced), c.bytes) << c.text.toStdString();
        EXPECT_EQ(replaced, c.replaced) << c.text.toStdString();
    }
    int replaced = 0;
    // Decoding counts every undefined byte: three of the four bytes here come back as "?", and the
    // count is 3.
    EXPECT_EQ(fromCp874("\x81\xDB\xFF\xA1", &replaced), QStringLiteral("???ก"));
    EXPECT_EQ(replaced, 3);
}
