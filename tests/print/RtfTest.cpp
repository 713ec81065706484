// Reading the stored rich texts and RTF written by word processors; writing RTF that reads back
// unchanged.
#include "RichTextHelpers.h"
#include "RtfReader.h"
#include "RtfWriter.h"
#include "StoredRichTexts.h"

#include <QTextCursor>
#include <gtest/gtest.h>

namespace {

TEST(RtfReader, BeforeGridTextIsACentredBoldTitleAndAnEmptySmallParagraph) {
    QTextDocument doc;
    ASSERT_TRUE(ReadRtf(StoredRichTexts::BeforeGridText, doc));
    ASSERT_EQ(doc.blockCount(), 2);
    const QTextBlock title = doc.firstBlock();
    EXPECT_EQ(title.text(), QString::fromUtf8("Busqueda de Artículos"));
    // Masking keeps only the horizontal bits, so a vertical flag set by the reader cannot fail the
    // comparison.
    EXPECT_EQ(title.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(Runs(title), (std::vector<TextRun>{
                               {QString::fromUtf8("Busqueda de Artículos"), "Arial", 14, true}}));

    // This block has no text, so Runs would return nothing for it; its family, size and weight are
    // read from the block's own character format instead.
    const QTextBlock empty = title.next();
    EXPECT_EQ(empty.text(), QString());
    EXPECT_EQ(empty.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    EXPECT_EQ(FamilyOf(empty.charFormat()), "MS Sans Serif");
    EXPECT_EQ(empty.charFormat().fontPointSize(), 8);
    EXPECT_LT(empty.charFormat().fontWeight(), QFont::DemiBold);
}

// The two runs differ only in size, so a size change mid-paragraph must start a new fragment while
// family and bold carry over.
TEST(RtfReader, AfterGridTextKeepsTheTodayKeyInItsOwnSmallerSize) {
    QTextDocument doc;
    ASSERT_TRUE(ReadRtf(StoredRichTexts::AfterGridText, doc));
    ASSERT_EQ(doc.blockCount(), 1);
    EXPECT_EQ(doc.firstBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    EXPECT_EQ(Runs(doc.firstBlock()), (std::vector<TextRun>{{"Impreso: ", "Arial", 10, true},
                                                            {"%[Today]", "Arial", 8, true}}));
}

// The inputs are empty bytes, text with no group, the word rtf without backslash or brace, and a
// group without \rtf. Each must give false and leave the earlier text in place, so a failed read
// never clears the document.
TEST(RtfReader, RefusesBytesThatAreNotRtfAndLeavesTheDocument) {
    for (const char* bytes : {"", "plain text", "rtf1 {\\b x}", "{\\b not rtf}"}) {
        QTextDocument doc;
        doc.setPlainText("kept");
        EXPECT_FALSE(ReadRtf(bytes, doc)) << bytes;
        EXPECT_EQ(doc.toPlainText(), "kept") << bytes;
    }
}

struct TextCase {
    const char* rtf;
    const char* utf8; // paragraphs joined by \n
};

class RtfText : public ::testing::TestWithParam<TextCase> {};

TEST_P(RtfText, ReadsTheText) {
    QTextDocument doc;
    ASSERT_TRUE(ReadRtf(GetParam().rtf, doc));
    QStringList paragraphs;
    for (QTextBlock b = doc.firstBlock(); b.isValid(); b = b.next())
        paragraphs << b.text();
    EXPECT_EQ(paragraphs.join('\n'), QString::fromUtf8(GetParam().utf8));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RtfText,
    ::testing::Values(
        TextCase{"{\\rtf1 a\\{b\\}c\\\\d}", "a{b}c\\d"},
        // Windows-1252 escapes, upper and lower case hex, and the euro sign of the code page.
        TextCase{"{\\rtf1\\ansi Art\\'edculos \\'D1\\'f1 \\'80}", "Artículos Ññ €"},
        // \uN with its one fallback character (\uc1), a negative N, and \uc0 without fallback.
        TextCase{"{\\rtf1 x\\u1046?y\\u-3913?z{\\uc0\\u1078}}", "xЖy\uF0B7zж"},
        TextCase{"{\\rtf1\\uc2 \\u1046\\'3f\\'3fq}", "Жq"},
        // Ignored destinations, unknown words and the delimiting blank of a control word.
        TextCase{"{\\rtf1{\\*\\generator Riched20 10.0;}{\\stylesheet{\\s0 Normal;}}"
                 "{\\info{\\title T}}\\viewkind4\\lang1049\\foo12 \\bar a{\\*\\unknown x}b}",
                 "ab"},
        // Paragraphs: the closing \par adds no empty line; two \par make an empty one.
        TextCase{"{\\rtf1 one\\par two\\par}", "one\ntwo"},
        TextCase{"{\\rtf1 one\\par\\par two}", "one\n\ntwo"},
        // Line ends in the file are not text; a backslash before one is a paragraph end.
        TextCase{"{\\rtf1 a\r\nb\\\r\nc}", "ab\nc"},
        // Binary data is skipped by its count, braces in it included.
        TextCase{"{\\rtf1 a{\\pict\\bin3 }{x}b}", "ab"},
        TextCase{"{\\rtf1 a\\tab b\\emdash c\\~d}", "a\tb—c\u00a0d"},
        // A font of another character set decodes its bytes in that code page.
        TextCase{"{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset204 Arial "
                 "Cyr;}}\\f1 \\'c6\\f0 \\'c6}",
                 "ЖÆ"}));

// \deff1 makes font 1 the default, so runs with no \f are Times New Roman. \fs counts half-points,
// so \fs32 gives 16. Closing a group undoes its words, so only big is bold and large, and \plain
// brings the Courier New bold run back to the default.
TEST(RtfReader, FormattingWordsAndGroups) {
    QTextDocument doc;
    ASSERT_TRUE(ReadRtf("{\\rtf1\\deff1{\\fonttbl{\\f0 Courier New;}{\\f1 Times New Roman;}}"
                        "{\\colortbl ;\\red255\\green0\\blue0;}"
                        "\\pard\\qr plain {\\b\\fs32 big}{\\i i}\\ul u\\ulnone{\\cf1 red}"
                        "\\f0\\b bold\\plain reset\\par"
                        "\\pard\\qj j\\par}",
                        doc));
    const QTextBlock first = doc.firstBlock();
    EXPECT_EQ(first.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(first.next().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
    // The i, u and red runs look alike here because TextRun ignores italic, underline and colour;
    // they are separate fragments because those properties differ, and they are checked below by
    // position.
    EXPECT_EQ(Runs(first), (std::vector<TextRun>{{"plain ", "Times New Roman", 12, false},
                                                 {"big", "Times New Roman", 16, true},
                                                 {"i", "Times New Roman", 12, false},
                                                 {"u", "Times New Roman", 12, false},
                                                 {"red", "Times New Roman", 12, false},
                                                 {"bold", "Courier New", 12, true},
                                                 {"reset", "Times New Roman", 12, false}}));
    // A cursor reports the format of the character before its position, so pos reads the character
    // at pos − 1.
    auto formatAt = [&](int pos) {
        QTextCursor c(&doc);
        c.setPosition(pos);
        return c.charFormat();
    };
    const int base = first.position();
    EXPECT_TRUE(formatAt(base + 10).fontItalic());    // "i"
    EXPECT_TRUE(formatAt(base + 11).fontUnderline()); // "u"
    EXPECT_EQ(formatAt(base + 12).foreground().color(), QColor(255, 0, 0));
    EXPECT_FALSE(formatAt(base + 16).fontUnderline());
}

// A document with what the rich texts use, plus characters that need escaping.
void BuildSample(QTextDocument& doc) {
    QTextCursor c(&doc);
    // Bold and Normal fall on either side of the DemiBold line that Runs uses, so each run's
    // boldness reads back exactly.
    auto fmt = [](const char* family, double pt, bool bold) {
        QTextCharFormat f;
        f.setFontFamilies(QStringList{family});
        f.setFontPointSize(pt);
        f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
        return f;
    };
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    c.setBlockFormat(centred);
    c.insertText(QString::fromUtf8("Busqueda de Artículos"), fmt("Arial", 14, true));
    // A size of 7.5 points is not whole, and braces and backslash are RTF syntax, so this run
    // tests both sizes and escaping through a write and a read.
    c.insertText(" {a\\b} 12", fmt("MS Sans Serif", 7.5, false));
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    // The format given to insertBlock becomes the new block's own, which is all an empty paragraph
    // has.
    c.insertBlock(right, fmt("Arial", 8, false));
    // € is in code page 1252 while Ж and ж are not, so this line mixes characters the code page
    // holds with ones it lacks.
    c.insertText(QString::fromUtf8("€ Ññ Жж\tend"), fmt("Times New Roman", 11, true));
    QTextBlockFormat left;
    left.setAlignment(Qt::AlignLeft);
    c.insertBlock(left, fmt("MS Sans Serif", 8, false)); // an empty last paragraph
}

TEST(RtfWriter, RoundTripKeepsTextFontsSizesBoldAndAlignment) {
    QTextDocument original;
    BuildSample(original);
    const QByteArray rtf = WriteRtf(original);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252"));
    // í is byte 0xED in Windows-1252, hence the \'ed escape.
    EXPECT_TRUE(rtf.contains("Art\\'edculos")) << rtf.constData();
    for (char c : rtf)
        EXPECT_LT(static_cast<unsigned char>(c), 0x80) << "RTF is 7-bit text";

    QTextDocument read;
    ASSERT_TRUE(ReadRtf(rtf, read));
    // Equal counts show that the empty last paragraph is neither dropped nor doubled.
    ASSERT_EQ(read.blockCount(), original.blockCount()) << rtf.constData();
    for (QTextBlock a = original.firstBlock(), b = read.firstBlock(); a.isValid();
         a = a.next(), b = b.next()) {
        EXPECT_EQ(Runs(b), Runs(a)) << rtf.constData();
        EXPECT_EQ(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask,
                  a.blockFormat().alignment() & Qt::AlignHorizontal_Mask);
    }
    EXPECT_EQ(FamilyOf(read.lastBlock().charFormat()), "MS Sans Serif");
    EXPECT_EQ(read.lastBlock().charFormat().fontPointSize(), 8);
}

// Here the full alignment is compared, not just its horizontal bits, and each block's own
// character format is checked.
TEST(RtfWriter, StoredTextsSurviveWritingAndReadingAgain) {
    for (const QByteArray& stored :
         {StoredRichTexts::BeforeGridText, StoredRichTexts::AfterGridText}) {
        QTextDocument first, second;
        ASSERT_TRUE(ReadRtf(stored, first));
        ASSERT_TRUE(ReadRtf(WriteRtf(first), second));
        ASSERT_EQ(second.blockCount(), first.blockCount());
        for (QTextBlock a = first.firstBlock(), b = second.firstBlock(); a.isValid();
             a = a.next(), b = b.next()) {
            EXPECT_EQ(Runs(b), Runs(a));
            EXPECT_EQ(b.blockFormat().alignment(), a.blockFormat().alignment());
            EXPECT_EQ(FamilyOf(b.charFormat()), FamilyOf(a.charFormat()));
            EXPECT_EQ(b.charFormat().fontPointSize(), a.charFormat().fontPointSize());
        }
        // The writer's own output is a fixed point.
        EXPECT_EQ(WriteRtf(second), WriteRtf(first));
    }
}

// These properties are not part of TextRun, so a cursor reads them.
TEST(RtfWriter, ItalicUnderlineAndColourReadBack) {
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat f;
    f.setFontFamilies(QStringList{"Arial"});
    f.setFontPointSize(10);
    f.setFontItalic(true);
    f.setFontUnderline(true);
    f.setForeground(QColor(0, 128, 255));
    c.insertText("x", f);
    QTextDocument read;
    ASSERT_TRUE(ReadRtf(WriteRtf(doc), read));
    QTextCursor r(&read);
    // Position 1 reads the format of the x at 0, the only character.
    r.setPosition(1);
    EXPECT_TRUE(r.charFormat().fontItalic());
    EXPECT_TRUE(r.charFormat().fontUnderline());
    EXPECT_EQ(r.charFormat().foreground().color(), QColor(0, 128, 255));
}

} // namespace
