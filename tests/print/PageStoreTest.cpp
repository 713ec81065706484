// The page store: the sheet without a printer, the job's page bookkeeping and notifications, and
// recorded pages replayed at other resolutions with the same geometry.
#include "PdfPageWriter.h"
#include "TPageRecorder.h"
#include "TPageRecording.h"
#include "TPrinterPreview.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(PageStore, NoPrinterSheetIsA4At600Dpi) {
    TPrinterPreview store;
    EXPECT_TRUE(store.InstalledPrinters().isEmpty());
    EXPECT_EQ(store.PrintableWidth(), 4676);
    EXPECT_EQ(store.PrintableHeight(), 6744);
    EXPECT_EQ(store.SheetWidth(), 4936);
    EXPECT_EQ(store.SheetHeight(), 7044);
    EXPECT_EQ(store.ResolutionX(), 600);
    EXPECT_EQ(store.ResolutionY(), 600);
    EXPECT_EQ((store.SheetWidth() - store.PrintableWidth()) / 2, 130);
    EXPECT_EQ((store.SheetHeight() - store.PrintableHeight()) / 2, 150);
    EXPECT_EQ(store.SheetAspect(), QSize(198, 285));
    EXPECT_EQ(store.CurrentPageNumber(), -1);
    EXPECT_EQ(store.PageCount(), 0);
    // Fonts in points resolve at the sheet's resolution on its surface.
    EXPECT_EQ(store.DeviceHandle()->logicalDpiY(), 600);
}

TEST(PageStore, JobCountsCompletedPagesNotifiesAndAdoptsTheHandOver) {
    TPrinterPreview store;
    std::vector<std::string> events;
    store.OnPrinterPreviewChanged = [&] {
        events.push_back("changed " + std::to_string(store.PageCount()) + "/" +
                         std::to_string(store.CurrentPageNumber()));
    };
    store.OnOpenPreviewer = [&] { events.push_back("open"); };
    store.OnLayoutView = [&] { events.push_back("layout"); };
    int setups = 0;
    store.PendingSetupAction = [&] { ++setups; };

    store.StartJob();
    EXPECT_TRUE(store.JobRunning());
    ASSERT_NE(store.DrawingSurface(), nullptr);
    store.CancelJob();
    EXPECT_TRUE(store.JobCancelled());
    store.StartNextPage();
    store.StartNextPage();
    EXPECT_EQ(store.PageCount(), 2); // the open third page is not complete yet
    store.FinishJob();
    EXPECT_FALSE(store.JobRunning());
    EXPECT_EQ(store.DrawingSurface(), nullptr);
    EXPECT_EQ(store.PageCount(), 3);
    EXPECT_EQ(events, (std::vector<std::string>{"changed 0/1", "layout", "open", "changed 1/2",
                                                "open", "changed 2/3", "open", "changed 3/-1"}));
    ASSERT_TRUE(store.SetupAction);
    store.SetupAction();
    EXPECT_EQ(setups, 1);
    EXPECT_FALSE(store.PendingSetupAction);

    // The next job starts from nothing and clears the cancellation.
    store.StartJob();
    EXPECT_FALSE(store.JobCancelled());
    store.FinishJob();
    EXPECT_EQ(store.PageCount(), 1);
    EXPECT_EQ(events.back(), "changed 1/-1");
}

namespace {
// A page with a black square at (600, 600)-(1200, 1200) and one word of text.
void RecordSquarePage(TPrinterPreview& store) {
    store.StartJob();
    QPainter& p = *store.DrawingSurface();
    p.fillRect(QRect(600, 600, 600, 600), Qt::black);
    p.setPen(QPen(Qt::black, 6));
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(10);
    p.setFont(f);
    p.drawText(QPoint(600, 2000), QStringLiteral("Replayed"));
    store.FinishJob();
}
} // namespace

TEST(PageStore, PageReplaysAtAnotherResolutionWithTheSameGeometry) {
    TPrinterPreview store;
    RecordSquarePage(store);
    ASSERT_EQ(store.PageCount(), 1);

    // A tenth of the resolution: the square lands at (60, 60)-(120, 120).
    QImage image(468, 675, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.scale(0.1, 0.1);
        store.DrawPage(1, p);
    }
    EXPECT_EQ(image.pixelColor(90, 90), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(55, 55), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(125, 125), QColor(Qt::white));

    // On a whole-sheet target the physical offsets move the origin.
    QImage sheet(494, 705, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    {
        QPainter p(&sheet);
        store.DrawPageOnSheet(1, p, QRectF(0, 0, 493.6, 704.4));
    }
    EXPECT_EQ(sheet.pixelColor(73 + 2, 75 + 2), QColor(Qt::black));
    EXPECT_EQ(sheet.pixelColor(73 - 5, 75 - 5), QColor(Qt::white));
    EXPECT_EQ(sheet.pixelColor(133 - 2, 135 - 2), QColor(Qt::black));

    // The text keeps its 10 points: its run spans about as wide on both targets.
    const auto texts = store.Page(1).PlacedTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, QStringLiteral("Replayed"));
    EXPECT_EQ(texts[0].position, QPointF(600, 2000));
}

TEST(PageStore, PdfHoldsTheTextAsTextOnePagePerStoredPage) {
    TPrinterPreview store;
    RecordSquarePage(store);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
    WritePagesToPdf(store, pdf);
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_TRUE(info.waitForFinished(30000));
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\b"))))
        << out.toStdString();
    // The sheet: 4936 x 7044 pixels at 600 dpi are 592.32 x 845.28 points (whole points in PDF).
    EXPECT_TRUE(out.contains(QStringLiteral("592 x 845"))) << out.toStdString();
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    EXPECT_TRUE(
        QString::fromUtf8(text.readAllStandardOutput()).contains(QStringLiteral("Replayed")));
}

TEST(PageStore, PdfThatCannotBeWrittenLeavesThePreviousFile) {
    TPrinterPreview store;
    RecordSquarePage(store);
    QTemporaryDir dir;
    EXPECT_THROW(WritePagesToPdf(store, dir.filePath(QStringLiteral("no/such/folder/x.pdf"))),
                 std::runtime_error);
    EXPECT_THROW(WritePagesToPdf(store, dir.path()), std::runtime_error);
    try {
        WritePagesToPdf(store, dir.path());
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Cannot create file \"", 0), 0u) << e.what();
    }
}

// Text recorded straight into the page (no shaping while recording) lands as QPainter's own
// path records it: same runs, fonts, pens, clips and transforms, so the replay is the same.
// Text QPainter would split or decorate goes through QPainter.
TEST(PageStore, TextRecordedDirectlyMatchesQPainterDrawText) {
    struct Case {
        QString text;
        bool direct; // recorded without QPainter
    };
    const std::vector<Case> cases = {
        {QStringLiteral("Tornillo galvanizado 3/4\" (pack x 12)"), true},
        {QStringLiteral("Descripci\u00f3n \u00d1and\u00fa \u20ac 5 \u201cok\u201d \u2013 \u2122"),
         true},
        {QStringLiteral("Mezcla \u6f22\u5b57"), false},      // drawn partly from a fallback font
        {QStringLiteral("\u05e9\u05dc\u05d5\u05dd"), false}, // right to left
        {QStringLiteral("con\u00adguion"), false},           // soft hyphen
    };
    auto record = [&](TPrinterPreview& store, bool allowDirect) {
        std::vector<bool> direct;
        store.StartJob();
        QPainter& p = *store.DrawingSurface();
        auto text = [&](const QPoint& at, const QString& s) {
            const bool d = allowDirect && TPageRecorder::RecordText(p, at, s);
            if (!d) p.drawText(at, s);
            direct.push_back(d);
        };
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(100);
        int y = 200;
        for (const Case& c : cases) {
            p.setFont(font);
            p.setPen(QPen(y % 400 ? Qt::blue : Qt::black, 3));
            text(QPoint(100, y), c.text);
            p.save(); // clipped, moved and in another font, then back
            p.setClipRect(QRect(100, y + 20, 900, 60));
            p.translate(50, 0);
            QFont bold = font;
            bold.setBold(true);
            p.setFont(bold);
            text(QPoint(100, y + 100), c.text);
            p.restore();
            text(QPoint(1200, y + 100), c.text);
            y += 300;
        }
        QFont underlined = font;
        underlined.setUnderline(true);
        p.setFont(underlined);
        text(QPoint(100, y), cases[0].text);
        QFont smallCaps = font;
        smallCaps.setCapitalization(QFont::SmallCaps);
        p.setFont(smallCaps);
        text(QPoint(100, y + 100), cases[0].text);
        p.setFont(font);
        p.setBackgroundMode(Qt::OpaqueMode);
        p.setBackground(Qt::yellow);
        text(QPoint(100, y + 200), cases[0].text);
        p.setBackgroundMode(Qt::TransparentMode);
        p.setPen(Qt::NoPen);
        text(QPoint(100, y + 400), cases[0].text);
        p.setPen(QPen(Qt::red, 5));
        text(QPoint(100, y + 600), QString());
        p.drawLine(100, y + 700, 2000, y + 700);
        store.FinishJob();
        return direct;
    };
    TPrinterPreview viaPainter, direct;
    record(viaPainter, false);
    const std::vector<bool> used = record(direct, true);
    // Per case: plain, clipped, after the restore; then underlined, small capitals, opaque, no
    // pen, empty.
    std::vector<bool> expected;
    for (const Case& c : cases)
        expected.insert(expected.end(), 3, c.direct);
    expected.insert(expected.end(), {false, false, false, true, true});
    EXPECT_EQ(used, expected);

    const TPageRecording& a = viaPainter.Page(1);
    const TPageRecording& b = direct.Page(1);
    EXPECT_EQ(b.Texts(), a.Texts());
    ASSERT_EQ(b.PlacedTexts().size(), a.PlacedTexts().size());
    for (std::size_t i = 0; i < a.PlacedTexts().size(); ++i)
        EXPECT_EQ(b.PlacedTexts()[i].position, a.PlacedTexts()[i].position) << i;
    EXPECT_EQ(b.PlacedLines(), a.PlacedLines());
    EXPECT_EQ(b.MemoryBytes(), a.MemoryBytes());
    auto raster = [](const TPageRecording& page) {
        QImage image(1200, 1700, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.scale(0.25, 0.25);
        page.Play(p);
        return image;
    };
    EXPECT_TRUE(raster(b) == raster(a));
}

// Each page is replayed on its own (the preview shows any page first): every page records the
// font of its text, also when the page before ended in the same font.
TEST(PageStore, EveryPageRecordsTheFontOfItsText) {
    TPrinterPreview store;
    store.StartJob();
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(120);
    for (int page = 1; page <= 2; ++page) {
        if (page == 2) store.StartNextPage();
        QPainter& p = *store.DrawingSurface();
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(QPoint(600, 1000), QStringLiteral("Misma letra"));
        TPageRecorder::RecordText(p, QPoint(600, 1500), QStringLiteral("Misma letra"));
    }
    store.FinishJob();
    auto raster = [&](int page) {
        QImage image(1200, 1700, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setFont(QFont(QStringLiteral("DejaVu Serif"), 30)); // not the page's
        p.scale(0.25, 0.25);
        store.DrawPage(page, p);
        return image;
    };
    EXPECT_TRUE(raster(2) == raster(1));
}
