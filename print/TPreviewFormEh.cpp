/*
 * The preview window: a toolbar and the preview box share a vertical splitter, with a status bar
 * underneath. Toolbar clicks run through RunGuarded. Each change the box reports resyncs the
 * buttons, menu checks, status text and title in PreviewEh1PrinterPreviewChanged. Timer1 makes a
 * held page button repeat, and dragging the splitter switches the toolbar between captions, icons,
 * and both. A close or Escape during a job cancels the job first; the window then closes on the
 * change that reports the job stopped.
 */
#include "TPreviewFormEh.h"

#include "PdfPageWriter.h"
#include "PreviewIcons.h"
#include "PreviewTexts.h"
#include "PrintWindow.h"
#include "TPreviewBox.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// A held page button waits RepeatDelay before its first repeat, then repeats every RepeatRate. The
// timer's interval also records whether a repeat has already stepped.
constexpr int RepeatDelay = 400; // ms before a held page button repeats
constexpr int RepeatRate = 100;  // ms between repeats

QToolButton* AddButton(QToolBar* bar, const char* name, const QString& caption, const QString& hint,
                       TPreviewIcon icon) {
    // The button belongs to the toolbar and is added as a plain widget. Auto-raise keeps it flat
    // until hovered.
    auto* b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setToolTip(hint);
    b->setIcon(PreviewIcon(icon));
    b->setAutoRaise(true);
    bar->addWidget(b);
    return b;
}
} // namespace

TPreviewFormEh::TPreviewFormEh(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("PreviewFormEh"));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    setFont(font);
    setWindowTitle(PreviewTexts::FirstCaption);

    tbrMain = new QToolBar(this);
    tbrMain->setObjectName(QStringLiteral("tbrMain"));
    tbrMain->setMovable(false);
    tbrMain->setFloatable(false);
    tbrMain->setIconSize(QSize(32, 32));
    tbtPrint = AddButton(tbrMain, "tbtPrint", PreviewTexts::Print, PreviewTexts::Print,
                         TPreviewIcon::Print);
    tbtSavePdf = AddButton(tbrMain, "tbtSavePdf", PreviewTexts::SavePdf, PreviewTexts::SavePdfHint,
                           TPreviewIcon::SavePdf);
    tbtPrinterSetupDialog = AddButton(tbrMain, "tbtPrinterSetupDialog", PreviewTexts::PrinterSetup,
                                      PreviewTexts::PrinterSetup, TPreviewIcon::PrinterSetup);
    tbtScale = AddButton(tbrMain, "tbtScale", PreviewTexts::Scale, PreviewTexts::Scale,
                         TPreviewIcon::Scale);
    tbtPrevPage = AddButton(tbrMain, "tbtPrevPage", PreviewTexts::PrevPage,
                            PreviewTexts::PrevPageHint, TPreviewIcon::PrevPage);
    tbtNextPage = AddButton(tbrMain, "tbtNextPage", PreviewTexts::NextPage,
                            PreviewTexts::NextPageHint, TPreviewIcon::NextPage);
    tbStop = AddButton(tbrMain, "tbStop", PreviewTexts::Stop, QString(), TPreviewIcon::Stop);
    tbClose = AddButton(tbrMain, "tbClose", PreviewTexts::Close, PreviewTexts::CloseHint,
                        TPreviewIcon::Close);

    pmnScale = new QMenu(this);
    pmnScale->setObjectName(QStringLiteral("pmnScale"));
    // The names are picked by mode index, so their order must follow the view modes.
    static const std::array<const char*, 10> itemNames{"mni500",   "mni200", "mni150", "mni100",
                                                       "mni75",    "mni50",  "mni25",  "mni10",
                                                       "mniWidth", "mniFull"};
    for (int mode = 0; mode < ViewModeCount; ++mode) {
        QAction* item = pmnScale->addAction(ViewModeCaption(mode));
        item->setObjectName(QString::fromLatin1(itemNames[static_cast<std::size_t>(mode)]));
        item->setCheckable(true);
        // The mode is stored on the action so that a click maps straight back to it.
        item->setData(mode);
        mniScale[static_cast<std::size_t>(mode)] = item;
    }
    tbtScale->setMenu(pmnScale);
    // A press on the scale button opens the menu directly.
    tbtScale->setPopupMode(QToolButton::InstantPopup);

    PreviewEh1 = new TPreviewBox(this);
    Splitter = new QSplitter(Qt::Vertical, this);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    Splitter->setHandleWidth(3);
    Splitter->setChildrenCollapsible(false);
    // The toolbar sits in the splitter so its height can be dragged; the splitter handle drives
    // the toolbar look.
    Splitter->addWidget(tbrMain);
    Splitter->addWidget(PreviewEh1);
    Splitter->setStretchFactor(0, 0);
    Splitter->setStretchFactor(1, 1);
    // The minimum of 1 lets the splitter shrink the bar below its contents, and the look then
    // adapts.
    tbrMain->setMinimumHeight(1);

    stbMain = new QStatusBar(this);
    stbMain->setObjectName(QStringLiteral("stbMain"));
    stbMain->setSizeGripEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Splitter, 1);
    layout->addWidget(stbMain);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Starts at the delay, so a short click steps once, as the click handlers expect.
    Timer1->setInterval(RepeatDelay);

    // Wraps a member handler so the button's slot runs it inside RunGuarded.
    const auto guard = [this](void (TPreviewFormEh::*handler)()) {
        return [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); };
    };
    connect(tbtPrint, &QToolButton::clicked, this, guard(&TPreviewFormEh::tbtPrintClick));
    connect(tbtSavePdf, &QToolButton::clicked, this, guard(&TPreviewFormEh::tbtSavePdfClick));
    connect(tbtPrinterSetupDialog, &QToolButton::clicked, this,
            guard(&TPreviewFormEh::tbtPrinterSetupDialogClick));
    connect(tbtPrevPage, &QToolButton::clicked, this, guard(&TPreviewFormEh::tbtPrevPageClick));
    connect(tbtNextPage, &QToolButton::clicked, this, guard(&TPreviewFormEh::tbtNextPageClick));
    connect(tbStop, &QToolButton::clicked, this, guard(&TPreviewFormEh::tbStopClick));
    connect(tbClose, &QToolButton::clicked, this, guard(&TPreviewFormEh::tbCloseClick));
    // pressed and released only drive the repeat timer; the click itself still arrives through
    // clicked on release.
    connect(tbtPrevPage, &QToolButton::pressed, this, [this] { PageButtonMouseDown(tbtPrevPage); });
    connect(tbtNextPage, &QToolButton::pressed, this, [this] { PageButtonMouseDown(tbtNextPage); });
    connect(tbtPrevPage, &QToolButton::released, this, [this] { PageButtonMouseUp(); });
    connect(tbtNextPage, &QToolButton::released, this, [this] { PageButtonMouseUp(); });
    connect(pmnScale, &QMenu::triggered, this, [this](QAction* item) { mniScaleClick(item); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    connect(Splitter, &QSplitter::splitterMoved, this, [this](int pos) { SplitterCanResize(pos); });

    PreviewEh1->OnPrinterPreviewChanged = [this] { PreviewEh1PrinterPreviewChanged(); };
    PreviewEh1->OnOpenPreviewer = [this] { PreviewEh1OpenPreviewer(); };

    FormCreate();
}

TPreviewFormEh::~TPreviewFormEh() {
    qApp->removeEventFilter(this);
    PreviewEh1->OnPrinterPreviewChanged = nullptr;
    PreviewEh1->OnOpenPreviewer = nullptr;
}

TPrinterPreview& TPreviewFormEh::Store() {
    return PreviewEh1->Printer();
}

void TPreviewFormEh::FormCreate() {
    // Marks whole-page view, the box's starting mode.
    mniScale[vmWholePage]->setChecked(true);
    ApplyToolbarLook(TToolbarLook::Captions);
    // Escape reaches the window before any of its controls (keyboard preview).
    qApp->installEventFilter(this);
    // Brings the buttons, status bar and menu into line with the box's initial state.
    PreviewEh1PrinterPreviewChanged();
    setWindowTitle(PreviewTexts::FirstCaption);
}

void TPreviewFormEh::ApplyToolbarLook(TToolbarLook look) {
    look_ = look;
    // Captions give text-only buttons, Icons give icon-only buttons, and any other look puts text
    // under the icon.
    const Qt::ToolButtonStyle style = look == TToolbarLook::Captions ? Qt::ToolButtonTextOnly
                                      : look == TToolbarLook::Icons  ? Qt::ToolButtonIconOnly
                                                                     : Qt::ToolButtonTextUnderIcon;
    const QList<QToolButton*> buttons =
        tbrMain->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
    // Captioned buttons are at least 66 pixels wide and as wide as their caption, so no caption
    // is cut; icons alone make them 39 x 38.
    const QFontMetrics fm(font());
    const int height = look == TToolbarLook::Captions ? 21
                       : look == TToolbarLook::Icons  ? 38
                                                      : 38 + fm.height() + 2;
    for (QToolButton* b : buttons) {
        b->setToolButtonStyle(style);
        int width = 39;
        if (look != TToolbarLook::Icons) {
            // For example, a caption 80 pixels wide gives 92, or 104 with a menu arrow; a 30-pixel
            // caption still gets 66.
            width = std::max(66, fm.horizontalAdvance(b->text()) + 12);
            if (b->menu()) width += 12; // the drop-down arrow
        }
        b->setFixedSize(width, height);
    }
    // The bar gets 4 pixels beyond its buttons.
    const int barHeight = height + 4;
    tbrMain->setMinimumHeight(1);
    tbrMain->setMaximumHeight(QWIDGETSIZE_MAX);
    // At construction the splitter may still be 0 high; the floor keeps at least 1 pixel for the
    // preview.
    const int total = std::max(Splitter->height(), barHeight + 1);
    // Setting the sizes snaps the splitter to the new bar height and gives the rest to the
    // preview.
    Splitter->setSizes({barHeight, total - barHeight});
}

TToolbarLook TPreviewFormEh::SplitterLook(int h, TToolbarLook look) {
    // The thresholds differ by direction, so a height near one of them does not flip the look back
    // and forth. Each call moves at most one step: dragging from Captions to 60 gives Icons first
    // and IconsAndCaptions on the next move.
    if (h >= 41 && look == TToolbarLook::Captions) return TToolbarLook::Icons;
    if (h >= 55 && look == TToolbarLook::Icons) return TToolbarLook::IconsAndCaptions;
    if (h <= 24 && look == TToolbarLook::Icons) return TToolbarLook::Captions;
    if (h <= 41 && look == TToolbarLook::IconsAndCaptions) return TToolbarLook::Icons;
    return look;
}

void TPreviewFormEh::SplitterCanResize(int proposedHeight) {
    // The handle position equals the toolbar's height, because the toolbar is the splitter's first
    // widget.
    ApplyToolbarLook(SplitterLook(proposedHeight, look_));
}

void TPreviewFormEh::PreviewEh1PrinterPreviewChanged() {
    TPreviewBox& box = *PreviewEh1;
    const bool running = box.Printer().JobRunning();
    // A close asked for during a job is carried out here, once the change that reports the job
    // stopped arrives.
    if (!running && closeRequested_) {
        closeRequested_ = false;
        close();
    }
    tbStop->setEnabled(running);
    tbClose->setEnabled(!running);
    // Printing needs an installed printer.
    tbtPrint->setEnabled(!running && !box.InstalledPrinters().isEmpty());
    tbtSavePdf->setEnabled(!running && box.Printer().PageCount() > 0);
    // Setup needs both a way to run it (an action or a listener) and a print component.
    tbtPrinterSetupDialog->setEnabled(!running && (box.SetupAction || box.OnPrinterSetupChanged) &&
                                      box.PrintComponent);
    // The page buttons follow the index alone; SetPageIndex clamps any step past the ends.
    tbtPrevPage->setEnabled(box.PageIndex() > 1);
    tbtNextPage->setEnabled(box.PageIndex() < box.PageCount());
    stbMain->showMessage(PreviewTexts::StatusPages.arg(box.PageIndex()).arg(box.PageCount()));
    for (int mode = 0; mode < ViewModeCount; ++mode)
        mniScale[static_cast<std::size_t>(mode)]->setChecked(mode == box.ViewMode());
    setWindowTitle(PreviewTexts::Caption + QStringLiteral(" - ") + box.Printer().JobTitle());
}

void TPreviewFormEh::PreviewEh1OpenPreviewer() {
    // Raised at every completed page; the keyboard focus moves only when the window appears,
    // so a user back in the main window during a long job is not pulled away at each page.
    const bool appearing = isHidden() || isMinimized();
    if (appearing) {
        // Maximised; the screen's size also where no window manager does the maximising.
        if (QScreen* s = screen()) setGeometry(s->availableGeometry());
        showMaximized();
    }
    if (appearing || !isActiveWindow()) raise();
    if (appearing) activateWindow();
}

void TPreviewFormEh::tbtPrintClick() {
    PreviewEh1->Print();
}

void TPreviewFormEh::tbtSavePdfClick() {
    TPrinterPreview& store = Store();
    if (store.JobRunning() || store.PageCount() < 1) return;
    QFileDialog dialog(this, PreviewTexts::SavePdfHint);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
#ifndef Q_OS_WIN
    // Off Windows, the file dialog is always Qt's own.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
#endif
    dialog.setNameFilters({PreviewTexts::PdfFilter});
    // The suffix is appended when the user types a name without one.
    dialog.setDefaultSuffix(PreviewTexts::PdfSuffix);
    dialog.setWindowModality(Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    // The path goes to the writer with the platform's separators.
    WritePagesToPdf(store, QDir::toNativeSeparators(dialog.selectedFiles().constFirst()));
}

void TPreviewFormEh::tbtPrinterSetupDialogClick() {
    if (Store().JobRunning()) return;
    PreviewEh1->PrinterSetup();
}

void TPreviewFormEh::Step(QToolButton* button) {
    // Any button other than next steps back one page.
    PreviewEh1->SetPageIndex(PreviewEh1->PageIndex() + (button == tbtNextPage ? 1 : -1));
}

void TPreviewFormEh::tbtPrevPageClick() {
    // A click after auto-repeat has stepped adds no step of its own.
    const bool repeated = Timer1->interval() == RepeatRate;
    // Reset so the next press starts again with the full delay.
    Timer1->setInterval(RepeatDelay);
    if (!repeated) Step(tbtPrevPage);
}

void TPreviewFormEh::tbtNextPageClick() {
    // Same rule as the previous-page button.
    const bool repeated = Timer1->interval() == RepeatRate;
    Timer1->setInterval(RepeatDelay);
    if (!repeated) Step(tbtNextPage);
}

void TPreviewFormEh::PageButtonMouseDown(QToolButton* button) {
    // Remembers which button the timer should step.
    repeating_ = button;
    Timer1->setInterval(RepeatDelay);
    Timer1->start();
}

void TPreviewFormEh::PageButtonMouseUp() {
    Timer1->stop();
}

void TPreviewFormEh::Timer1Timer() {
    // After the first timeout the timer keeps running at the faster rate.
    Timer1->setInterval(RepeatRate);
    // Steps only while the button is still held down.
    if (repeating_ && repeating_->isDown()) Step(repeating_);
}

void TPreviewFormEh::tbStopClick() {
    Store().CancelJob();
}

void TPreviewFormEh::tbCloseClick() {
    close();
}

void TPreviewFormEh::mniScaleClick(QAction* item) {
    // Checks the chosen item; the box's change notice then unchecks the others.
    item->setChecked(true);
    PreviewEh1->SetViewMode(item->data().toInt());
}

void TPreviewFormEh::closeEvent(QCloseEvent* event) {
    if (Store().JobRunning()) {
        // The job stops first; the window closes when it has (see the update on every change).
        event->ignore();
        closeRequested_ = true;
        Store().CancelJob();
        return;
    }
    // Stopped so no repeat fires after the window has closed.
    Timer1->stop();
    event->accept();
}

void TPreviewFormEh::FormKeyDown(QKeyEvent* event) {
    // Only a bare Escape acts; Escape with modifiers and every other key pass by.
    if (event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier) return;
    event->accept();
    if (Store().JobRunning())
        Store().CancelJob();
    else
        close();
}

bool TPreviewFormEh::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses aimed at widgets inside this window are looked at; other windows' keys pass
    // through untouched.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this) {
        auto* key = static_cast<QKeyEvent*>(event);
        FormKeyDown(key);
        // Returning true consumes a bare Escape, so no control of the window also handles it;
        // other keys go on to their targets.
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) return true;
    }
    return QWidget::eventFilter(watched, event);
}
