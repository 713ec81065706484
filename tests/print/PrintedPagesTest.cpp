// Printed pages read back: the stored pages written to PDF and read with pdftotext, and the
// recorded lines and text positions for the geometry.
#include "PrintFixture.h"
#include "PrintMacros.h"
#include "TGridPrintJob.h"
#include "TPageRecording.h"

#include <QDate>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {
// Same format as the fixture's "%[Today]" substitute, so expected texts match what Run puts into
// the pages.
QString Today() {
    return printmacros::ShortDate(QDate::currentDate());
}

QString NoBlanks(QString s) {
    return s.remove(QRegularExpression(QStringLiteral("\\s")));
}

// Same codes as NumberedRows: Code(7) is "A00007".
QString Code(int i) {
    return QStringLiteral("A%1").arg(i, 5, 10, QLatin1Char('0'));
}

// Every code printed exactly once over all pages, in order.
void ExpectEveryCodeOnce(const QStringList& pages, int rows) {
    // Codes are searched in the joined pages, so order is checked across page breaks too: each
    // code must come after the one before it.
    const QString all = pages.join(QLatin1Char('\n'));
    qsizetype at = 0;
    for (int i = 1; i <= rows; ++i) {
        // ASSERT ends the check at the first wrong code instead of reporting every row after it.
        ASSERT_EQ(Occurrences(all, Code(i)), 1) << Code(i).toStdString();
        const qsizetype here = all.indexOf(Code(i));
        ASSERT_GT(here, at) << Code(i).toStdString();
        at = here;
    }
}
} // namespace

// Three rows fit on one page: the before-grid text stands above the first row and the after-grid
// text, with its date substituted, follows the last one.
TEST(PrintedPages, OnePageListCarriesHeaderTitlesTextsAndEveryRow) {
    PrintFixture f(NumberedRows(3));
    f.Run();
    const QStringList pages = f.PdfPages();
    ASSERT_EQ(pages.size(), 1);
    const QString& p = pages[0];
    EXPECT_TRUE(p.contains(QStringLiteral("Page. 1"))) << p.toStdString();
    // Counted, not just found: the report title must be printed once on this page.
    EXPECT_EQ(Occurrences(p, QStringLiteral("Title")), 1);
    EXPECT_TRUE(p.contains(QStringLiteral("Código")));
    EXPECT_TRUE(p.contains(QStringLiteral("Descripción")));
    EXPECT_EQ(Occurrences(p, QStringLiteral("Busqueda de Artículos")), 1);
    EXPECT_LT(p.indexOf(QStringLiteral("Busqueda de Artículos")), p.indexOf(Code(1)));
    const qsizetype printed = p.indexOf(QStringLiteral("Impreso: ") + Today());
    EXPECT_GT(printed, p.indexOf(Code(3))) << p.toStdString();
    ExpectEveryCodeOnce(pages, 3);
    EXPECT_TRUE(p.contains(QStringLiteral("Articulo 3")));
}

// 250 rows give several pages; page header, report title and column titles repeat on each, while
// the before-grid text is printed only on page 1 and the after-grid text on the last page.
TEST(PrintedPages, LongListRepeatsHeaderAndTitlesOnEveryPage) {
    PrintFixture f(NumberedRows(250));
    f.Run();
    const QStringList pages = f.PdfPages();
    ASSERT_GE(pages.size(), 3);
    EXPECT_EQ(pages.size(), f.store.PageCount());
    for (int i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Page. %1").arg(i + 1)));
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Title")));
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Código")));
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Descripción")));
    }
    // Joined without a separator; the before-grid text must occur once over all pages.
    EXPECT_EQ(Occurrences(pages.join(QString()), QStringLiteral("Busqueda de Artículos")), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Busqueda de Artículos")));
    EXPECT_TRUE(pages.last().contains(QStringLiteral("Impreso: ") + Today()));
    ExpectEveryCodeOnce(pages, 250);
}

// Each macro text is put into the right part of the page header and then of the footer; 160 rows
// take three pages. "&[PAGE]" still works, while "&&[Page] [Page]" is printed unchanged.
TEST(PrintedPages, PageMacrosInHeaderAndFooter) {
    struct Case {
        const char* text;
        const char* expected; // %1 page, %2 total
    };
    const Case cases[] = {
        {"&[Page] / &[Pages]", "%1 / %2"},
        {"&[Page] / &[pages]", "%1 / 1"}, // the counting pass runs only for "&[Pages]"
        {"&[PAGE] de &[Pages]", "%1 de %2"},
        {"&&[Page] [Page]", "&&[Page] [Page]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        for (bool footer : {false, true}) {
            PrintFixture f(NumberedRows(160));
            TPageColontitle& band = footer ? f.print.PageFooter : f.print.PageHeader;
            band.RightText = QStringList{QString::fromUtf8(c.text)};
            f.Run();
            const QStringList pages = f.PdfPages();
            ASSERT_EQ(pages.size(), 3) << "footer " << footer;
            for (int i = 0; i < pages.size(); ++i) {
                // For the first case, page 2 of 3 expects "2 / 3".
                const QString want =
                    QString::fromUtf8(c.expected)
                        .replace(QStringLiteral("%1"), QString::number(i + 1))
                        .replace(QStringLiteral("%2"), QString::number(pages.size()));
                // Exactly so on the page; pdftotext reads "1 / 3" as "1/3", so the PDF's text
                // is compared without blanks.
                EXPECT_TRUE(f.RecordedText(i + 1).contains(want))
                    << "footer " << footer << " page " << i + 1 << ": " << want.toStdString();
                // Both sides lose their blanks, so only the spacing may differ between recording
                // and PDF.
                EXPECT_TRUE(NoBlanks(pages[i]).contains(NoBlanks(want)))
                    << "footer " << footer << " page " << i + 1 << ": " << want.toStdString();
            }
        }
    }
}

// Both date macros give the same short date as Today; "[Time]" without an ampersand stays literal,
// and "&[Time]" only has its shape checked, h:mm:ss, since the exact second cannot be known in
// advance.
TEST(PrintedPages, DateAndTimeMacrosPrintTheJobsStart) {
    PrintFixture f(NumberedRows(3));
    f.print.PageFooter.LeftText =
        QStringList{QStringLiteral("&[ShortDate] &[Date]"), QStringLiteral("[Time] &[Time]")};
    f.Run();
    const QString p = f.PdfPages().value(0);
    EXPECT_TRUE(p.contains(Today() + QStringLiteral(" ") + Today())) << p.toStdString();
    EXPECT_TRUE(
        p.contains(QRegularExpression(QStringLiteral("\\[Time\\] \\d{1,2}:\\d\\d:\\d\\d"))));
}

// Without fit-to-width the grid is drawn at device scale: 600 dpi over 6.25 is 96 screen pixels
// per inch. A 2 cm margin is 20 / 25.4 × 600 = 472.4, so 472 pixels, less the physical offsets of
// 130 and 150.
TEST(PrintedPages, HeaderGeometryAt600Dpi) {
    PrintFixture f(NumberedRows(3));
    f.print.Options = {pghColored, pghRowAutoStretch}; // no scaling: device pixels as they are
    f.Run();
    const TGridPrintJob::Figures& fig = TGridPrintJob::LastFigures();
    EXPECT_EQ(fig.lineWidth, 6);
    EXPECT_EQ(fig.cellPadX, 12);
    EXPECT_EQ(fig.cellPadY, 12);
    EXPECT_DOUBLE_EQ(fig.scaleX, 6.25);
    // Margins of 2 cm at 600 dpi (472 pixels) less the physical offsets.
    const int left = 472 - 130, top = 472 - 150;
    EXPECT_EQ(fig.pageArea.left(), left);
    EXPECT_EQ(fig.pageArea.right() + 1, 4676 + 130 - 472);
    EXPECT_EQ(fig.pageArea.bottom() + 1, 6744 + 150 - 472);
    // The grid starts right under the header band, with no gap between them.
    EXPECT_EQ(fig.gridTop, top + fig.headerHeight);
    EXPECT_EQ(fig.footerHeight, 0);

    // The header: text line, 30, upper rule, 20, lower rule, 30, grid.
    const TPageRecording& page = f.store.Page(1);
    std::vector<double> rules;
    // Only horizontal lines that span exactly the page area's width are kept; the double-line
    // header must give two of them.
    for (const QLineF& l : page.PlacedLines())
        if (l.y1() == l.y2() && l.x1() == left && l.x2() == fig.pageArea.right() + 1)
            rules.push_back(l.y1());
    ASSERT_EQ(rules.size(), 2u);
    std::sort(rules.begin(), rules.end());
    EXPECT_EQ(fig.gridTop - rules[1], 30);
    EXPECT_EQ(rules[1] - rules[0], 20);
    double baseline = -1;
    for (const auto& t : page.PlacedTexts())
        if (t.text.contains(QStringLiteral("Page."))) baseline = t.position.y();
    ASSERT_GT(baseline, top);
    // The text line (8 points are 67 pixels) stands above the upper rule with its gap.
    EXPECT_EQ(fig.headerHeight, static_cast<int>(rules[0]) - top + 30 + 20);
    EXPECT_LT(baseline, rules[0] - 30 + 1);
    EXPECT_GT(baseline, top + 40);
}

// The fixture's fit-to-width option scales the grid down instead of splitting it, so with a
// 1500-pixel column both columns still share one column page, ending at column 1.
TEST(PrintedPages, WideGridIsScaledToASingleColumnPage) {
    PrintFixture f(NumberedRows(40));
    f.grid().Columns()[1].SetWidth(1500); // far wider than the page
    f.Run();
    const TGridPrintJob::Figures& fig = TGridPrintJob::LastFigures();
    EXPECT_TRUE(fig.scaled);
    EXPECT_EQ(fig.columnPageEnds, std::vector<int>{1});
    const QStringList pages = f.PdfPages();
    for (const QString& p : pages) {
        EXPECT_TRUE(p.contains(QStringLiteral("Código")));
        EXPECT_TRUE(p.contains(QStringLiteral("Descripción")));
    }
    ExpectEveryCodeOnce(pages, 40);
    // Scaled drawing: the grid's right edge stays inside the printable width.
    for (const QLineF& l : f.store.Page(1).PlacedLines())
        EXPECT_LE(std::max(l.x1(), l.x2()), 4676 + 130 - 472 + 1);
}

// Without fit-to-width, columns that do not fit go to column pages: each 250-pixel column is (250
// + 1) × 6.25 = 1568.75, so 1569 on paper; two fit, and the ends {1, 2} put columns 0 and 1 on the
// first page and column 2 on the second.
TEST(PrintedPages, ColumnsThatDoNotFitGoToColumnPages) {
    PrintFixture f(NumberedRows(3));
    f.print.Options = {pghColored};
    TDBGridColumnEh& third = f.grid().Columns().Add();
    third.SetFieldName("ARTI_DES");
    third.Title().SetCaption("Tercera");
    for (int i = 0; i < 3; ++i)
        f.grid().Columns()[i].SetWidth(250); // 1569 pixels each on paper: two fit
    f.Run();
    EXPECT_EQ(TGridPrintJob::LastFigures().columnPageEnds, (std::vector<int>{1, 2}));
    const QStringList pages = f.PdfPages();
    // Three rows fit one page, so the two column pages make exactly two pages.
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Código")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Descripción")));
    EXPECT_FALSE(pages[0].contains(QStringLiteral("Tercera")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Tercera")));
    EXPECT_FALSE(pages[1].contains(QStringLiteral("Código")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Page. 2")));
    // The report title is centred over the whole grid: each column page shows its part.
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Articulo 3")));
    EXPECT_FALSE(pages[1].contains(Code(3)));
}

// Bookmarks are added in the order 14, 3, 9, yet the rows print in data-set order 3, 9, 14, and no
// other row prints.
TEST(PrintedPages, SelectedBookmarksPrintOnlyThoseRows) {
    PrintFixture f(NumberedRows(20));
    for (int n : {14, 3, 9}) {
        f.ds.setRecNo(n);
        f.grid().SelectedRows().Insert(f.ds.bookmark());
    }
    f.grid().Selection().SetSelectionType(gstRecordBookmarks);
    f.Run();
    const QString all = f.PdfPages().join(QString());
    for (int i = 1; i <= 20; ++i)
        EXPECT_EQ(Occurrences(all, Code(i)), (i == 3 || i == 9 || i == 14) ? 1 : 0) << i;
    EXPECT_LT(all.indexOf(Code(3)), all.indexOf(Code(9)));
    EXPECT_LT(all.indexOf(Code(9)), all.indexOf(Code(14)));
}

// With no rows, the before-grid text, the column titles and the after-grid text still print on a
// single page.
TEST(PrintedPages, EmptyListPrintsTextsTitlesAndOneEmptyRow) {
    PrintFixture f(Rows{});
    f.Run();
    ASSERT_EQ(f.store.PageCount(), 1);
    const QString p = f.PdfPages().value(0);
    EXPECT_TRUE(p.contains(QStringLiteral("Busqueda de Artículos")));
    EXPECT_TRUE(p.contains(QStringLiteral("Código")));
    EXPECT_TRUE(p.contains(QStringLiteral("Impreso: ") + Today()));
    // Under the title row one empty bordered row of DataRowHeight, and nothing further.
    const TGridPrintJob::Figures& fig = TGridPrintJob::LastFigures();
    std::vector<double> ys;
    for (const QLineF& l : f.store.Page(1).PlacedLines())
        if (l.y1() == l.y2() && l.x1() != l.x2()) ys.push_back(l.y1());
    std::sort(ys.begin(), ys.end());
    // Sorted and deduplicated, so a horizontal line drawn in several pieces counts once.
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    ASSERT_GE(ys.size(), 5u); // two header rules, report title top, title top and bottom, row
    // From the bottom: the empty row's lower edge, the title row's lower edge, then the title
    // row's top edge.
    const double titleBottom = ys[ys.size() - 2];
    EXPECT_EQ(ys.back() - titleBottom, fig.dataRowHeight);
    EXPECT_EQ(titleBottom - ys[ys.size() - 3], fig.titleRowHeight);
}

TEST(PrintedPages, SecondJobReplacesTheFirstsPages) {
    PrintFixture f(NumberedRows(250));
    f.Run();
    const int first = f.store.PageCount();
    ASSERT_GT(first, 2);
    // After the first job record 1 is current again, so this bookmark is record 1's.
    f.grid().SelectedRows().Insert(f.ds.bookmark()); // record 1
    f.grid().Selection().SetSelectionType(gstRecordBookmarks);
    f.Run();
    // The second job discards all earlier pages instead of adding to them.
    EXPECT_EQ(f.store.PageCount(), 1);
    const QString p = f.PdfPages().join(QString());
    EXPECT_TRUE(p.contains(Code(1)));
    EXPECT_FALSE(p.contains(Code(2)));
}

// A before-grid text of 100 lines runs over more than one page; the grid does not start until the
// text ends, so no page before the last holds rows or column titles.
TEST(PrintedPages, BeforeTextLongerThanAPageContinuesAndTheGridFollowsIt) {
    PrintFixture f(NumberedRows(5));
    QString longText;
    for (int i = 1; i <= 100; ++i)
        longText += QStringLiteral("Linea%1 de un texto largo\n").arg(i);
    TRichEditStrings t;
    t.SetText(longText);
    f.print.SetBeforeGridText(t);
    f.Run();
    const QStringList pages = f.PdfPages();
    ASSERT_GE(pages.size(), 2);
    const QString& last = pages.last();
    // The trailing blank keeps "Linea1 " from matching "Linea10" to "Linea19"; the same holds in
    // the count below.
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Linea1 ")));
    for (int i = 0; i + 1 < pages.size(); ++i) {
        EXPECT_FALSE(pages[i].contains(Code(1)));
        EXPECT_FALSE(pages[i].contains(QStringLiteral("Código")));
    }
    // The text goes on below the header of the next page; the grid starts where it ends.
    EXPECT_TRUE(last.contains(QStringLiteral("Linea100 ")));
    EXPECT_LT(last.indexOf(QStringLiteral("Page. %1").arg(pages.size())),
              last.indexOf(QStringLiteral("Linea100 ")));
    EXPECT_LT(last.indexOf(QStringLiteral("Linea100 ")), last.indexOf(QStringLiteral("Código")));
    const QString all = pages.join(QString());
    for (int i = 1; i <= 100; ++i)
        EXPECT_EQ(Occurrences(all, QStringLiteral("Linea%1 ").arg(i)), 1) << i;
    ExpectEveryCodeOnce(pages, 5);
}

// The loop stops as soon as both outcomes have been seen, and both must occur within 40 to 75
// rows.
TEST(PrintedPages, AfterTextContinuesOrIsLeftOutWhenNoLineFits) {
    // Row counts around one page: for some the after-text starts under the last row and goes
    // on over the next page, for others not a single line of it fits and it is left out.
    bool sawSplit = false, sawLeftOut = false;
    for (int rows = 40; rows <= 75 && !(sawSplit && sawLeftOut); ++rows) {
        PrintFixture f(NumberedRows(rows));
        TRichEditStrings t;
        t.SetText(QStringLiteral("Impreso: %[Today]\nSegunda linea\nTercera linea"));
        f.print.SetAfterGridText(t);
        f.Run();
        const QStringList pages = f.PdfPages();
        const int lastRowPage = [&] {
            for (int i = 0; i < pages.size(); ++i)
                if (pages[i].contains(Code(rows))) return i;
            return -1;
        }();
        ASSERT_GE(lastRowPage, 0);
        const QString all = pages.join(QString());
        // With no "Impreso" anywhere the after-grid text was left out, and the last row must be on
        // the last page.
        if (!all.contains(QStringLiteral("Impreso"))) {
            // Left out whole: no page was opened for it either.
            EXPECT_EQ(lastRowPage, pages.size() - 1);
            EXPECT_FALSE(all.contains(QStringLiteral("Tercera linea")));
            sawLeftOut = true;
        } else if (pages[lastRowPage].contains(QStringLiteral("Impreso")) &&
                   !pages[lastRowPage].contains(QStringLiteral("Tercera linea"))) {
            // A split after-grid text goes on over exactly one more page, which holds no rows.
            ASSERT_EQ(pages.size(), lastRowPage + 2);
            EXPECT_TRUE(pages.last().contains(QStringLiteral("Tercera linea")));
            EXPECT_FALSE(pages.last().contains(Code(rows)));
            sawSplit = true;
        }
    }
    EXPECT_TRUE(sawSplit);
    EXPECT_TRUE(sawLeftOut);
}

// Screen widths become paper widths as (w + 1) × 6.25, rounded: 71 and 300 give 450 and 1881,
// which fit as they are. 400 and 900 give 2506 and 5631, too wide, so fitting by column widths
// scales both to fill the room in the same ratio. 71 and 100 give 450 and 631, which fit, so they
// stay as they are. Optimal widths ignore the screen widths.
TEST(PrintedPages, FittingOptionsSetTheColumnWidths) {
    struct Case {
        const char* name;
        TPrintDBGridEhOptions options;
        int codeWidth; // screen pixels
        int descWidth;
    };
    const Case cases[] = {
        {"no fitting", {}, 71, 300},
        {"narrow by column widths", {pghFitGridToPageWidth, pghFitingByColWidths}, 400, 900},
        {"narrow grid left as it is", {pghFitGridToPageWidth, pghFitingByColWidths}, 71, 100},
        {"optimal widths", {pghOptimalColWidths}, 400, 900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrintFixture f(NumberedRows(5));
        f.print.Options = c.options;
        f.grid().Columns()[0].SetWidth(c.codeWidth);
        f.grid().Columns()[1].SetWidth(c.descWidth);
        f.Run();
        const TGridPrintJob::Figures& fig = TGridPrintJob::LastFigures();
        ASSERT_EQ(fig.colWidths.size(), 2u);
        const int screen0 = static_cast<int>(std::nearbyint((c.codeWidth + 1) * 6.25));
        const int screen1 = static_cast<int>(std::nearbyint((c.descWidth + 1) * 6.25));
        // The room is the page area's width less one line width.
        const int room = fig.pageArea.width() - fig.lineWidth;
        if (c.options.contains(pghOptimalColWidths)) {
            // As wide as the widest text plus padding: far narrower than 400 screen pixels.
            EXPECT_LT(fig.colWidths[0], screen0 / 2);
            EXPECT_GT(fig.colWidths[0], 2 * fig.cellPadX);
            EXPECT_GT(fig.colWidths[1], fig.colWidths[0]); // "Descripción" and "Articulo 5"
        } else if (c.options.contains(pghFitingByColWidths) && screen0 + screen1 > room) {
            EXPECT_EQ(fig.colWidths[0] + fig.colWidths[1], room);
            EXPECT_NEAR(static_cast<double>(fig.colWidths[0]) / fig.colWidths[1],
                        static_cast<double>(screen0) / screen1, 0.01);
        } else {
            EXPECT_EQ(fig.colWidths, (std::vector<int>{screen0, screen1}));
        }
        // None of these options turns on scaled drawing.
        EXPECT_FALSE(fig.scaled);
        ExpectEveryCodeOnce(f.PdfPages(), 5);
    }
}

// With a 60-pixel description column, the long description wraps only with auto-stretch: the row
// grows to more than three data rows and its last word "fin" is printed. Without it the row stays
// one line high.
TEST(PrintedPages, LongTextsStretchTheRowOnlyWithAutoStretch) {
    for (bool stretch : {true, false}) {
        SCOPED_TRACE(stretch);
        Rows rows = NumberedRows(3);
        rows[1].second = "Palabra1 palabra2 palabra3 palabra4 palabra5 palabra6 fin";
        PrintFixture f(rows);
        f.print.Options =
            stretch ? TPrintDBGridEhOptions{pghRowAutoStretch} : TPrintDBGridEhOptions{};
        f.grid().Columns()[1].SetWidth(60);
        f.Run();
        const TGridPrintJob::Figures& fig = TGridPrintJob::LastFigures();
        // Baselines of the second and third codes: one row apart, or the wrapped lines apart.
        double y2 = 0, y3 = 0;
        for (const auto& t : f.store.Page(1).PlacedTexts()) {
            if (t.text == Code(2)) y2 = t.position.y();
            if (t.text == Code(3)) y3 = t.position.y();
        }
        ASSERT_GT(y3, y2);
        const QString text = f.RecordedText(1);
        if (stretch) {
            EXPECT_GT(y3 - y2, 3 * fig.dataRowHeight);
            EXPECT_TRUE(text.contains(QStringLiteral("fin")));
        } else {
            EXPECT_LT(y3 - y2, 2 * fig.dataRowHeight); // one line, the rest cut off
        }
    }
}

// Sixty "W"s in a 12-pixel column at 40 pixels make a row taller than a page: row 2 moves to a
// page of its own, is cut at the bottom, and row 3 goes on the next page.
TEST(PrintedPages, RowTallerThanAPageIsCutAtThePageBottom) {
    Rows rows = NumberedRows(3);
    rows[1].second = std::string(60, 'W');
    PrintFixture f(rows);
    f.grid().Columns()[1].SetWidth(12); // one letter per line: a row far taller than a page
    QFont big(QStringLiteral("Arial"));
    big.setPixelSize(40);
    f.grid().Columns()[1].SetFont(big);
    f.Run();
    const QStringList pages = f.PdfPages();
    ASSERT_EQ(pages.size(), 3);
    EXPECT_TRUE(pages[0].contains(Code(1)));
    EXPECT_TRUE(pages[1].contains(Code(2))); // the tall row starts a page and fills it
    EXPECT_FALSE(pages[1].contains(Code(3)));
    EXPECT_TRUE(pages[2].contains(Code(3)));
    // Nothing of the cut row is drawn below the page's grid area.
    const TGridPrintJob::Figures& fig = TGridPrintJob::LastFigures();
    // The +1 leaves room for a line on the bottom edge itself.
    for (const QLineF& l : f.store.Page(2).PlacedLines())
        EXPECT_LE(std::max(l.y1(), l.y2()), fig.pageArea.top() + fig.pageArea.height() + 1);
}

// A count in the code column's footer counts the printed rows, 12, next to the static text; once
// bookmarks are selected only the two selected rows count.
TEST(PrintedPages, FooterRowsTotalThePrintedRows) {
    PrintFixture f(NumberedRows(12));
    f.grid().FooterRowCount = 1;
    f.grid().Columns()[0].Footer().ValueType = fvtCount;
    f.grid().Columns()[1].Footer().ValueType = fvtStaticText;
    f.grid().Columns()[1].Footer().Value = "Articulos contados";
    f.Run();
    QString p = f.PdfPages().join(QString());
    EXPECT_TRUE(p.contains(QRegularExpression(QStringLiteral("\\b12\\s+Articulos contados"))))
        << p.toStdString();

    // With selected rows only those count.
    for (int n : {2, 7}) {
        f.ds.setRecNo(n);
        f.grid().SelectedRows().Insert(f.ds.bookmark());
    }
    f.grid().Selection().SetSelectionType(gstRecordBookmarks);
    f.Run();
    p = f.PdfPages().join(QString());
    EXPECT_TRUE(p.contains(QRegularExpression(QStringLiteral("\\b2\\s+Articulos contados"))))
        << p.toStdString();
}

// A checkbox column draws a box instead of the field's text, so the code shows only once in its
// own column; only the row whose value is first in KeyList gets a tick.
TEST(PrintedPages, CheckBoxColumnsDrawBoxesInsteadOfText) {
    PrintFixture f(NumberedRows(2));
    TDBGridColumnEh& check = f.grid().Columns().Add();
    check.SetFieldName("ARTI_COD");
    check.SetCheckboxes(true);
    check.KeyList = {"A00001", "A00002"}; // checked, then unchecked
    check.Title().SetCaption("Marca");
    f.Run();
    const QString text = f.RecordedText(1);
    EXPECT_EQ(Occurrences(text, Code(1)), 1); // the code column only
    EXPECT_TRUE(text.contains(QStringLiteral("Marca")));
    // The first row's box is ticked: a polyline inside the third column.
    int ticks = 0;
    const TGridPrintJob::Figures& fig = TGridPrintJob::LastFigures();
    // The third column's left edge: the page area's left plus the first two column widths.
    const int thirdLeft = fig.pageArea.left() + fig.colWidths[0] + fig.colWidths[1];
    // Lines that are neither horizontal nor vertical and lie inside the third column are taken to
    // be tick strokes.
    for (const QLineF& l : f.store.Page(1).PlacedLines())
        if (l.x1() > thirdLeft && l.x1() != l.x2() && l.y1() != l.y2()) ++ticks;
    EXPECT_EQ(ticks, 2); // one tick of two strokes, in the first row only
}
