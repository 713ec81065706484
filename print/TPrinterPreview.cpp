/*
 * Implements the page store as a sink. Each page is a TPageRecording filled through one
 * TPageRecorder device and a QPainter opened on it. StartJob drops old pages and opens page 1,
 * StartNextPage closes the current recording and opens another, and FinishJob closes the last one
 * and adopts the pending hand-over. During a job the last stored page is the open one, which
 * PageCount leaves out. A provider set at run time decides which store PreviewStore returns.
 */
#include "TPrinterPreview.h"

#include "TPageRecorder.h"
#include "TPageRecording.h"

#include <stdexcept>

TPrinterPreview::TPrinterPreview() = default;

TPrinterPreview::~TPrinterPreview() {
    // A store destroyed during a job still has an active page painter; it is ended here.
    if (painter_) painter_->end();
}

void TPrinterPreview::SetSheet(const TSheetMetrics& sheet) {
    // A change during a job is silently ignored, so all pages of a job share one sheet.
    if (jobRunning_) return;
    sheet_ = sheet;
}

QPainter* TPrinterPreview::DrawingSurface() {
    return painter_.get();
}

QPaintDevice* TPrinterPreview::DeviceHandle() {
    // Made on demand at the current sheet if asked before any job; StartJob replaces it.
    if (!device_)
        device_ = std::make_unique<TPageRecorder>(sheet_.printableWidth, sheet_.printableHeight,
                                                  sheet_.resolutionX, sheet_.resolutionY);
    return device_.get();
}

void TPrinterPreview::OpenPage() {
    pages_.push_back(std::make_unique<TPageRecording>());
    // Needs device_; StartJob creates it before the first OpenPage.
    device_->SetTarget(pages_.back().get());
    painter_ = std::make_unique<QPainter>();
    // If begin fails, the new empty recording stays in pages_.
    if (!painter_->begin(device_.get())) throw std::runtime_error("Cannot open a page surface");
}

void TPrinterPreview::ClosePage() {
    if (painter_) {
        painter_->end();
        painter_.reset();
    }
    if (device_) device_->SetTarget(nullptr);
}

void TPrinterPreview::StartJob() {
    ClosePage();
    pages_.clear();
    // The sheet may have changed since the last job: a fresh device at its metrics.
    device_ = std::make_unique<TPageRecorder>(sheet_.printableWidth, sheet_.printableHeight,
                                              sheet_.resolutionX, sheet_.resolutionY);
    OpenPage();
    jobCancelled_ = false;
    currentPage_ = 1;
    jobRunning_ = true;
    Notify(OnPrinterPreviewChanged);
}

void TPrinterPreview::StartNextPage() {
    ClosePage();
    // One stored page before reopening means the first page has just completed, so the layout
    // request comes once per job here.
    if (pages_.size() == 1) Notify(OnLayoutView);
    OpenPage();
    ++currentPage_;
    Notify(OnOpenPreviewer);
    Notify(OnPrinterPreviewChanged);
}

void TPrinterPreview::FinishJob() {
    ClosePage();
    // One stored page at the finish means a one-page job, which never reached StartNextPage.
    if (pages_.size() == 1) Notify(OnLayoutView);
    currentPage_ = -1;
    jobRunning_ = false;
    SetupAction = std::move(PendingSetupAction);
    // A moved-from std::function is not guaranteed to be empty, so it is cleared explicitly and
    // the next job starts without a hand-over.
    PendingSetupAction = nullptr;
    PrintComponent = PendingPrintComponent;
    PendingPrintComponent = nullptr;
    Notify(OnOpenPreviewer);
    Notify(OnPrinterPreviewChanged);
}

int TPrinterPreview::PageCount() const {
    const int stored = static_cast<int>(pages_.size());
    // With 3 stored pages during a job, 2 are complete.
    return jobRunning_ ? stored - 1 : stored;
}

const TPageRecording& TPrinterPreview::Page(int pageNumber) const {
    // Checked against the stored pages, so the page still open during a job can be fetched too.
    if (pageNumber < 1 || pageNumber > static_cast<int>(pages_.size()))
        throw std::out_of_range("No such page");
    return *pages_[static_cast<std::size_t>(pageNumber - 1)];
}

void TPrinterPreview::DrawPage(int pageNumber, QPainter& painter) const {
    Page(pageNumber).Play(painter);
}

void TPrinterPreview::DrawPageOnSheet(int pageNumber, QPainter& painter,
                                      const QRectF& sheetRect) const {
    // For a 4936 px sheet drawn 493.6 units wide, sx is 0.1 and the 130 px offset shifts the
    // origin by 13.
    const double sx = sheetRect.width() / sheet_.sheetWidth();
    const double sy = sheetRect.height() / sheet_.sheetHeight();
    painter.save();
    // The shifted offsets are truncated to whole units before the scale applies.
    painter.translate(sheetRect.left() + static_cast<int>(sheet_.offsetX * sx),
                      sheetRect.top() + static_cast<int>(sheet_.offsetY * sy));
    painter.scale(sx, sy);
    DrawPage(pageNumber, painter);
    painter.restore();
}

std::size_t TPrinterPreview::MemoryBytes() const {
    std::size_t n = 0;
    for (const auto& p : pages_)
        n += p->MemoryBytes();
    return n;
}

namespace {
TPreviewStoreProvider& Provider() {
    static TPreviewStoreProvider provider;
    return provider;
}
} // namespace

void SetPreviewStoreProvider(TPreviewStoreProvider provider) {
    Provider() = std::move(provider);
}

TPrinterPreview& PreviewStore() {
    // A non-empty provider wins; installing an empty one falls back to the built-in store.
    if (Provider()) return Provider()();
    static TPrinterPreview store;
    return store;
}
