/*
 * Connects the preview to Qt printing. It measures a QPrinter's sheet, replays stored pages onto
 * it, and holds a process-wide current printer plus a callback for when that printer changes. The
 * current printer is a static pointer set by TCurrentPrinterSwitch and put back by its destructor.
 * When none is set, a high-resolution printer for the system's default is made on first use.
 */
#include "PreviewPrinter.h"

#include "PreviewTexts.h"
#include "PrintMessages.h"

#include "GridText.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <memory>

namespace {
// Null while no switch is in effect.
QPrinter*& Switched() {
    static QPrinter* printer = nullptr;
    return printer;
}
} // namespace

QStringList InstalledPrinterNames() {
    return QPrinterInfo::availablePrinterNames();
}

// All rectangles are in device pixels at the printer's own resolution.
TSheetMetrics SheetOfPrinter(QPrinter& printer) {
    TSheetMetrics s;
    const int res = printer.resolution();
    const QPageLayout layout = printer.pageLayout();
    const QRect full = layout.fullRectPixels(res);
    const QRect paint = layout.paintRectPixels(res);
    const QRectF paintMM = layout.paintRect(QPageLayout::Millimeter);
    s.resolutionX = s.resolutionY = res;
    s.offsetX = paint.left();
    s.offsetY = paint.top();
    // The sheet is the printable area plus twice the offset: keep the printable area inside the
    // paper when the unprintable borders differ left and right.
    s.printableWidth = std::min(paint.width(), full.width() - 2 * s.offsetX);
    s.printableHeight = std::min(paint.height(), full.height() - 2 * s.offsetY);
    s.printableWidthMM = qRound(paintMM.width());
    s.printableHeightMM = qRound(paintMM.height());
    s.printers = InstalledPrinterNames();
    return s;
}

void PrintStoredPages(const TPrinterPreview& store, QPrinter& printer, int from, int to) {
    // The range is clamped to the store: 0..99 over 5 pages prints 1..5. An empty range returns
    // before any job begins.
    from = std::max(from, 1);
    to = std::min(to, store.PageCount());
    if (from > to) return;
    printer.setDocName(store.JobTitle());
    const bool wasFullPage = printer.fullPage();
    printer.setFullPage(true); // origin at the paper's corner: the sheet maps onto the paper
    QPainter painter;
    if (!painter.begin(&printer)) {
        // The full-page setting is restored before throwing, so the printer leaves as it came.
        printer.setFullPage(wasFullPage);
        throw EPrintError(
            gridtext::FromQString(PreviewTexts::CannotPrint.arg(printer.printerName())));
    }
    // Measured after setFullPage(true), in device pixels. Each page fills it from the origin,
    // which lies at the paper's corner.
    const QRectF paper = printer.pageLayout().fullRectPixels(printer.resolution());
    for (int n = from; n <= to; ++n) {
        // begin() already opened the first page, so newPage() comes only between pages.
        if (n > from) printer.newPage();
        // A pen equal to the painter's default would not reach a PDF engine: set it for real.
        painter.setPen(Qt::NoPen);
        painter.setPen(QPen(Qt::black, 1));
        store.DrawPageOnSheet(n, painter, QRectF(0, 0, paper.width(), paper.height()));
    }
    painter.end();
    printer.setFullPage(wasFullPage);
}

QPrinter& CurrentPrinter() {
    if (Switched()) return *Switched();
    static std::unique_ptr<QPrinter> systemPrinter;
    // Made once on first use and kept until exit.
    if (!systemPrinter) systemPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *systemPrinter;
}

// A null printer leaves the current one as it is, but the destructor still restores what was
// found. Switches therefore nest.
TCurrentPrinterSwitch::TCurrentPrinterSwitch(QPrinter* printer) : previous_(Switched()) {
    if (printer) Switched() = printer;
}

TCurrentPrinterSwitch::~TCurrentPrinterSwitch() {
    Switched() = previous_;
}

namespace {
std::function<void(QPrinter&)>& ChangedHandler() {
    static std::function<void(QPrinter&)> handler;
    return handler;
}
} // namespace

void CurrentPrinterChanged() {
    // Does nothing while no handler is set.
    if (ChangedHandler()) ChangedHandler()(CurrentPrinter());
}

void SetCurrentPrinterChangedHandler(std::function<void(QPrinter&)> handler) {
    // Replaces any earlier handler; an empty function turns the notice off.
    ChangedHandler() = std::move(handler);
}
