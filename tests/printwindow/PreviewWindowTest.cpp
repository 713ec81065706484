// The preview window driven by real Qt events: pages appearing while a job runs, page buttons
// with auto-repeat, zoom by clicking, Escape and the close box during a job, the settings
// dialog re-rendering the listing, printing a page range to the CUPS queue the test set-up
// makes, and "Guardar PDF".
#include "DialogScript.h"
#include "GridFactory.h"
#include "PreviewPrinter.h"
#include "PrintWindow.h"
#include "TPageRecording.h"
#include "TPreviewBox.h"
#include "TPreviewFormEh.h"
#include "TfPrnDBGridEhSetupDialog.h"
#include "WindowFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {
// Holds the message of every exception the print window reports, through the handler that
// initTestCase installs; init empties it before each test.
QStringList& Errors() {
    static QStringList errors;
    return errors;
}

// The text the preview's status bar shows now, such as "Página 2 de 5".
QString Status() {
    return Form().stbMain->currentMessage();
}

// Lets the test act between drawn cells of a running job, as the user would.
struct DuringJob {
    // Replaces TPrintDBGridEh::ProcessPendingInput so that each call first handles pending events
    // and then runs the step; the step therefore sees the window as it stands between drawn cells.
    explicit DuringJob(std::function<void()> step) {
        TPrintDBGridEh::ProcessPendingInput = [step] {
            QCoreApplication::processEvents();
            step();
        };
    }
    // Puts back a hook that only processes events, so the step's captured references are not
    // called after the test's block ends; each use wraps Run in its own block for this reason.
    ~DuringJob() {
        TPrintDBGridEh::ProcessPendingInput = [] { QCoreApplication::processEvents(); };
    }
};

// Counts non-overlapping matches; the tests use it to count row codes on a page.
int Occurrences(const QString& text, const QString& what) {
    return static_cast<int>(text.count(what));
}
} // namespace

// Each slot runs a print job through WindowFixture and checks the one shared preview form that
// Form(), Box() and Store() return.
class PreviewWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void pagesAppearWhileTheJobRuns();
    void oneShortListing();
    void clickZoomsAroundTheSpotAndBack();
    void dragScrollsAndWheelTurnsPages();
    void pageButtonsRepeatWhileHeld();
    void escapeCancelsThenCloses();
    void closeBoxDuringAJobStopsItFirst();
    void secondPrintReplacesThePages();
    void settingsDialogFillsAndCancelChangesNothing();
    void settingsDialogStopsAtABadMargin();
    void confirmedSettingsRenderAgain();
    void printsAPageRangeToTheQueue();
    void savePdfWritesThePreviewsPages();
};

// Exceptions from the print window are stored in Errors() instead of stopping the test, so each
// test can check that none occurred.
void PreviewWindowTest::initTestCase() {
    InstallPrintWindow([](const std::exception& e) { Errors() << QString::fromLatin1(e.what()); });
    // The test set-up creates a PDF print queue; without it printing cannot be checked.
    const QString queue = qEnvironmentVariable("IMPIMAGENES_PRINT_QUEUE");
    QVERIFY2(!queue.isEmpty(), "IMPIMAGENES_PRINT_QUEUE is not set: run through scripts/test.sh");
    QVERIFY2(
        QPrinterInfo::availablePrinterNames().contains(queue),
        qPrintable(QStringLiteral("print queue %1 missing (scripts/cups.sh start)").arg(queue)));
    // The printer list is refreshed before the queue is named, so the queue created by the set-up
    // is known to the box.
    Box().RefreshPrinters();
    Box().SystemPrinter()->setPrinterName(queue);
}

// The same form serves every test, so each test starts with it hidden and in whole-page view,
// whatever the previous test left.
void PreviewWindowTest::init() {
    Errors().clear();
    Form().hide();
    Box().SetViewMode(vmWholePage);
}

void PreviewWindowTest::pagesAppearWhileTheJobRuns() {
    WindowFixture f(400);
    QStringList statuses;
    bool shownBeforeFirstPage = false, shownWithFirstPage = false;
    bool stopOn = true, closeOff = true, printOff = true;
    int pageWhileRunning = 0;
    {
        // Samples the window at every hook call, while the job is still drawing cells.
        DuringJob during([&] {
            // The hook can also run when no job is active; those calls are ignored.
            if (!Store().JobRunning()) return;
            // Records each status text once, in the order it appears, by skipping repeats of the
            // last one.
            if (statuses.isEmpty() || statuses.last() != Status()) statuses << Status();
            if (Store().PageCount() == 0 && Form().isVisible()) shownBeforeFirstPage = true;
            if (Store().PageCount() >= 1 && Form().isVisible()) shownWithFirstPage = true;
            // Each flag is combined with &=, so a single sample in the wrong state makes the check
            // below fail.
            stopOn &= Form().tbStop->isEnabled();
            closeOff &= !Form().tbClose->isEnabled();
            printOff &= !Form().tbtPrint->isEnabled();
            // "Siguiente" works as soon as a second page is complete.
            if (Store().PageCount() >= 2 && pageWhileRunning == 0) {
                QVERIFY(Form().tbtNextPage->isEnabled());
                QTest::mouseClick(Form().tbtNextPage, Qt::LeftButton);
                // One click from page 1 during the job should land on page 2.
                pageWhileRunning = Box().PageIndex();
            }
        });
        f.Run();
    }
    // The window must not appear before its first page is complete, and must appear once it is.
    QVERIFY(!shownBeforeFirstPage);
    QVERIFY(shownWithFirstPage);
    QVERIFY(stopOn && closeOff && printOff);
    QCOMPARE(pageWhileRunning, 2);
    // The status bar counts the completed pages: 1 of 1 while page 1 renders, then 1 of 2, ...
    QVERIFY2(statuses.size() >= 4, qPrintable(statuses.join(QLatin1Char('|'))));
    // The first three distinct texts show the total growing as pages complete, and the current
    // page following the click to page 2.
    QCOMPARE(statuses.mid(0, 3),
             (QStringList{QStringLiteral("Página 1 de 1"), QStringLiteral("Página 1 de 2"),
                          QStringLiteral("Página 2 de 2")}));
    QVERIFY(statuses.contains(QStringLiteral("Página 2 de 3")));
    // After the job the chosen page 2 stays current, and the counter shows the final total.
    const int pages = Store().PageCount();
    QVERIFY(pages >= 5);
    QCOMPARE(Status(), QStringLiteral("Página 2 de %1").arg(pages));
    QCOMPARE(Form().windowTitle(), QStringLiteral("Vista previa - Information tabular"));
    QVERIFY(!Form().tbStop->isEnabled());
    QVERIFY(Form().tbClose->isEnabled());
    QVERIFY(Form().tbtPrint->isEnabled());
    QVERIFY(Form().tbtSavePdf->isEnabled());
    QVERIFY(Form().tbtPrinterSetupDialog->isEnabled());
    QVERIFY(Form().tbtPrevPage->isEnabled());
    // Whole page is the mode init set, so its menu item is checked.
    QVERIFY(Form().mniScale[vmWholePage]->isChecked());
    QVERIFY(Form().isMaximized());
}

void PreviewWindowTest::oneShortListing() {
    // Three rows fit on one page, so both page buttons stay disabled.
    WindowFixture f(3);
    f.Run();
    QVERIFY(Form().isVisible());
    QCOMPARE(Status(), QStringLiteral("Página 1 de 1"));
    QVERIFY(!Form().tbtPrevPage->isEnabled());
    QVERIFY(!Form().tbtNextPage->isEnabled());
    // The page is laid out and painted: something darker than white lands on the panel.
    const QImage shot = Box().PagePanel()->grab().toImage();
    int dark = 0;
    // Leaves out a 2-pixel edge of the grab, so the panel's frame is not counted as printed
    // content.
    for (int y = 2; y < shot.height() - 2; ++y)
        for (int x = 2; x < shot.width() - 2; ++x)
            dark += qGray(shot.pixel(x, y)) < 128;
    QVERIFY(dark > 50);
}

void PreviewWindowTest::clickZoomsAroundTheSpotAndBack() {
    WindowFixture f(120);
    f.Run();
    QVERIFY(QTest::qWaitForWindowExposed(&Form()));
    QWidget* page = Box().PagePanel();
    const QRect old = page->geometry();
    // The spot lies a third of the way across and halfway down the page.
    const QPoint spot(old.width() / 3, old.height() / 2);
    QTest::mouseClick(page, Qt::LeftButton, {}, spot);
    QCOMPARE(Box().ViewMode(), vmZoom150);
    QCOMPARE(Box().ZoomPercent(), 150);
    QVERIFY(Form().mniScale[vmZoom150]->isChecked());
    QCOMPARE(Form().focusWidget(), &Box()); // the click gave the control the focus
    // The clicked spot comes to lie near the pointer.
    const QRect now = page->geometry().translated(Box().horizontalScrollBar()->value(),
                                                  Box().verticalScrollBar()->value());
    // The expected scroll places the spot, scaled by the new and old page sizes, under the old
    // pointer position, with the constant 16 added; example: old height 800, spot.y 400, new
    // height 1200, old top 8 give 600 + 16 - 8 - 400 = 208, then clamped to the bar's range.
    const int wantV = now.height() * spot.y() / old.height() + 16 - old.top() - spot.y();
    const int wantH = now.width() * spot.x() / old.width() + 16 - old.left() - spot.x();
    QCOMPARE(Box().verticalScrollBar()->value(),
             std::clamp(wantV, 0, Box().verticalScrollBar()->maximum()));
    QCOMPARE(Box().horizontalScrollBar()->value(),
             std::clamp(wantH, 0, Box().horizontalScrollBar()->maximum()));
    // Checks that the zoom really scrolled, not only that the clamp gave 0.
    QVERIFY(Box().verticalScrollBar()->value() > 0);
    const QPoint spotNow = page->mapTo(&Box(), now.topLeft() - now.topLeft() +
                                                   QPoint(now.width() * spot.x() / old.width(),
                                                          now.height() * spot.y() / old.height()));
    // The place the pointer was at, in the box's coordinates.
    const QPoint pointer = Box().PagePanel()->parentWidget()->mapTo(&Box(), old.topLeft() + spot);
    // A 40-pixel Manhattan allowance absorbs rounding in the scaled spot.
    QVERIFY2((spotNow - pointer).manhattanLength() < 40, qPrintable(QStringLiteral("%1,%2 vs %3,%4")
                                                                        .arg(spotNow.x())
                                                                        .arg(spotNow.y())
                                                                        .arg(pointer.x())
                                                                        .arg(pointer.y())));
    // A second click goes back to whole page, whose zoom is reported as 100.
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(Box().ViewMode(), vmWholePage);
    QCOMPARE(Box().ZoomPercent(), 100);

    // The zoom menu: 100 % checks its item and lays the page out at 100 %.
    Form().pmnScale->actions().at(3)->trigger();
    QCOMPARE(Box().ViewMode(), 3);
    QVERIFY(Form().mniScale[3]->isChecked());
    QVERIFY(!Form().mniScale[vmWholePage]->isChecked());
    // Same formula as the layout rule; with the default A4 sheet, 100 x 4676 x 96 / 600 / 100 =
    // 748.
    const int expectedWidth = 100 * Store().Sheet().printableWidth * Box().logicalDpiX() /
                              Store().Sheet().resolutionX / 100;
    QCOMPARE(page->width(), expectedWidth);
}

void PreviewWindowTest::dragScrollsAndWheelTurnsPages() {
    WindowFixture f(300);
    f.Run();
    QVERIFY(QTest::qWaitForWindowExposed(&Form()));
    // Whole page: the page fits, so the wheel turns pages.
    QWheelEvent down(QPointF(50, 50), Box().mapToGlobal(QPointF(50, 50)), {}, {0, -120},
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Box().viewport(), &down);
    QCOMPARE(Box().PageIndex(), 2);
    QWheelEvent up(QPointF(50, 50), Box().mapToGlobal(QPointF(50, 50)), {}, {0, 120}, Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Box().viewport(), &up);
    QCOMPARE(Box().PageIndex(), 1);

    // 200 %: the wheel scrolls by increment x lines x zoom / 100, keys by their table.
    Box().SetViewMode(1);
    QScrollBar* v = Box().verticalScrollBar();
    QScrollBar* h = Box().horizontalScrollBar();
    QApplication::sendEvent(Box().viewport(), &down);
    QCOMPARE(Box().PageIndex(), 1);
    // With 3 wheel lines: 8 x 3 x 200 / 100 = 48.
    QCOMPARE(v->value(), 8 * QApplication::wheelScrollLines() * 200 / 100);
    Box().setFocus();
    QTest::keyClick(&Box(), Qt::Key_Down);
    // Key_Down adds 8 to the wheel's amount: 48 + 8 = 56 with 3 lines.
    QCOMPARE(v->value(), 8 * QApplication::wheelScrollLines() * 2 + 8);
    // Ctrl+End moves both bars to their ends; Home then resets only the horizontal bar.
    QTest::keyClick(&Box(), Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(v->value(), v->maximum());
    QCOMPARE(h->value(), h->maximum());
    QTest::keyClick(&Box(), Qt::Key_Home);
    QCOMPARE(h->value(), 0);
    QCOMPARE(v->value(), v->maximum());
    // Ctrl+PageUp goes to the top; PageDown then scrolls a viewport height less 8.
    QTest::keyClick(&Box(), Qt::Key_PageUp, Qt::ControlModifier);
    QCOMPARE(v->value(), 0);
    QTest::keyClick(&Box(), Qt::Key_PageDown);
    QCOMPARE(v->value(), Box().viewport()->height() - 8);
    QTest::keyClick(&Box(), Qt::Key_Right, Qt::ControlModifier);
    // Ctrl+Right scrolls a viewport width less 8, limited by the bar's maximum.
    QCOMPARE(h->value(), std::min(h->maximum(), Box().viewport()->width() - 8));

    // A drag scrolls by the distance moved and does not zoom when released.
    QTest::keyClick(&Box(), Qt::Key_Home, Qt::ControlModifier);
    QWidget* page = Box().PagePanel();
    // From (300, 300) to (260, 250), the pointer moves 40 left and 50 up, so the bars move from 0
    // to 40 and 50.
    QTest::mousePress(page, Qt::LeftButton, {}, QPoint(300, 300));
    // The move carries LeftButton as the held button, which makes it part of the drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(260, 250), page->mapToGlobal(QPointF(260, 250)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(page, &move);
    QCOMPARE(v->value(), 50);
    QCOMPARE(h->value(), 40);
    QCOMPARE(page->cursor().shape(), Qt::ClosedHandCursor);
    QTest::mouseRelease(page, Qt::LeftButton, {}, QPoint(260, 250));
    // A release that ends a drag keeps 200 % instead of zooming.
    QCOMPARE(Box().ViewMode(), 1);
    // After the drag the panel goes back to its own bitmap cursor instead of the closed hand.
    QCOMPARE(page->cursor().shape(), Qt::BitmapCursor);
}

void PreviewWindowTest::pageButtonsRepeatWhileHeld() {
    // 800 rows give enough pages (at least 8) for several repeats.
    WindowFixture f(800);
    f.Run();
    QVERIFY(QTest::qWaitForWindowExposed(&Form()));
    const int pages = Store().PageCount();
    QVERIFY(pages >= 8);
    QToolButton* next = Form().tbtNextPage;
    // A plain click steps once.
    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(Box().PageIndex(), 2);
    // Held: nothing at once, one step after the first delay, then one per repeat.
    QTest::mousePress(next, Qt::LeftButton);
    // Holding starts Timer1 with a 400 ms first delay; after the first step it repeats every 100
    // ms.
    QVERIFY(Form().Timer1->isActive());
    QCOMPARE(Form().Timer1->interval(), 400);
    QCOMPARE(Box().PageIndex(), 2);
    // Polled with a 5 s limit, since timer steps depend on the event loop.
    QTRY_COMPARE_WITH_TIMEOUT(Box().PageIndex(), 3, 5000);
    QCOMPARE(Form().Timer1->interval(), 100);
    QTRY_VERIFY_WITH_TIMEOUT(Box().PageIndex() >= 5, 5000);
    QTest::mouseRelease(next, Qt::LeftButton);
    const int released = Box().PageIndex();
    QVERIFY(!Form().Timer1->isActive());
    // The click that ends a repeat adds no step of its own.
    QTest::qWait(300);
    QCOMPARE(Box().PageIndex(), released);
    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(Box().PageIndex(), released + 1);
    // "Anterior" the same way; the first page stops it.
    QTest::mousePress(Form().tbtPrevPage, Qt::LeftButton);
    // A longer limit covers stepping back from a far page at one step per repeat.
    QTRY_COMPARE_WITH_TIMEOUT(Box().PageIndex(), 1, 10000);
    QTest::mouseRelease(Form().tbtPrevPage, Qt::LeftButton);
    // Page 1 disables "Anterior", which ends the repeat.
    QVERIFY(!Form().tbtPrevPage->isEnabled());
    QCOMPARE(Status(), QStringLiteral("Página 1 de %1").arg(pages));
}

void PreviewWindowTest::escapeCancelsThenCloses() {
    // 600 rows make a job long enough to interrupt after its second page.
    WindowFixture f(600);
    bool sent = false;
    {
        DuringJob during([&] {
            if (!sent && Store().JobRunning() && Store().PageCount() >= 2) {
                sent = true;
                // The key goes to the focused widget when there is one, as a real key press would,
                // and otherwise to the form.
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget()
                                                            : static_cast<QWidget*>(&Form()),
                                Qt::Key_Escape);
            }
        });
        f.Run();
    }
    QVERIFY(sent);
    QVERIFY(Store().JobCancelled());
    QVERIFY(!Store().JobRunning());
    // The pages so far stay; the window stays open with its buttons idle.
    const int kept = Store().PageCount();
    // At least the two pages seen before the key remain; the upper bound allows for pages
    // completed before the cancel took effect.
    QVERIFY(kept >= 2 && kept <= 4);
    QVERIFY(Form().isVisible());
    QVERIFY(Form().tbClose->isEnabled());
    QVERIFY(!Form().tbStop->isEnabled());
    // The counter shows page 1 of the pages that were kept.
    QCOMPARE(Status(), QStringLiteral("Página 1 de %1").arg(kept));
    QVERIFY(Errors().isEmpty());
    // With no job, Escape closes (hides) the window.
    Form().activateWindow();
    QTest::keyClick(Box().PagePanel(), Qt::Key_Escape);
    // The form is only hidden, so later tests reuse it.
    QVERIFY(!Form().isVisible());
}

void PreviewWindowTest::closeBoxDuringAJobStopsItFirst() {
    WindowFixture f(600);
    bool asked = false, stillOpen = false;
    {
        DuringJob during([&] {
            if (!asked && Store().JobRunning() && Store().PageCount() >= 2) {
                asked = true;
                // The close event is sent directly; while the job runs, the form refuses it and
                // cancels the job instead.
                QCloseEvent close;
                QApplication::sendEvent(&Form(), &close);
                stillOpen = Form().isVisible() && !close.isAccepted();
            }
        });
        f.Run();
    }
    QVERIFY(asked);
    QVERIFY(stillOpen);
    QVERIFY(Store().JobCancelled());
    // The form hides only after the cancelled job has stopped, so this is polled.
    QTRY_VERIFY(!Form().isVisible());
    // The next print command shows the window again with the new pages.
    WindowFixture g(3);
    g.Run();
    QVERIFY(Form().isVisible());
    QCOMPARE(Status(), QStringLiteral("Página 1 de 1"));
}

void PreviewWindowTest::secondPrintReplacesThePages() {
    // The second argument starts the row codes, so the first listing shows A00001... and the
    // second B00001 to B00040.
    WindowFixture first(200, "A");
    first.Run();
    TPreviewFormEh* window = &Form();
    const int firstPages = Store().PageCount();
    QVERIFY(PageText(1).contains(QStringLiteral("A00001")));
    // The first job ends on its last page, to show that the second job resets the index to 1.
    Box().SetPageIndex(firstPages);
    WindowFixture second(40, "B");
    second.Run();
    // The same window object serves the second job.
    QCOMPARE(&Form(), window);
    QCOMPARE(Store().PageCount(), 1);
    QCOMPARE(Box().PageIndex(), 1);
    QVERIFY(PageText(1).contains(QStringLiteral("B00040")));
    QVERIFY(!PageText(1).contains(QStringLiteral("A00001")));
    QCOMPARE(Status(), QStringLiteral("Página 1 de 1"));
}

void PreviewWindowTest::settingsDialogFillsAndCancelChangesNothing() {
    WindowFixture f(60);
    // The dialog shows margins divided by 10000: 7874 gives "0.7874", and the default 20000 gives
    // "2".
    f.print.Options.set(pghFitingByColWidths, true);
    f.print.Page.LeftMargin = 7874;
    f.Run();
    QCOMPARE(f.jobs, 1);
    QStringList seen;
    // Runs when the settings dialog opens; Escape rejects it after the edits, so none of them may
    // be kept.
    DialogScript script([&](QWidget& w) {
        auto* d = qobject_cast<TfPrnDBGridEhSetupDialog*>(&w);
        if (!d) return;
        seen << d->windowTitle() << d->seUpMargin->text() << d->seLowMargin->text()
             << d->seLeftMargin->text() << d->seRightMargin->text() << d->ePrintFont->text();
        QVERIFY(d->cbFitWidthToPage->isChecked());
        QVERIFY(d->rgFitingType->isEnabled());
        QVERIFY(d->rbColumnWidths->isChecked());
        QVERIFY(d->cbAutoStretch->isChecked());
        QVERIFY(d->cbColored->isChecked());
        QVERIFY(!d->cbOptimalColWidths->isChecked());
        QVERIFY(d->bPrinterSetupDialog->isEnabled()); // a printer is installed
        // Unchecking the fitting disables its group but keeps the choice.
        QTest::mouseClick(d->cbFitWidthToPage, Qt::LeftButton, {},
                          d->cbFitWidthToPage->rect().center());
        QVERIFY(!d->rgFitingType->isEnabled());
        QVERIFY(d->rbColumnWidths->isChecked());
        d->seUpMargin->setText(QStringLiteral("5"));
        QTest::keyClick(d, Qt::Key_Escape);
    });
    // The click opens the modal dialog and returns only after the script has closed it.
    QTest::mouseClick(Form().tbtPrinterSetupDialog, Qt::LeftButton);
    QCOMPARE(seen, (QStringList{QStringLiteral("Configuración de la impresora"), "2", "2", "0.7874",
                                "2", "Arial"}));
    // A cancelled dialog renders nothing again, and leaves the top margin at 20000 even though "5"
    // was typed.
    QCOMPARE(f.jobs, 1); // not rendered again
    QCOMPARE(f.print.Page.TopMargin, 20000);
    QVERIFY(f.print.Options.contains(pghFitGridToPageWidth));
    QVERIFY(Errors().isEmpty());
}

// Checks that leaving a field with bad text is reported, and that confirming stops at the first
// bad margin.
void PreviewWindowTest::settingsDialogStopsAtABadMargin() {
    WindowFixture f(60);
    f.Run();
    DialogScript script([&](QWidget& w) {
        auto* d = qobject_cast<TfPrnDBGridEhSetupDialog*>(&w);
        if (!d) return;
        // Leaving a field with a bad text says so and keeps the focus there.
        d->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(d));
        d->seLeftMargin->setFocus();
        d->seLeftMargin->setText(QStringLiteral("x"));
        // Tab tries to leave the field; the bad text is reported through the Errors() handler, and
        // the focus stays.
        QTest::keyClick(d->seLeftMargin, Qt::Key_Tab);
        QCOMPARE(Errors(), QStringList{QStringLiteral("'x' is not a valid floating point value")});
        QVERIFY(d->seLeftMargin->hasFocus());
        Errors().clear();
        // On confirm the margins are read in order: top 1.5 is stored as 15000, bottom "abc"
        // fails, so bottom, left and the colour option are not written.
        d->seUpMargin->setText(QStringLiteral("1.5"));
        d->seLowMargin->setText(QStringLiteral("abc"));
        d->seLeftMargin->setText(QStringLiteral("1"));
        d->cbColored->setChecked(false);
        QTest::keyClick(d, Qt::Key_Return); // "&Vale" is the default button
    });
    QTest::mouseClick(Form().tbtPrinterSetupDialog, Qt::LeftButton);
    QCOMPARE(Errors(), QStringList{QStringLiteral("'abc' is not a valid floating point value")});
    // Written up to the bad field, the rest unchanged, and nothing rendered again.
    QCOMPARE(f.print.Page.TopMargin, 15000);
    QCOMPARE(f.print.Page.BottomMargin, 20000);
    QCOMPARE(f.print.Page.LeftMargin, 20000);
    QVERIFY(f.print.Options.contains(pghColored));
    // The failed confirm does not render the listing again.
    QCOMPARE(f.jobs, 1);
}

void PreviewWindowTest::confirmedSettingsRenderAgain() {
    WindowFixture f(150);
    // With autostretch on, a 60-pixel column makes descriptions wrap and rows take several lines.
    f.widget->Grid().Columns()[1].SetWidth(60); // descriptions wrap in a narrow column
    f.Run();
    const int pagesBefore = Store().PageCount();
    const int rowsBefore = Occurrences(PageText(1), QStringLiteral("A00"));
    // The x position of the first text on page 1 that starts with A00001, or -1 when there is
    // none.
    const auto codeX = [] {
        for (const auto& t : Store().Page(1).PlacedTexts())
            if (t.text.startsWith(QStringLiteral("A00001"))) return t.position.x();
        return -1.0;
    };
    const double xBefore = codeX();
    DialogScript script([&](QWidget& w) {
        auto* d = qobject_cast<TfPrnDBGridEhSetupDialog*>(&w);
        if (!d) return;
        // Each margin set to 1 is stored as 10000.
        for (QLineEdit* e : {d->seUpMargin, d->seLowMargin, d->seLeftMargin, d->seRightMargin})
            e->setText(QStringLiteral("1"));
        d->cbAutoStretch->setChecked(false);
        QTest::mouseClick(d->bOk, Qt::LeftButton);
    });
    QTest::mouseClick(Form().tbtPrinterSetupDialog, Qt::LeftButton);
    QVERIFY(Errors().isEmpty());
    // A confirmed dialog renders the listing a second time.
    QCOMPARE(f.jobs, 2);
    QCOMPARE(f.print.Page.LeftMargin, 10000);
    QVERIFY(!f.print.Options.contains(pghRowAutoStretch));
    // One-line rows and smaller margins: more rows on a page, fewer pages, text further left.
    QVERIFY(Occurrences(PageText(1), QStringLiteral("A00")) > rowsBefore);
    QVERIFY(Store().PageCount() < pagesBefore);
    QVERIFY(codeX() < xBefore);
    QCOMPARE(Status(), QStringLiteral("Página 1 de %1").arg(Store().PageCount()));
}

void PreviewWindowTest::printsAPageRangeToTheQueue() {
    const QDir out(qEnvironmentVariable("IMPIMAGENES_PRINT_OUT"));
    QVERIFY2(out.exists(), "IMPIMAGENES_PRINT_OUT is not a folder: run through scripts/test.sh");
    // A five-page listing: aim at four and a half pages from a first job, then adjust.
    auto f = std::make_unique<WindowFixture>(300);
    f->Run();
    int rows = 300 * 9 / (2 * Store().PageCount());
    for (int tries = 0; tries < 40; ++tries) {
        f = std::make_unique<WindowFixture>(rows);
        f->Run();
        if (Store().PageCount() == 5) break;
        rows += Store().PageCount() < 5 ? 5 : -5;
    }
    QCOMPARE(Store().PageCount(), 5);
    // The PDFs already there are noted, so the new file from this print can be told apart.
    const QStringList before = out.entryList({QStringLiteral("*.pdf")}, QDir::Files);
    QString dialogNames;
    DialogScript script([&](QWidget& w) {
        auto* d = qobject_cast<QPrintDialog*>(&w);
        if (!d) return;
        // Looks up the print dialog's widgets by their object names; if any is missing, all names
        // are collected for the failure message and the dialog is rejected.
        auto* range = d->findChild<QRadioButton*>(QStringLiteral("printRange"));
        auto* from = d->findChild<QSpinBox*>(QStringLiteral("from"));
        auto* to = d->findChild<QSpinBox*>(QStringLiteral("to"));
        if (!range || !from || !to) {
            for (QObject* o : d->findChildren<QObject*>())
                dialogNames += o->objectName() + QLatin1Char(' ');
            d->reject();
            return;
        }
        // The range spin boxes run from 1 to the preview's 5 pages.
        QCOMPARE(from->minimum(), 1);
        QCOMPARE(to->maximum(), 5);
        range->setChecked(true);
        to->setValue(3);
        from->setValue(2);
        d->accept();
    });
    QTest::mouseClick(Form().tbtPrint, Qt::LeftButton);
    QVERIFY2(dialogNames.isEmpty(), qPrintable(dialogNames));
    QVERIFY(Errors().isEmpty());
    QString pdf;
    // The queue writes its PDF on its own time, so this polls up to 60 s for a new file named
    // after the listing's title that has pages.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            for (const QString& name : out.entryList({QStringLiteral("*.pdf")}, QDir::Files))
                if (!before.contains(name) &&
                    name.startsWith(QStringLiteral("Information_tabular")))
                    pdf = out.filePath(name);
            return !pdf.isEmpty() && PdfPageCount(pdf) > 0;
        }(),
        60000);
    // Only pages 2 and 3 were printed, each with its own footer and no other page's.
    QCOMPARE(PdfPageCount(pdf), 2);
    const QStringList pages = PdfPageTexts(pdf);
    QCOMPARE(pages.size(), 2);
    QVERIFY(pages[0].contains(QStringLiteral("Page. 2")));
    QVERIFY(pages[1].contains(QStringLiteral("Page. 3")));
    for (const QString& page : pages)
        for (const char* other : {"Page. 1", "Page. 4", "Page. 5"})
            QVERIFY(!page.contains(QString::fromLatin1(other)));
    // The file is removed, so the next run's check for new files is not confused.
    QFile::remove(pdf);
}

void PreviewWindowTest::savePdfWritesThePreviewsPages() {
    WindowFixture f(200);
    f.Run();
    QVERIFY(Form().tbtSavePdf->isEnabled());
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("listado"));
    {
        DialogScript script([&](QWidget& w) {
            auto* d = qobject_cast<QFileDialog*>(&w);
            if (!d) return;
            QCOMPARE(d->nameFilters(), QStringList{QStringLiteral("Documentos PDF (*.pdf)")});
            // The name is typed without an extension; the saved file gets ".pdf" added, as the
            // path checked below shows.
            d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(target);
            static_cast<QDialog*>(d)->accept();
        });
        QTest::mouseClick(Form().tbtSavePdf, Qt::LeftButton);
    }
    QVERIFY2(Errors().isEmpty(), qPrintable(Errors().join(QLatin1Char('\n'))));
    const QString pdf = target + QStringLiteral(".pdf");
    QVERIFY(QFile::exists(pdf));
    const QStringList pages = PdfPageTexts(pdf);
    QCOMPARE(pages.size(), Store().PageCount());
    // Each PDF page carries its page number and every row code the preview holds for that page.
    for (int n = 1; n <= Store().PageCount(); ++n) {
        const QString& text = pages[n - 1];
        QVERIFY(text.contains(QStringLiteral("Page. %1").arg(n)));
        // Every code the preview shows on this page is on the same PDF page.
        for (const QString& run : Store().Page(n).Texts())
            if (run.startsWith(QStringLiteral("A00")))
                QVERIFY2(text.contains(run), qPrintable(run));
    }

    // A folder where no file can be made: the save command's message, nothing written.
    const QString bad = QStringLiteral("/proc/listado.pdf");
    DialogScript again([&](QWidget& w) {
        auto* d = qobject_cast<QFileDialog*>(&w);
        if (!d) return;
        d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(bad);
        static_cast<QDialog*>(d)->accept();
    });
    QTest::mouseClick(Form().tbtSavePdf, Qt::LeftButton);
    // Exactly one error, the save command's own message.
    QCOMPARE(Errors().size(), 1);
    QVERIFY2(Errors()[0].startsWith(QStringLiteral("Cannot create file \"")),
             qPrintable(Errors()[0]));
    QVERIFY(!QFile::exists(bad));
}

// Without any printer: no "Impresión", but the preview, "Guardar PDF" and the settings dialog
// work, and pages are A4 at 600 dpi.
class NoPrinterTest : public QObject {
    Q_OBJECT
  private slots:
    // Expects no printer at all; the check fails when a scheduler is still reachable.
    void initTestCase() {
        InstallPrintWindow(
            [](const std::exception& e) { Errors() << QString::fromLatin1(e.what()); });
        QVERIFY2(QPrinterInfo::availablePrinterNames().isEmpty(),
                 "this case runs with CUPS_SERVER pointing where no scheduler listens");
    }
    void previewWorksWithoutPrinting() {
        WindowFixture f(100);
        f.Run();
        QVERIFY(Form().isVisible());
        QVERIFY(Store().PageCount() >= 2);
        // Without a printer the sheet is A4 at 600 dpi: 4676 pixels printable across and a sheet
        // height of 7044.
        QCOMPARE(Store().Sheet().resolutionX, 600);
        QCOMPARE(Store().Sheet().printableWidth, 4676);
        QCOMPARE(Store().Sheet().sheetHeight(), 7044);
        // Printing is off, but saving a PDF and the settings dialog stay on.
        QVERIFY(!Form().tbtPrint->isEnabled());
        QVERIFY(Form().tbtSavePdf->isEnabled());
        QVERIFY(Form().tbtPrinterSetupDialog->isEnabled());
        bool setupOff = false;
        DialogScript script([&](QWidget& w) {
            auto* d = qobject_cast<TfPrnDBGridEhSetupDialog*>(&w);
            if (!d) return;
            // The dialog's printer-setup button is disabled when there is no printer.
            setupOff = !d->bPrinterSetupDialog->isEnabled();
            d->cbColored->setChecked(false);
            QTest::mouseClick(d->bOk, Qt::LeftButton);
        });
        QTest::mouseClick(Form().tbtPrinterSetupDialog, Qt::LeftButton);
        QVERIFY(setupOff);
        // Confirming still renders again without a printer, and the colour option is cleared.
        QCOMPARE(f.jobs, 2);
        QVERIFY(!f.print.Options.contains(pghColored));
        QVERIFY(Errors().isEmpty());
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    InstallGridFontSubstitutions();
    // "--no-printer" runs the case for a machine without printers.
    QStringList args = app.arguments();
    // The flag is taken out of the argument list before it goes to QTest, which receives only its
    // own options.
    const bool noPrinter = args.removeAll(QStringLiteral("--no-printer")) > 0;
    if (noPrinter) {
        NoPrinterTest t;
        return QTest::qExec(&t, args);
    }
    PreviewWindowTest t;
    return QTest::qExec(&t, args);
}

#include "PreviewWindowTest.moc"
