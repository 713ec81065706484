#pragma once
// The preview's page store: the page sink every print job of this program renders into. Each
// page is recorded as a display list against the sheet's metrics; completed pages can be
// replayed (onto the preview, a printer or a PDF file) while the job still runs.
//
// Without a printer the sheet is A4 at 600 pixels per inch: physical offsets 130 and 150,
// printable 4676 x 6744, sheet 4936 x 7044. The window layer hands in a printer's metrics when
// one is installed (SetSheet).
#include "TVirtualPrinter.h"

#include <QPainter>
#include <QRectF>
#include <QSize>
#include <functional>
#include <memory>
#include <vector>

class TPageRecorder;
class TPageRecording;
class TPrintDBGridEh;

struct TSheetMetrics {
    int offsetX = 130; // physical offsets: unprintable border left and top
    int offsetY = 150;
    int printableWidth = 4676;
    int printableHeight = 6744;
    int resolutionX = 600;
    int resolutionY = 600;
    QStringList printers; // installed printers; empty when there is none
    // Printable size in millimetres, for the preview's page aspect (198 x 285 on A4).
    int printableWidthMM = 198;
    int printableHeightMM = 285;
    int sheetWidth() const { return printableWidth + 2 * offsetX; }
    int sheetHeight() const { return printableHeight + 2 * offsetY; }
};

class TPrinterPreview : public TVirtualPrinter {
  public:
    TPrinterPreview();
    ~TPrinterPreview() override;

    // ---- Sink operations
    bool JobCancelled() const override { return jobCancelled_; }
    QPainter* DrawingSurface() override;
    QPaintDevice* DeviceHandle() override;
    int PrintableHeight() const override { return sheet_.printableHeight; }
    int PrintableWidth() const override { return sheet_.printableWidth; }
    int CurrentPageNumber() const override { return currentPage_; }
    bool JobRunning() const override { return jobRunning_; }
    QString JobTitle() const override { return jobTitle_; }
    int SheetWidth() const override { return sheet_.sheetWidth(); }
    int SheetHeight() const override { return sheet_.sheetHeight(); }
    QStringList InstalledPrinters() const override { return sheet_.printers; }
    int ResolutionX() const override { return sheet_.resolutionX; }
    int ResolutionY() const override { return sheet_.resolutionY; }
    void SetJobTitle(const QString& title) override { jobTitle_ = title; }
    void CancelJob() override { jobCancelled_ = true; }
    void StartJob() override;
    void FinishJob() override;
    void StartNextPage() override;
    // The store's extra operation; it does nothing.
    void NewPageNotification() {}

    // ---- Sheet
    const TSheetMetrics& Sheet() const { return sheet_; }
    void SetSheet(const TSheetMetrics& sheet); // not while a job runs
    // Sheet aspect for zooming: printable width and height in millimetres.
    QSize SheetAspect() const { return {sheet_.printableWidthMM, sheet_.printableHeightMM}; }

    // ---- Stored pages
    // Completed pages: while a job runs the open page is not counted.
    int PageCount() const;
    const TPageRecording& Page(int pageNumber) const; // 1-based
    // Replays page n (1-based) with the painter's coordinates in sheet device pixels whose
    // origin is the printable area's top-left corner.
    void DrawPage(int pageNumber, QPainter& painter) const;
    // Replays page n so that the whole sheet (offsets included) fills `sheetRect` of the
    // painter's current coordinates; the sheet's physical offsets shift the origin.
    void DrawPageOnSheet(int pageNumber, QPainter& painter, const QRectF& sheetRect) const;
    // Bytes held by the stored pages.
    std::size_t MemoryBytes() const;

    // ---- Hand-over from RunPreview, adopted at the end of the job
    std::function<void()> PendingSetupAction;
    TPrintDBGridEh* PendingPrintComponent = nullptr;
    // What the preview adopted from the last finished job.
    std::function<void()> SetupAction;
    TPrintDBGridEh* PrintComponent = nullptr;

    // ---- Notifications
    // Any change of pages or job state.
    std::function<void()> OnPrinterPreviewChanged;
    // The window showing the store must come forward (first page complete, job finished).
    std::function<void()> OnOpenPreviewer;
    // The page view needs laying out (first page complete, or a one-page job finished).
    std::function<void()> OnLayoutView;

  private:
    void OpenPage();
    void ClosePage();
    void Notify(const std::function<void()>& f) {
        if (f) f();
    }

    TSheetMetrics sheet_;
    std::vector<std::unique_ptr<TPageRecording>> pages_;
    std::unique_ptr<TPageRecorder> device_;
    std::unique_ptr<QPainter> painter_;
    QString jobTitle_;
    bool jobCancelled_ = false;
    bool jobRunning_ = false;
    int currentPage_ = -1;
};

// The store print commands render into. By default one store without a window, made on first
// use; the preview window installs itself here so that it shows the pages.
using TPreviewStoreProvider = std::function<TPrinterPreview&()>;
void SetPreviewStoreProvider(TPreviewStoreProvider provider);
TPrinterPreview& PreviewStore();
