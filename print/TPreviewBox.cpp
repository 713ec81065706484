/*
 * Shows one stored page in a scrolling box. The white page panel and a dark shadow panel are plain
 * children of the viewport. PlacePanels moves them by the scroll bar values; the viewport does not
 * scroll pixels itself. LayoutPage takes the page rectangle, zoom and content size for the current
 * view mode from the shared layout function, then sizes the scroll bars. The page store reports
 * job progress through callbacks that reach StoreChanged, and RefreshPrinters keeps the system
 * printer and the store's next sheet in step. The page panel forwards its mouse events, so a drag
 * scrolls and a click switches zoom.
 */
#include "TPreviewBox.h"

#include "PreviewPrinter.h"

#include <QApplication>
#include <QBitmap>
#include <QKeyEvent>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

namespace {
// Also used as the overlap left by page-wise scrolling and as the base of the wheel step.
constexpr int Increment = 8; // scroll step of the arrow keys, as the box's scroll bars have

// The magnifier pointer: a lens with a handle, hot spot in the lens's centre.
QCursor MagnifierCursor() {
    // Built once, on first use, and shared by every panel.
    static const QCursor cursor = [] {
        QPixmap pm(32, 32);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        // A wide white stroke goes under the black one, so the pointer stays visible on both the
        // white page and dark surroundings.
        p.setPen(QPen(Qt::white, 5));
        p.drawEllipse(QPointF(12, 12), 8, 8);
        p.drawLine(QPointF(18, 18), QPointF(28, 28));
        p.setPen(QPen(Qt::black, 2.5));
        p.setBrush(QColor(255, 255, 255, 160));
        p.drawEllipse(QPointF(12, 12), 8, 8);
        p.setPen(QPen(Qt::black, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(18.5, 18.5), QPointF(27, 27));
        p.end();
        // Hot spot at (12, 12), the centre of the lens ellipse.
        return QCursor(pm, 12, 12);
    }();
    return cursor;
}
} // namespace

// The page: white, with a single border; it forwards the mouse to the box.
class TDrawPanel : public QWidget {
  public:
    explicit TDrawPanel(TPreviewBox* box, QWidget* parent) : QWidget(parent), box_(box) {
        setObjectName(QStringLiteral("PagePanel"));
        setCursor(MagnifierCursor());
        // PaintPage fills the whole panel white, so Qt need not clear it first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        box_->PaintPage(p, size());
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::NoBrush);
        // Drawn after the page so the border sits on top. The -1 adjustment keeps the right and
        // bottom edges inside the widget.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    void mousePressEvent(QMouseEvent* e) override { box_->PanelPress(e); }
    void mouseMoveEvent(QMouseEvent* e) override { box_->PanelMove(e); }
    void mouseReleaseEvent(QMouseEvent* e) override { box_->PanelRelease(e); }

  private:
    TPreviewBox* box_;
};

TPreviewBox::TPreviewBox(QWidget* parent) : QAbstractScrollArea(parent) {
    setObjectName(QStringLiteral("PreviewEh1"));
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    horizontalScrollBar()->setSingleStep(Increment);
    verticalScrollBar()->setSingleStep(Increment);

    // The shadow is created first and the page raised, so the page covers the shadow except where
    // the shadow sticks out by its 4-pixel offset.
    shadow_ = new QWidget(viewport());
    shadow_->setObjectName(QStringLiteral("ShadowPanel"));
    shadow_->setAutoFillBackground(true);
    QPalette shade = shadow_->palette();
    shade.setColor(QPalette::Window, QColor(64, 64, 64));
    shadow_->setPalette(shade);
    page_ = new TDrawPanel(this, viewport());
    page_->raise();

    // Looks up printers and gives the store the sheet of the chosen printer before the first
    // layout.
    RefreshPrinters();
    store_.OnPrinterPreviewChanged = [this] { StoreChanged(); };
    store_.OnOpenPreviewer = [this] { Notify(OnOpenPreviewer); };
    store_.OnLayoutView = [this] { LayoutPage(); };
    // The settings dialog's printer-setup button changes this printer while the window has
    // switched it in: the next job records against the new sheet.
    SetCurrentPrinterChangedHandler([this](QPrinter& printer) {
        // Only changes to the box's own printer matter; other printers passing through the handler
        // are ignored.
        if (&printer == printer_.get()) RefreshPrinters();
    });
    // The initial layout uses the sheet the store now records against, because no pages exist yet.
    pagesSheet_ = store_.Sheet();
    LayoutPage();
}

TPreviewBox::~TPreviewBox() {
    // The handlers capture this. Clearing them keeps the store member and the global printer
    // handler from calling into a box that is being destroyed.
    SetCurrentPrinterChangedHandler(nullptr);
    store_.OnPrinterPreviewChanged = nullptr;
    store_.OnOpenPreviewer = nullptr;
    store_.OnLayoutView = nullptr;
}

QWidget* TPreviewBox::PagePanel() const {
    return page_;
}

QWidget* TPreviewBox::ShadowPanel() const {
    return shadow_;
}

void TPreviewBox::RefreshPrinters() {
    printers_ = InstalledPrinterNames();
    if (printers_.isEmpty()) {
        printer_.reset();
    } else if (!printer_ || !printers_.contains(printer_->printerName())) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        if (!printers_.contains(printer_->printerName()))
            printer_->setPrinterName(printers_.constFirst());
    }
    // While a job runs, its pages keep the sheet they started on; the new sheet waits for the next
    // job.
    if (store_.JobRunning()) return;
    // The next job records against the printer's sheet; A4 at 600 dpi without a printer.
    TSheetMetrics sheet = printer_ ? SheetOfPrinter(*printer_) : TSheetMetrics{};
    sheet.printers = printers_;
    store_.SetSheet(sheet);
}

void TPreviewBox::StoreChanged() {
    if (store_.JobRunning()) {
        // wasRunning_ marks the moment the job starts and the moment it ends, so each transition
        // is handled once.
        if (!wasRunning_) { // a job has started: its first page is open
            wasRunning_ = true;
            pagesSheet_ = store_.Sheet();
            pageCount_ = 1;
            pageIndex_ = 1;
        } else {
            // While recording, the open page counts, so there is at least one page.
            pageCount_ = std::max(1, store_.PageCount());
        }
    } else {
        if (wasRunning_) {
            wasRunning_ = false;
            // The job's setup action and print component are taken over only once the job has
            // ended.
            SetupAction = store_.SetupAction;
            PrintComponent = store_.PrintComponent;
        }
        pageCount_ = store_.PageCount();
        // Keeps the shown page within the finished set; for example, index 7 with 5 pages becomes
        // 5, and 0 pages gives 1.
        pageIndex_ = std::clamp(pageIndex_, 1, std::max(1, pageCount_));
    }
    page_->update();
    Notify(OnPrinterPreviewChanged);
}

void TPreviewBox::SetViewMode(int mode) {
    mode = std::clamp(mode, 0, ViewModeCount - 1);
    if (mode != viewMode_) {
        viewMode_ = mode;
        LayoutPage();
    }
    // Raised even when the mode did not change, so listeners can resync any check marks they set
    // themselves.
    Notify(OnPrinterPreviewChanged);
}

void TPreviewBox::SetPageIndex(int page) {
    // With no pages the range is 1..1, so the index stays 1.
    page = std::clamp(page, 1, std::max(1, pageCount_));
    if (page == pageIndex_) return;
    pageIndex_ = page;
    page_->update();
    Notify(OnPrinterPreviewChanged);
}

TPreviewMetrics TPreviewBox::Metrics() const {
    TPreviewMetrics m;
    // Taken from the sheet the stored pages were recorded on, not from the printer's current one.
    m.printableWidth = pagesSheet_.printableWidth;
    m.resolutionX = pagesSheet_.resolutionX;
    m.widthMM = pagesSheet_.printableWidthMM;
    m.heightMM = pagesSheet_.printableHeightMM;
    m.screenDpi = logicalDpiX();
    return m;
}

void TPreviewBox::LayoutPage() {
    // Showing or hiding a scroll bar changes the client area: lay out again until it settles.
    for (int pass = 0; pass < 3; ++pass) {
        const QSize before = viewport()->size();
        const TPreviewViewport view{
            before, width(), style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this)};
        layout_ = ::LayoutPage(viewMode_, view, Metrics());
        zoomPercent_ = layout_.zoomPercent;
        UpdateScrollBars();
        // Each new layout starts at the top-left corner.
        horizontalScrollBar()->setValue(0);
        verticalScrollBar()->setValue(0);
        if (viewport()->size() == before) break;
    }
    PlacePanels();
}

void TPreviewBox::UpdateScrollBars() {
    const QSize client = viewport()->size();
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    h->setPageStep(client.width());
    v->setPageStep(client.height());
    // The range is the content size minus the visible area. For example, 1200 pixels of content in
    // an 800-pixel viewport scrolls from 0 to 400.
    h->setRange(0, std::max(0, layout_.horizontalRange - client.width()));
    v->setRange(0, std::max(0, layout_.verticalRange - client.height()));
}

void TPreviewBox::PlacePanels() {
    const QPoint scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // layout_.page is in content coordinates; subtracting the scroll offset gives viewport
    // coordinates.
    const QRect r = layout_.page.translated(-scroll);
    page_->setGeometry(r);
    shadow_->setGeometry(r.translated(4, 4));
}

void TPreviewBox::resizeEvent(QResizeEvent* event) {
    // The base class resizes the viewport first, so the sizes read below are the new ones.
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
    // The view mode decides whether the new viewport needs a fresh layout or only new scroll
    // ranges and panel positions.
    if (LayoutOnResize(viewMode_, layout_.page.size(), viewport()->size()))
        LayoutPage();
    else
        PlacePanels();
}

void TPreviewBox::scrollContentsBy(int, int) {
    // The offsets passed in are ignored; the panels are placed from the absolute scroll values.
    PlacePanels();
}

void TPreviewBox::ScrollBy(int dx, int dy) {
    // QScrollBar::setValue clamps to its range, so scrolling past an end stops there.
    if (dx) horizontalScrollBar()->setValue(horizontalScrollBar()->value() + dx);
    if (dy) verticalScrollBar()->setValue(verticalScrollBar()->value() + dy);
}

void TPreviewBox::PaintPage(QPainter& painter, const QSize& size) const {
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    // Only completed pages: the one being recorded is still growing.
    const int complete = store_.PageCount();
    // The page being recorded is not drawn while it grows: it is shown only once the store counts
    // it complete.
    if (pageCount_ <= 0 || pageIndex_ > complete) return;
    const TSheetMetrics& s = pagesSheet_;
    // The sheet is scaled to the panel size. For example, a 5100-pixel sheet on an 850-pixel panel
    // gives sx = 1/6.
    const double sx = static_cast<double>(size.width()) / s.sheetWidth();
    const double sy = static_cast<double>(size.height()) / s.sheetHeight();
    painter.save();
    // The printable area's offset is scaled and truncated to whole pixels; the recorded page has
    // its origin at that corner.
    painter.translate(static_cast<int>(s.offsetX * sx), static_cast<int>(s.offsetY * sy));
    painter.scale(sx, sy);
    store_.DrawPage(pageIndex_, painter);
    painter.restore();
}

void TPreviewBox::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    if (delta == 0) return;
    // 120 units make one notch. Finer deltas count as one notch in their direction: 40 gives 1,
    // -240 gives -2.
    const int notches = delta / 120 != 0 ? delta / 120 : (delta > 0 ? 1 : -1);
    // When the page fits vertically, the wheel turns one page per event, forward on a downward
    // turn, whatever the notch count.
    if (layout_.verticalRange < viewport()->height()) {
        SetPageIndex(pageIndex_ + (notches < 0 ? 1 : -1));
    } else {
        // The step grows with zoom. For example, with 3 wheel lines at 200 % one notch moves 8 * 3
        // * 2 = 48 pixels.
        const int step = Increment * QApplication::wheelScrollLines() * zoomPercent_ / 100;
        ScrollBy(0, -notches * step);
    }
    event->accept();
}

void TPreviewBox::keyPressEvent(QKeyEvent* event) {
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    // A page step leaves Increment pixels of the previous view visible.
    const int pageY = viewport()->height() - Increment;
    const int pageX = viewport()->width() - Increment;
    switch (event->key()) {
    case Qt::Key_PageUp:
        ctrl ? v->setValue(v->minimum()) : ScrollBy(0, -pageY);
        break;
    case Qt::Key_PageDown:
        ctrl ? v->setValue(v->maximum()) : ScrollBy(0, pageY);
        break;
    case Qt::Key_Up:
        ScrollBy(0, ctrl ? -pageY : -Increment);
        break;
    case Qt::Key_Down:
        ScrollBy(0, ctrl ? pageY : Increment);
        break;
    case Qt::Key_Home:
        h->setValue(h->minimum());
        if (ctrl) v->setValue(v->minimum());
        break;
    case Qt::Key_End:
        h->setValue(h->maximum());
        if (ctrl) v->setValue(v->maximum());
        break;
    case Qt::Key_Left:
        ScrollBy(ctrl ? -pageX : -Increment, 0);
        break;
    case Qt::Key_Right:
        ScrollBy(ctrl ? pageX : Increment, 0);
        break;
    default:
        // Ignored keys go on to the parent widget.
        event->ignore();
        return;
    }
    event->accept();
}

void TPreviewBox::mousePressEvent(QMouseEvent* event) {
    // Focus comes to the box on a click in the grey area too, so the keys work afterwards.
    setFocus(Qt::MouseFocusReason);
    QAbstractScrollArea::mousePressEvent(event);
}

void TPreviewBox::PanelPress(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton) return;
    pressed_ = true;
    dragged_ = false;
    // Panel coordinates. The panel moves with scrolling, so this point stays the grabbed spot on
    // the page.
    pressPoint_ = event->position().toPoint();
}

void TPreviewBox::PanelMove(QMouseEvent* event) {
    if (!pressed_ || !(event->buttons() & Qt::LeftButton)) return;
    const QPoint at = event->position().toPoint();
    // Until the pointer leaves the press point, the gesture still counts as a click.
    if (!dragged_ && at == pressPoint_) return;
    if (!dragged_) {
        dragged_ = true;
        page_->setCursor(Qt::ClosedHandCursor);
    }
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    const int oldV = v->value(), oldH = h->value();
    // Moving up by 10 pixels scrolls down by 10. The panel then moves up with the pointer, so the
    // grabbed spot stays under it.
    v->setValue(oldV + pressPoint_.y() - at.y());
    h->setValue(oldH + pressPoint_.x() - at.x());
    // At the end of an axis the page stays put: follow the pointer so that turning back
    // scrolls at once.
    if (v->value() == oldV) pressPoint_.setY(at.y());
    if (h->value() == oldH) pressPoint_.setX(at.x());
}

void TPreviewBox::PanelRelease(QMouseEvent* event) {
    // The drag or click state ends only with the left button that started it.
    if (event->button() != Qt::LeftButton || !pressed_) return;
    pressed_ = false;
    page_->setCursor(MagnifierCursor());
    // A drag ends without changing zoom.
    if (dragged_) return;
    const QPoint at = event->position().toPoint();
    if (viewMode_ == vmWholePage) {
        const QRect old = layout_.page;
        SetViewMode(vmZoom150);
        const QRect now = layout_.page;
        // Keeps the clicked spot near the pointer. For example, on a page 600 high at top 20, a
        // click at y 300 with a zoomed height of 1800 gives 900 + 16 - 20 - 300 = 596. The zero
        // checks avoid dividing by an empty page.
        if (old.height() > 0)
            verticalScrollBar()->setValue(now.height() * at.y() / old.height() + 16 - old.top() -
                                          at.y());
        if (old.width() > 0)
            horizontalScrollBar()->setValue(now.width() * at.x() / old.width() + 16 - old.left() -
                                            at.x());
    } else {
        SetViewMode(vmWholePage);
    }
}

void TPreviewBox::Print() {
    // Does nothing without a printer or while a job records.
    if (!printer_ || store_.JobRunning()) return;
    TCurrentPrinterSwitch current(printer_.get());
    QPrintDialog dialog(printer_.get(), window());
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    // The dialog offers every stored page, and at least page 1.
    dialog.setMinMax(1, std::max(1, pageCount_));
    // Reset before the dialog so it opens on all pages, not on a range left over from an earlier
    // print.
    printer_->setPrintRange(QPrinter::AllPages);
    printer_->setFromTo(1, std::max(1, pageCount_));
    // The page count is checked again after the modal dialog returns.
    if (dialog.exec() != QDialog::Accepted || store_.PageCount() < 1) return;
    int from = 1, to = store_.PageCount();
    if (printer_->printRange() == QPrinter::PageRange) {
        from = printer_->fromPage();
        to = printer_->toPage();
    }
    // The pages are chosen here; the printer prints every sheet it receives.
    printer_->setPrintRange(QPrinter::AllPages);
    PrintStoredPages(store_, *printer_, from, to);
}

void TPreviewBox::PrinterSetup() {
    TCurrentPrinterSwitch current(printer_.get());
    // A setup action takes precedence and runs even without a system printer.
    if (SetupAction) {
        SetupAction();
        return;
    }
    if (!printer_) return;
    QPageSetupDialog dialog(printer_.get(), window());
    if (dialog.exec() != QDialog::Accepted) return;
    // Accepted settings reach the store's next sheet, then the view is laid out again and
    // listeners are told.
    RefreshPrinters();
    LayoutPage();
    Notify(OnPrinterSetupChanged);
}
