// The print component: its settings, the substitutes, and the job order around the rendering
// (nothing for an inactive grid, the grid back on its record and the rich texts back with their
// keys after completion, cancellation and failure).
#include "PrintFixture.h"
#include "PrintListingCommand.h"
#include "PrintMacros.h"
#include "PrintMessages.h"
#include "TGridPrintJob.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The fresh component gives the library defaults; the second one checks the settings that
// ConfigurePrintDBGridEh1 applies, which the other tests rely on through the fixture.
TEST(PrintComponent, DefaultsAndThisSystemsValues) {
    TPrintDBGridEh fresh;
    EXPECT_TRUE(fresh.Options.empty());
    EXPECT_EQ(fresh.Page.TopMargin, 20000);
    EXPECT_EQ(fresh.Page.LeftMargin, 20000);
    EXPECT_EQ(fresh.Units(), TMeasureUnits::MM);
    EXPECT_EQ(fresh.PageHeader.LineType, pcltNon);
    EXPECT_TRUE(fresh.Title.isEmpty());
    EXPECT_TRUE(fresh.PrintFontName.isEmpty());
    EXPECT_TRUE(fresh.BeforeGridText().IsEmpty());
    EXPECT_FALSE(fresh.HasSubstitutes());

    TPrintDBGridEh c;
    ConfigurePrintDBGridEh1(c);
    // Comparing the whole bit set also proves that no option beyond those three is switched on.
    EXPECT_EQ(c.Options.toBits(), 1u | 2u | 4u); // fit to width, coloured, row auto-stretch
    EXPECT_EQ(c.PageHeader.CenterText, QStringList{QStringLiteral("Page. &[Page]")});
    EXPECT_EQ(c.PageHeader.LineType, pcltDoubleLine);
    EXPECT_EQ(c.PageHeader.Font.family(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(c.PageHeader.Font.pixelSize(), 11);
    EXPECT_EQ(c.PageFooter.LineType, pcltNon);
    EXPECT_TRUE(c.PageFooter.CenterText.isEmpty());
    EXPECT_EQ(c.PrintFontName, QStringLiteral("Arial"));
    EXPECT_EQ(c.Title, QStringList{QStringLiteral("Title")});
    EXPECT_FALSE(c.BeforeGridText().IsEmpty());
    EXPECT_FALSE(c.AfterGridText().IsEmpty());
}

// Changing the unit rescales the stored margins by 2.54 and rounds to the nearest value; setting
// the unit it already has leaves them alone, and while Loading is set only the unit changes, not
// the numbers.
TEST(PrintComponent, UnitsConvertTheMarginsExceptWhileLoading) {
    TPrintDBGridEh c;
    c.Page.LeftMargin = 15000;
    c.SetUnits(TMeasureUnits::Inches);
    // 20000 / 2.54 = 7874.02, rounded to 7874.
    EXPECT_EQ(c.Page.TopMargin, 7874);  // 2 cm are 0.7874 inch
    // 15000 / 2.54 = 5905.5, which rounds to 5906.
    EXPECT_EQ(c.Page.LeftMargin, 5906); // 0.59055 rounds up
    c.SetUnits(TMeasureUnits::Inches);  // the same unit again: nothing changes
    EXPECT_EQ(c.Page.TopMargin, 7874);
    c.SetUnits(TMeasureUnits::MM);
    // Converting back gives 19999.96, which rounds to exactly the original 20000, so the round
    // trip loses nothing here.
    EXPECT_EQ(c.Page.TopMargin, 20000); // 0.7874 x 2.54 = 1.999996
    c.Loading = true;
    c.SetUnits(TMeasureUnits::Inches);
    EXPECT_EQ(c.Page.TopMargin, 20000);
    EXPECT_EQ(c.Units(), TMeasureUnits::Inches);
}

// Substitutes are given as one flat list that alternates name and value; each call replaces the
// whole set, so "%[A]" and "%[B]" are gone after the second call.
TEST(PrintComponent, SubstitutesArePairsReplacedOnEachDefinition) {
    TPrintDBGridEh c;
    c.DefineSubstitutes({"%[A]", "1", "%[B]", "2"});
    EXPECT_EQ(c.SubstituteNames(), (QStringList{"%[A]", "%[B]"}));
    EXPECT_EQ(c.SubstituteValues(), (QStringList{"1", "2"}));
    c.DefineSubstitutes({"%[Today]", "12/12/2026"});
    EXPECT_EQ(c.SubstituteNames(), QStringList{"%[Today]"});
    EXPECT_EQ(c.SubstituteValues(), QStringList{"12/12/2026"});
}

// Two guard cases, no grid and a grid over a closed data set: neither fires the print events nor
// touches the store, which is why the store's change notifications are counted as well.
TEST(PrintComponent, NothingHappensWithoutAnActiveRecordSet) {
    PrintFixture f(NumberedRows(3));
    int events = 0;
    f.print.OnBeforePrint = [&] { ++events; };
    f.print.OnAfterPrint = [&] { ++events; };
    int changes = 0;
    f.store.OnPrinterPreviewChanged = [&] { ++changes; };

    // First case: no grid at all.
    f.print.DBGridEh = nullptr;
    f.print.RenderTo(f.store);
    // Second case: a grid is set again, but its data set is closed.
    f.ds.close();
    f.print.DBGridEh = &f.grid();
    f.print.RenderTo(f.store);
    EXPECT_EQ(f.store.PageCount(), 0);
    EXPECT_EQ(events, 0);
    EXPECT_EQ(changes, 0);
}

// With record 57 of 200 current, the job walks every record yet must leave record 57 current and
// the controls enabled. The after-grid text must still hold its "%[Today]" key once the job is
// over, while the printed last page shows the substituted date.
TEST(PrintComponent, RichTextsKeepTheirKeysAndTheGridItsRecordAfterAJob) {
    PrintFixture f(NumberedRows(200));
    f.ds.setRecNo(57);
    int before = 0, after = 0;
    f.print.OnBeforePrint = [&] {
        ++before;
        EXPECT_EQ(f.store.CurrentPageNumber(), 1); // called with page 1 open
    };
    f.print.OnAfterPrint = [&] { ++after; };
    f.Run();
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 1);
    // 200 rows take more than one page, so the job really moved through several pages before
    // restoring the record.
    EXPECT_GT(f.store.PageCount(), 1);
    EXPECT_EQ(f.ds.recNo(), 57);
    EXPECT_FALSE(f.ds.controlsDisabled());
    EXPECT_TRUE(f.print.AfterGridText().ToRtf().contains("%[Today]"));
    // Only the printed page shows the date.
    const QString last = f.RecordedText(f.store.PageCount());
    EXPECT_FALSE(last.contains(QStringLiteral("%[Today]")));
    EXPECT_EQ(f.store.JobTitle(), QStringLiteral("Information tabular"));
}

// The static ProcessPendingInput hook is called after each cell; on the 300th call it cancels the
// job from the store. The job must end without throwing, still call OnAfterPrint once, keep the
// pages already rendered and put record 321 and the rich-text keys back.
TEST(PrintComponent, CancelledJobKeepsItsPagesAndPutsTheGridBack) {
    PrintFixture f(NumberedRows(2000));
    f.ds.setRecNo(321);
    int cells = 0;
    // The preview's stop button arrives while pending input is processed after a cell.
    TPrintDBGridEh::ProcessPendingInput = [&] {
        if (++cells == 300) f.store.CancelJob();
    };
    int after = 0;
    f.print.OnAfterPrint = [&] { ++after; };
    EXPECT_NO_THROW(f.Run());
    // The hook is static, so it is cleared here to keep later tests from cancelling.
    TPrintDBGridEh::ProcessPendingInput = nullptr;
    EXPECT_EQ(after, 1);
    EXPECT_FALSE(f.store.JobRunning());
    EXPECT_GE(f.store.PageCount(), 2);
    EXPECT_LT(f.store.PageCount(), 10); // stopped well before the 2000 rows' pages
    EXPECT_EQ(f.ds.recNo(), 321);
    EXPECT_FALSE(f.ds.controlsDisabled());
    EXPECT_TRUE(f.print.AfterGridText().ToRtf().contains("%[Today]"));
}

// An exception thrown from the 150th OnGetCellParams call must reach the caller as the same
// std::runtime_error, while the cleanup still runs on the way out: OnAfterPrint once, the job
// ended, record 12 current again, controls enabled and the "%[Today]" key restored.
TEST(PrintComponent, FailureWhileRenderingStillEndsTheJobAndReachesTheCaller) {
    PrintFixture f(NumberedRows(300));
    f.ds.setRecNo(12);
    int calls = 0;
    f.grid().OnGetCellParams = [&](TDBGridEh&, TDBGridColumnEh&, QFont&, QColor&,
                                   const TColCellParamsEh&) {
        if (++calls == 150) throw std::runtime_error("Fallo de prueba");
    };
    int after = 0;
    f.print.OnAfterPrint = [&] { ++after; };
    EXPECT_THROW(f.Run(), std::runtime_error);
    EXPECT_EQ(after, 1);
    EXPECT_FALSE(f.store.JobRunning());
    EXPECT_EQ(f.ds.recNo(), 12);
    EXPECT_FALSE(f.ds.controlsDisabled());
    EXPECT_TRUE(f.print.AfterGridText().ToRtf().contains("%[Today]"));
}

// RunPreview takes its store from the provider installed by SetPreviewStoreProvider, renders into
// it, and leaves the component and a setup action on the store.
TEST(PrintComponent, RunPreviewRendersIntoTheInstalledStoreAndHandsOverTheSetupAction) {
    PrintFixture f(NumberedRows(5));
    SetPreviewStoreProvider([&]() -> TPrinterPreview& { return f.store; });
    f.print.DBGridEh = &f.grid();
    f.print.RunPreview();
    EXPECT_EQ(f.store.PageCount(), 1);
    EXPECT_EQ(f.store.PrintComponent, &f.print);
    ASSERT_TRUE(f.store.SetupAction);

    // The setup action edits the settings and, confirmed, renders again with them.
    bool confirm = false;
    // The handler gets the component to edit; its return value decides whether the setup action
    // renders again, so the changed title shows on page 1 only after a confirmed edit.
    TPrintDBGridEh::EditSettingsHandler = [&](TPrintDBGridEh& c) {
        c.Title = QStringList{QStringLiteral("Otro titulo")};
        return confirm;
    };
    f.store.SetupAction();
    EXPECT_FALSE(f.RecordedText(1).contains(QStringLiteral("Otro titulo")));
    confirm = true;
    f.store.SetupAction();
    EXPECT_TRUE(f.RecordedText(1).contains(QStringLiteral("Otro titulo")));
    // Both static hooks are cleared so no later test inherits this store or handler.
    TPrintDBGridEh::EditSettingsHandler = nullptr;
    SetPreviewStoreProvider(nullptr);
}

// PrintPreviewCommand without a grid does nothing; with one it attaches that grid, makes
// "%[Today]" the only substitute and renders, so page 1 carries today's date in ShortDate format.
TEST(PrintComponent, PrintCommandNeedsAFocusedGridAndDatesTheTexts) {
    PrintFixture f(NumberedRows(4));
    SetPreviewStoreProvider([&]() -> TPrinterPreview& { return f.store; });
    PrintPreviewCommand(f.print, nullptr);
    EXPECT_EQ(f.store.PageCount(), 0);
    PrintPreviewCommand(f.print, &f.grid());
    // The provider is removed before the ASSERT, so a failing assertion cannot leave it installed
    // for the following tests.
    SetPreviewStoreProvider(nullptr);
    ASSERT_EQ(f.store.PageCount(), 1);
    EXPECT_EQ(f.print.DBGridEh, &f.grid());
    EXPECT_EQ(f.print.SubstituteNames(), QStringList{QStringLiteral("%[Today]")});
    EXPECT_TRUE(f.RecordedText(1).contains(printmacros::ShortDate(QDate::currentDate())));
}

// An existing file at the target is replaced only by a complete PDF: pdfinfo's page count must
// equal the returned count, the file must start with "%PDF" and no other file may be left in the
// folder. With the data set closed, PrintGridToPdf throws EPrintError and creates nothing.
TEST(PrintComponent, PdfOfTheListingReplacesTheTargetOnlyWhenComplete) {
    PrintFixture f(NumberedRows(120));
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("faltantes.pdf"));
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("anterior");
    }
    const int pages = PrintGridToPdf(f.print, f.grid(), target);
    EXPECT_GE(pages, 2);
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {target});
    ASSERT_TRUE(info.waitForFinished(30000));
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput())
                    .contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\b").arg(pages))));
    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.read(5).startsWith("%PDF"));
    // Only the target is left: whatever else the job wrote on the way is gone.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              QStringList{QStringLiteral("faltantes.pdf")});

    // A closed list gives no pages and writes nothing.
    f.ds.close();
    EXPECT_THROW(PrintGridToPdf(f.print, f.grid(), dir.filePath(QStringLiteral("vacio.pdf"))),
                 EPrintError);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("vacio.pdf"))));
}

// The file written while the job renders holds the same pages, in order, as the finished page
// store written afterwards; a target that cannot be created fails and leaves nothing behind.
TEST(PrintComponent, PdfWrittenWhileRenderingMatchesThePageStore) {
    // The reference is the finished store written to PDF by PdfPages; 700 rows give at least 10
    // pages to compare in order.
    PrintFixture f(NumberedRows(700));
    f.Run();
    const QStringList expected = f.PdfPages();
    ASSERT_GE(expected.size(), 10);

    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("faltantes.pdf"));
    EXPECT_EQ(PrintGridToPdf(f.print, f.grid(), target), static_cast<int>(expected.size()));
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), target, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(60000));
    QStringList streamed = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    // As in PdfPages, the empty piece after the last form feed is dropped, so both lists hold one
    // string per page.
    if (!streamed.isEmpty() && streamed.last().trimmed().isEmpty()) streamed.removeLast();
    EXPECT_EQ(streamed, expected);

    // The folders in this path do not exist, so the file cannot be created.
    const QString missing = dir.filePath(QStringLiteral("no/such/folder/x.pdf"));
    try {
        PrintGridToPdf(f.print, f.grid(), missing);
        ADD_FAILURE() << "no error for " << missing.toStdString();
    } catch (const EPrintError& e) {
        // rfind with start position 0 only matches at the beginning, so this checks that the
        // message starts with "Cannot create file".
        EXPECT_EQ(std::string(e.what()).rfind("Cannot create file", 0), 0u) << e.what();
    }
    EXPECT_FALSE(QFile::exists(missing));
    // The failed attempt left nothing beside the earlier, good file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              QStringList{QStringLiteral("faltantes.pdf")});
}
