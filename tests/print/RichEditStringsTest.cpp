// The rich text as a line list: counting, reading and setting lines, loading and saving through
// streams, copying, and the substitution of keys such as "%[Today]".
#include "RichTextHelpers.h"
#include "StoredRichTexts.h"
#include "TRichEditStrings.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

void Load(TRichEditStrings& text, const QByteArray& bytes) {
    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    text.LoadFromStream(in);
}

struct LinesCase {
    const char* set;
    std::vector<QString> lines;
    const char* text;
};

class RichEditLines : public ::testing::TestWithParam<LinesCase> {};

TEST_P(RichEditLines, CountLinesAndText) {
    TRichEditStrings s;
    s.SetText(GetParam().set);
    ASSERT_EQ(s.Count(), static_cast<int>(GetParam().lines.size()));
    for (int i = 0; i < s.Count(); ++i)
        EXPECT_EQ(s.Strings(i), GetParam().lines[i]) << i;
    EXPECT_EQ(s.Text(), GetParam().text);
    EXPECT_EQ(s.IsEmpty(), GetParam().lines.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RichEditLines,
    ::testing::Values(LinesCase{"", {}, ""},
                      // A line feed alone ends a line as CR LF does; no CR stays in a line.
                      LinesCase{"a\nb", {"a", "b"}, "a\r\nb\r\n"},
                      LinesCase{"a\r\nb\r\n", {"a", "b"}, "a\r\nb\r\n"},
                      LinesCase{"a\rb", {"a", "b"}, "a\r\nb\r\n"},
                      // Only the empty last line is left out, not empty lines before it.
                      LinesCase{"\n\nx\n\n", {"", "", "x", ""}, "\r\n\r\nx\r\n\r\n"},
                      LinesCase{"\n", {""}, "\r\n"}));

TEST(RichEditStrings, StoredTextsCountTheirLines) {
    TRichEditStrings before, after;
    Load(before, StoredRichTexts::BeforeGridText);
    Load(after, StoredRichTexts::AfterGridText);
    // The title paragraph and the empty one after it, which is the last line and not counted.
    EXPECT_EQ(before.Count(), 1);
    EXPECT_EQ(before.Strings(0), QString::fromUtf8("Busqueda de Artículos"));
    EXPECT_EQ(after.Count(), 1);
    EXPECT_EQ(after.Strings(0), "Impreso: %[Today]");
}

TEST(RichEditStrings, LongLinesAreCutAndOutOfRangeIndexesThrow) {
    TRichEditStrings s;
    s.SetText(QString(5000, 'x') + "\nshort");
    EXPECT_EQ(s.Strings(0), QString(TRichEditStrings::MaxLineLength, 'x'));
    EXPECT_EQ(s.Strings(1), "short");
    EXPECT_THROW(s.Strings(2), std::out_of_range);
    EXPECT_THROW(s.Strings(-1), std::out_of_range);
}

TEST(RichEditStrings, BytesThatAreNotRtfLoadAsWindows1252Text) {
    TRichEditStrings s;
    QBuffer in;
    in.setData("skip{\\rtf1 no}Art\xed"
               "culos\r\nsegunda\n");
    in.open(QIODevice::ReadOnly);
    in.seek(14); // reading starts where the stream stands, and starts there again as text
    s.LoadFromStream(in);
    ASSERT_EQ(s.Count(), 2);
    EXPECT_EQ(s.Strings(0), QString::fromUtf8("Artículos"));
    EXPECT_EQ(s.Strings(1), "segunda");
}

TEST(RichEditStrings, StreamFailuresThrowAndKeepTheText) {
    TRichEditStrings s;
    Load(s, StoredRichTexts::AfterGridText);

    QBuffer closed; // neither readable nor writable
    try {
        s.LoadFromStream(closed);
        FAIL() << "loading from a closed stream";
    } catch (const ERichTextStreamError& e) {
        EXPECT_STREQ(e.what(), "Failed to Load Stream");
    }
    EXPECT_EQ(s.Strings(0), "Impreso: %[Today]");

    QBuffer readOnly;
    readOnly.setData(QByteArray());
    readOnly.open(QIODevice::ReadOnly);
    for (QIODevice* out : {static_cast<QIODevice*>(&closed), static_cast<QIODevice*>(&readOnly)}) {
        try {
            s.SaveToStream(*out);
            FAIL() << "saving to a stream that takes nothing";
        } catch (const ERichTextStreamError& e) {
            EXPECT_STREQ(e.what(), "Failed to Save Stream");
        }
    }
    EXPECT_THROW(s.LoadFromRtf("not rtf"), ERichTextStreamError);
    EXPECT_EQ(s.Strings(0), "Impreso: %[Today]");
}

TEST(RichEditStrings, SaveLoadAndAssignKeepFormatting) {
    TRichEditStrings source;
    Load(source, StoredRichTexts::AfterGridText);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    source.SaveToStream(buffer);
    buffer.seek(0);
    TRichEditStrings loaded, assigned;
    loaded.LoadFromStream(buffer);
    assigned.SetText("old");
    assigned.Assign(source);
    const std::vector<TextRun> expected{{"Impreso: ", "Arial", 10, true},
                                        {"%[Today]", "Arial", 8, true}};
    EXPECT_EQ(Runs(loaded.Document().firstBlock()), expected);
    EXPECT_EQ(Runs(assigned.Document().firstBlock()), expected);
    // A copy, not a share.
    source.SetText("changed");
    EXPECT_EQ(assigned.Strings(0), "Impreso: %[Today]");
}

TEST(RichEditStrings, PlainTextTakesTheWindowsFontAndKeepsItThroughRtf) {
    TRichEditStrings plain, copy;
    Load(plain, "Art\xed"
                "culos");
    copy.Assign(plain);
    EXPECT_EQ(Runs(copy.Document().firstBlock()),
              (std::vector<TextRun>{{QString::fromUtf8("Artículos"), "MS Sans Serif", 8, false}}));
}

TEST(RichEditStrings, ReplaceAllTakesTheFormatOfTheKeyAndTheSavedTextRestores) {
    TRichEditStrings after;
    Load(after, StoredRichTexts::AfterGridText);
    QBuffer saved;
    saved.open(QIODevice::ReadWrite);
    after.SaveToStream(saved);

    after.ReplaceAll("%[today]", "12/12/2026"); // letter case ignored
    EXPECT_EQ(after.Strings(0), "Impreso: 12/12/2026");
    EXPECT_EQ(
        Runs(after.Document().firstBlock()),
        (std::vector<TextRun>{{"Impreso: ", "Arial", 10, true}, {"12/12/2026", "Arial", 8, true}}));

    saved.seek(0);
    after.LoadFromStream(saved);
    EXPECT_EQ(
        Runs(after.Document().firstBlock()),
        (std::vector<TextRun>{{"Impreso: ", "Arial", 10, true}, {"%[Today]", "Arial", 8, true}}));
}

struct ReplaceCase {
    const char* text;
    const char* key;
    const char* value;
    const char* result;
};

class RichEditReplace : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(RichEditReplace, Replaces) {
    TRichEditStrings s;
    s.SetText(GetParam().text);
    s.ReplaceAll(GetParam().key, GetParam().value);
    EXPECT_EQ(s.Text(), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RichEditReplace,
    ::testing::Values(
        // Every occurrence, in every line, inside words too.
        ReplaceCase{"%[Today] y %[TODAY]\nx%[today]x", "%[Today]", "hoy", "hoy y hoy\r\nxhoyx\r\n"},
        // The search starts again at the beginning: a replacement can make a new occurrence.
        ReplaceCase{"aabb", "ab", "a", "aa\r\n"},
        // A value that holds its key would never end; the search goes on after it instead.
        ReplaceCase{"axbX", "x", "xx", "axxbxx\r\n"},
        ReplaceCase{"sin clave", "%[Today]", "hoy", "sin clave\r\n"},
        ReplaceCase{"abc", "b", "", "ac\r\n"}));

} // namespace
