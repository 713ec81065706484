/*
 * Checks the Windows-1252 converter in four ways: a round trip of all 256 bytes, a table of
 * selected bytes and their expected characters, strings that hold characters outside the code
 * page, and UTF-16LE output, including appending to existing content.
 */
#include "Windows1252.h"

#include <gtest/gtest.h>

namespace {

TEST(Windows1252, EveryByteRoundTrips) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    const QString text = Windows1252::toQString(all);
    // One QChar per byte, so no byte expands or disappears in the conversion.
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(Windows1252::fromQString(text), all);
    // No two bytes share a character, and none becomes the replacement '?' except '?' itself.
    for (int b = 0; b < 256; ++b) {
        const char16_t u = text.at(b).unicode();
        // A count of exactly 1 means every byte has its own character, which is what makes the
        // mapping reversible.
        EXPECT_EQ(text.count(QChar(u)), 1) << "byte " << b;
        EXPECT_EQ(Windows1252::fromUnicode(u), static_cast<char>(b)) << "byte " << b;
    }
}

// One expected byte and character pairing, checked below through toUnicode, toQString, fromQString
// and toUtf16le.
struct ByteCase {
    unsigned char byte;
    char16_t character;
};

// The bytes where Windows-1252 differs from Latin-1, its unassigned bytes (the C1 controls of the
// same value) and a few ordinary ones.
const ByteCase kBytes[] = {
    {0x00, 0x0000}, {0x1A, 0x001A}, {0x3F, u'?'},   {0x7F, 0x007F}, {0x80, 0x20AC},
    {0x81, 0x0081}, {0x8A, 0x0160}, {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090},
    {0x91, 0x2018}, {0x96, 0x2013}, {0x99, 0x2122}, {0x9D, 0x009D}, {0x9F, 0x0178},
    {0xA0, 0x00A0}, {0xD1, u'Ñ'},   {0xF3, u'ó'},   {0xFF, 0x00FF},
};

TEST(Windows1252, BytesAndTheirCharacters) {
    for (const ByteCase& c : kBytes) {
        const std::string byte(1, static_cast<char>(c.byte));
        EXPECT_EQ(Windows1252::toUnicode(c.byte), c.character) << int(c.byte);
        EXPECT_EQ(Windows1252::toQString(byte), QString(QChar(c.character))) << int(c.byte);
        EXPECT_EQ(Windows1252::fromQString(QString(QChar(c.character))), byte) << int(c.byte);
        // The expected UTF-16LE puts the low byte first and then the high byte, so character
        // 0x00F3 gives F3 00.
        const std::string le{static_cast<char>(c.character & 0xFF),
                             static_cast<char>(c.character >> 8)};
        EXPECT_EQ(Windows1252::toUtf16le(byte), le) << int(c.byte);
    }
}

// A labelled input string and the exact bytes it must encode to.
struct UnmappableCase {
    const char* name;
    QString text;
    std::string bytes;
};

TEST(Windows1252, CharactersOutsideTheCodePageBecomeQuestionMarks) {
    const UnmappableCase cases[] = {
        {"Latin Extended", QStringLiteral(u"Ā"), "?"},
        {"CJK between accents", QStringLiteral(u"ó一é"), "\xF3?\xE9"},
        {"replacement character", QString(QChar(0xFFFD)), "?"},
        {"Greek", QStringLiteral(u"αβ"), "??"},
        {"pair beyond U+FFFF is one character", QStringLiteral(u"a😀b"), "a?b"},
        {"lone high surrogate", QString(QChar(0xD83D)) + 'x', "?x"},
        {"lone low surrogate", QString(QChar(0xDE00)), "?"},
        {"two high surrogates", QString(QChar(0xD83D)) + QChar(0xD83D), "??"},
    };
    // Each failure message carries the case name, so a failing case can be identified.
    for (const UnmappableCase& c : cases)
        EXPECT_EQ(Windows1252::fromQString(c.text), c.bytes) << c.name;
    // Never the substitution control 0x1A.
    EXPECT_EQ(Windows1252::fromQString(QStringLiteral(u"€ → ™")), "\x80 ? \x99");
}

TEST(Windows1252, Utf16leAppendsToWhatIsThere) {
    std::string out("AB");
    Windows1252::appendUtf16le(out, "C\xF3\x80");
    // The length 8 is given explicitly because the expected bytes contain NULs, where a plain C
    // string would stop. The existing "AB" stays, followed by three two-byte units.
    EXPECT_EQ(out, std::string("ABC\0\xF3\0\xAC\x20", 8));
    // Empty input gives empty output.
    EXPECT_EQ(Windows1252::toUtf16le(""), "");
}

} // namespace
