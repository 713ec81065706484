#pragma once
// The preview control: a scrolling box that shows one stored page of its page store on a white
// panel with a shadow, at one of ten zoom modes. The magnifier pointer zooms around the clicked
// spot, a drag scrolls, the wheel turns pages when the page fits and scrolls otherwise.
//
// The control owns the page store every job of the program renders into, and the store's own
// printer (when one is installed), which gives the sheet metrics and receives printed pages.
#include "PreviewPageLayout.h"
#include "TPrinterPreview.h"

#include <QAbstractScrollArea>
#include <QPoint>
#include <functional>
#include <memory>

class QPrinter;
class TPrintDBGridEh;
class TDrawPanel;

class TPreviewBox : public QAbstractScrollArea {
    Q_OBJECT
  public:
    explicit TPreviewBox(QWidget* parent = nullptr);
    ~TPreviewBox() override;

    // The page store (the sink of every print job) and its printer; null without printers.
    TPrinterPreview& Printer() { return store_; }
    QPrinter* SystemPrinter() const { return printer_.get(); }
    // The installed printers as last looked up (at creation and at the start of each job).
    const QStringList& InstalledPrinters() const { return printers_; }
    void RefreshPrinters();

    int ViewMode() const { return viewMode_; }
    void SetViewMode(int mode);
    int PageIndex() const { return pageIndex_; }
    void SetPageIndex(int page); // go to page n (clamped)
    int PageCount() const { return pageCount_; }
    int ZoomPercent() const { return zoomPercent_; }

    // Adopted from the store at the end of each job.
    std::function<void()> SetupAction;
    TPrintDBGridEh* PrintComponent = nullptr;
    // Raised after the system printer-setup dialog changed the settings (unassigned here).
    std::function<void()> OnPrinterSetupChanged;

    std::function<void()> OnPrinterPreviewChanged; // pages, page shown, job state or view
    std::function<void()> OnOpenPreviewer;         // the window must come forward

    // The platform print dialog for pages 1..PageCount, then the chosen pages to the printer.
    void Print();
    // SetupAction when there is one, else the system printer-setup dialog.
    void PrinterSetup();

    void LayoutPage();
    QWidget* PagePanel() const;
    QWidget* ShadowPanel() const;
    // Replays the shown page onto a painter whose device is `size` big (the page panel).
    void PaintPage(QPainter& painter, const QSize& size) const;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    friend class TDrawPanel;
    void StoreChanged();
    void Notify(const std::function<void()>& f) {
        if (f) f();
    }
    void UpdateScrollBars();
    void PlacePanels();
    void ScrollBy(int dx, int dy);
    TPreviewMetrics Metrics() const;
    void PanelPress(QMouseEvent* event);
    void PanelMove(QMouseEvent* event);
    void PanelRelease(QMouseEvent* event);

    TPrinterPreview store_;
    std::unique_ptr<QPrinter> printer_;
    QStringList printers_;
    TSheetMetrics pagesSheet_; // the sheet the stored pages were recorded on
    bool wasRunning_ = false;

    int viewMode_ = vmWholePage;
    int pageIndex_ = 1;
    int pageCount_ = 0;
    int zoomPercent_ = 100;
    TPageLayout layout_;

    TDrawPanel* page_ = nullptr;
    QWidget* shadow_ = nullptr;
    bool pressed_ = false;
    bool dragged_ = false;
    QPoint pressPoint_;
};
