// Laying rich texts out in boxes on a page at the page's resolution, with no printer: how far a
// text gets, that boxes in a row cover it exactly once, what is drawn where, and a text that
// runs over pages.
#include "RichTextBox.h"
#include "PrintRichText.h"
#include "RtfReader.h"
#include "StoredRichTexts.h"

#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

// Paragraphs of different sizes and lengths, some wrapping over several lines, one empty.
void BuildLongText(QTextDocument& doc) {
    QTextCursor c(&doc);
    for (int i = 0; i < 30; ++i) {
        QTextCharFormat f;
        f.setFontFamilies(QStringList{"Arial"});
        f.setFontPointSize(8 + (i % 4) * 3);
        f.setFontWeight(i % 3 == 0 ? QFont::Bold : QFont::Normal);
        if (i > 0) c.insertBlock(QTextBlockFormat(), f);
        if (i % 7 == 6) continue; // empty paragraph
        QString text = QStringLiteral("Parrafo %1:").arg(i);
        for (int w = 0; w < (i % 5) * 12; ++w)
            text += QStringLiteral(" palabra%1").arg(w);
        c.insertText(text, f);
    }
}

// The placed ranges of a text over boxes of one size, checked as they come.
std::vector<std::pair<int, int>> PlaceAll(RichTextBox& box, const QRect& rect, QPainter* p) {
    std::vector<std::pair<int, int>> ranges;
    int pos = 0;
    while (!box.AtEnd(pos)) {
        const RichTextBox::Placed placed = box.Place(pos, rect, p);
        if (placed.next <= pos) {
            ADD_FAILURE() << "no progress at " << pos;
            break;
        }
        EXPECT_GT(placed.usedHeight, 0);
        EXPECT_LE(placed.usedHeight, rect.height());
        ranges.emplace_back(pos, placed.next);
        pos = placed.next;
    }
    return ranges;
}

TEST(RichTextBox, BoxesInARowCoverEveryCharacterExactlyOnce) {
    QTextDocument doc;
    BuildLongText(doc);
    RichTextBox box(doc, 600, 600);
    const QRect rect(300, 400, 4000, 1500);
    const auto ranges = PlaceAll(box, rect, nullptr);
    ASSERT_GT(ranges.size(), 3u) << "the text should need several boxes";
    int expected = 0;
    for (const auto& [from, next] : ranges) {
        EXPECT_EQ(from, expected);
        expected = next;
    }
    EXPECT_EQ(expected, box.End());
    EXPECT_EQ(box.End(), doc.characterCount() - 1);

    // Drawing places the same lines as measuring (at a lower resolution: the image is small).
    RichTextBox at150(doc, 150, 150);
    const QRect rect150(75, 100, 1000, 375);
    const auto measured = PlaceAll(at150, rect150, nullptr);
    QImage page(1150, 550, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    EXPECT_EQ(PlaceAll(at150, rect150, &p), measured);
}

TEST(RichTextBox, ABoxTooLowForTheFirstLinePlacesNothing) {
    QTextDocument doc;
    ASSERT_TRUE(ReadRtf(StoredRichTexts::BeforeGridText, doc));
    RichTextBox box(doc, 600, 600);
    const RichTextBox::Placed whole = box.Place(0, QRect(0, 0, 4676, 6000), nullptr);
    EXPECT_TRUE(box.AtEnd(whole.next));

    const int titleLine = box.Place(0, QRect(0, 0, 4676, 6000), nullptr).usedHeight;
    for (const int height : {0, 10, 100}) { // a 14-point line at 600 dpi is over 116 px
        const RichTextBox::Placed none = box.Place(0, QRect(0, 0, 4676, height), nullptr);
        EXPECT_EQ(none.next, 0) << height;
        EXPECT_EQ(none.usedHeight, 0) << height;
    }
    // Forced, the line is placed clipped to the box.
    const RichTextBox::Placed forced = box.Place(0, QRect(0, 0, 4676, 100), nullptr, true);
    EXPECT_GT(forced.next, 0);
    EXPECT_EQ(forced.usedHeight, 100);
    EXPECT_GT(titleLine, forced.usedHeight);
}

TEST(RichTextBox, FontsScaleWithTheResolution) {
    QTextDocument doc;
    ASSERT_TRUE(ReadRtf("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\b\\fs28 Busqueda}", doc));
    auto lineHeight = [&](int dpi) {
        RichTextBox box(doc, dpi, dpi);
        const RichTextBox::Placed p = box.Place(0, QRect(0, 0, 8 * dpi, 10 * dpi), nullptr);
        EXPECT_TRUE(box.AtEnd(p.next));
        return p.usedHeight;
    };
    const int at600 = lineHeight(600), at300 = lineHeight(300);
    const double em600 = 14 * 600 / 72.0; // 116.7 px
    EXPECT_GE(at600, em600);
    EXPECT_LE(at600, em600 * 1.35);
    EXPECT_NEAR(at300, at600 / 2.0, 3);
}

// Rows of the image holding any dark pixel, and the horizontal span of dark pixels.
struct Ink {
    int top = -1, bottom = -1, left = -1, right = -1;
};

Ink InkIn(const QImage& img) {
    Ink ink;
    for (int y = 0; y < img.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if (qGray(row[x]) < 128) {
                if (ink.top < 0) ink.top = y;
                ink.bottom = y;
                if (ink.left < 0 || x < ink.left) ink.left = x;
                ink.right = std::max(ink.right, x);
            }
    }
    return ink;
}

TEST(RichTextBox, DrawsTheCentredTitleInsideTheBox) {
    QTextDocument doc;
    ASSERT_TRUE(ReadRtf(StoredRichTexts::BeforeGridText, doc));
    RichTextBox box(doc, 150, 150);
    QImage page(1240, 600, QImage::Format_RGB32);
    page.fill(Qt::white);
    const QRect rect(100, 80, 1000, 400);
    QPainter p(&page);
    const RichTextBox::Placed placed = box.Place(0, rect, &p);
    p.end();
    EXPECT_TRUE(box.AtEnd(placed.next));
    const Ink ink = InkIn(page);
    ASSERT_GE(ink.top, 0) << "nothing drawn";
    EXPECT_GE(ink.top, rect.top());
    EXPECT_LE(ink.bottom, rect.top() + placed.usedHeight);
    EXPECT_LT(ink.bottom - ink.top, 14 * 150 / 72 + 10); // one line of 14-point text
    // Centred on the box, and wide as bold 14-point text of 21 letters is at 150 dpi.
    EXPECT_NEAR((ink.left + ink.right) / 2.0, rect.center().x(), 6);
    EXPECT_GT(ink.right - ink.left, 250);
    EXPECT_LT(ink.right - ink.left, 600);
}

// The page store records pages at 600 dpi under a mapping and replays them smaller: the text
// must keep its size through both, not be scaled twice.
TEST(RichTextBox, KeepsItsSizeUnderAPageMappingAndThroughARecordedPage) {
    QTextDocument doc;
    ASSERT_TRUE(ReadRtf(StoredRichTexts::BeforeGridText, doc));
    auto blank = [] {
        QImage img(494, 704, QImage::Format_RGB32);
        img.fill(Qt::white);
        return img;
    };
    const QRect box600(472, 472, 3992, 6000);

    QImage direct = blank(); // the page drawn at 60 dpi
    {
        RichTextBox box(doc, 60, 60);
        QPainter p(&direct);
        box.Place(0, QRect(47, 47, 399, 600), &p);
    }
    QImage mapped = blank(); // 600-dpi page pixels mapped onto the 60-dpi image
    {
        RichTextBox box(doc, 600, 600);
        QPainter p(&mapped);
        p.setWindow(0, 0, 4940, 7040);
        p.setViewport(0, 0, 494, 704);
        box.Place(0, box600, &p);
    }
    QImage replayed = blank(); // recorded in a picture, replayed at 60 dpi
    {
        QPicture page;
        {
            RichTextBox box(doc, 600, 600);
            QPainter p(&page);
            p.scale(page.logicalDpiX() / 600.0, page.logicalDpiY() / 600.0);
            box.Place(0, box600, &p);
        }
        QPainter p(&replayed);
        p.scale(60.0 / replayed.logicalDpiX(), 60.0 / replayed.logicalDpiY());
        p.drawPicture(0, 0, page);
    }
    const Ink a = InkIn(direct);
    ASSERT_GE(a.top, 47);
    for (const QImage* img : {&mapped, &replayed}) {
        const Ink b = InkIn(*img);
        ASSERT_GE(b.top, 0);
        EXPECT_NEAR(b.top, a.top, 3);
        EXPECT_NEAR(b.bottom, a.bottom, 3);
        EXPECT_NEAR(b.left, a.left, 6);
        EXPECT_NEAR(b.right, a.right, 6);
    }
}

TEST(RichTextBox, ACutParagraphDrawsOnlyThePlacedLines) {
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat f;
    f.setFontFamilies(QStringList{"Arial"});
    f.setFontPointSize(10);
    c.insertText(QString("palabra ").repeated(60), f); // several lines in 600 px at 150 dpi
    RichTextBox box(doc, 150, 150);
    const RichTextBox::Placed whole = box.Place(0, QRect(0, 0, 600, 2000), nullptr);
    const RichTextBox::Placed one = box.Place(0, QRect(0, 0, 600, 40), nullptr);
    ASSERT_GT(one.next, 0);
    ASSERT_LT(one.next, whole.next);

    QImage page(700, 600, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    const RichTextBox::Placed drawn = box.Place(0, QRect(20, 30, 600, 40), &p);
    p.end();
    EXPECT_EQ(drawn.next, one.next);
    const Ink ink = InkIn(page);
    ASSERT_GE(ink.top, 30);
    EXPECT_LE(ink.bottom, 30 + drawn.usedHeight) << "a line below the box was drawn";
}

TEST(PrintRichText, ALongTextRunsOverPagesAndEndsWhereItsLastLineIs) {
    QTextDocument doc;
    BuildLongText(doc);
    RichTextBox box(doc, 150, 150);
    const QRect area(75, 175, 1019, 500);
    std::vector<QImage> pages;
    pages.emplace_back(1150, 750, QImage::Format_RGB32);
    pages.back().fill(Qt::white);
    auto painter = std::make_unique<QPainter>(&pages.back());
    int newPages = 0;
    const int curY = PrintRichText(box, area, 0, painter.get(), [&]() -> QPainter* {
        ++newPages;
        painter.reset();
        pages.emplace_back(1150, 750, QImage::Format_RGB32);
        pages.back().fill(Qt::white);
        painter = std::make_unique<QPainter>(&pages.back());
        return painter.get();
    });
    painter.reset();

    // As many pages as boxes of the area's height hold the text.
    RichTextBox measure(doc, 150, 150);
    const auto ranges = PlaceAll(measure, area, nullptr);
    EXPECT_GE(newPages, 2);
    EXPECT_EQ(newPages + 1, static_cast<int>(ranges.size()));
    EXPECT_EQ(curY, measure.Place(ranges.back().first, area, nullptr).usedHeight);
    for (const QImage& page : pages) {
        const Ink ink = InkIn(page);
        ASSERT_GE(ink.top, area.top());
        EXPECT_LE(ink.bottom, area.bottom());
    }
}

TEST(PrintRichText, EmptyTextOrNoRoomLeftPrintsNothing) {
    int newPages = 0;
    auto newPage = [&]() -> QPainter* {
        ++newPages;
        return nullptr;
    };
    const QRect area(0, 500, 4676, 6000);
    QTextDocument empty;
    RichTextBox emptyBox(empty, 600, 600);
    EXPECT_EQ(PrintRichText(emptyBox, area, 1234, nullptr, newPage), 1234);

    QTextDocument after;
    ASSERT_TRUE(ReadRtf(StoredRichTexts::AfterGridText, after));
    RichTextBox afterBox(after, 600, 600);
    // The grid left 50 px: the 10-point line does not fit, and the text is not printed.
    EXPECT_EQ(PrintRichText(afterBox, area, 5950, nullptr, newPage), 5950);
    EXPECT_EQ(newPages, 0);
    // With room, it ends below the grid on the same page.
    const int line = afterBox.Place(0, area, nullptr).usedHeight;
    EXPECT_EQ(PrintRichText(afterBox, area, 3000, nullptr, newPage), 3000 + line);
    EXPECT_EQ(newPages, 0);
}

TEST(PrintRichText, ALineTallerThanTheGridAreaIsClippedOnceAndTheTextGoesOn) {
    QTextDocument doc;
    ASSERT_TRUE(ReadRtf("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs400 XY\\par\\fs20 "
                        "pie\\par}",
                        doc));
    RichTextBox box(doc, 600, 600);
    const QRect area(0, 100, 4676, 1000); // a 200-point line is over 1600 px at 600 dpi
    QImage page1(4700, 1200, QImage::Format_RGB32), page2(4700, 1200, QImage::Format_RGB32);
    page1.fill(Qt::white);
    page2.fill(Qt::white);
    QPainter p1(&page1);
    std::unique_ptr<QPainter> p2;
    int newPages = 0;
    const int curY = PrintRichText(box, area, 0, &p1, [&]() -> QPainter* {
        ++newPages;
        p2 = std::make_unique<QPainter>(&page2);
        return p2.get();
    });
    p1.end();
    p2.reset();
    EXPECT_EQ(newPages, 1);
    const Ink big = InkIn(page1);
    ASSERT_GE(big.top, area.top()) << "the tall line is drawn";
    EXPECT_LE(big.bottom, area.bottom()) << "and clipped to the area";
    const Ink small = InkIn(page2);
    ASSERT_GE(small.top, area.top()) << "the next line continues on the next page";
    EXPECT_EQ(curY, box.Place(3, area, nullptr).usedHeight);
}

} // namespace
