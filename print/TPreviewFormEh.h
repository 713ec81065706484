#pragma once
// The print preview window: a toolbar over the preview control and a status bar. It shows the
// pages of the running or last job, browses and zooms them, prints a page range, saves them as
// PDF, and opens the print settings, which render the listing again into it.
#include <QPointer>
#include <QWidget>
#include <array>

class QAction;
class QMenu;
class QSplitter;
class QStatusBar;
class QTimer;
class QToolBar;
class QToolButton;
class TPreviewBox;
class TPrinterPreview;

// How the toolbar shows its buttons; the splitter under it switches between them.
enum class TToolbarLook { Captions, Icons, IconsAndCaptions };

class TPreviewFormEh : public QWidget {
    Q_OBJECT
  public:
    explicit TPreviewFormEh(QWidget* parent = nullptr);
    ~TPreviewFormEh() override;

    TPreviewBox* PreviewEh1 = nullptr;
    TPrinterPreview& Store();

    QToolBar* tbrMain = nullptr;
    QToolButton* tbtPrint = nullptr;
    QToolButton* tbtSavePdf = nullptr;
    QToolButton* tbtPrinterSetupDialog = nullptr;
    QToolButton* tbtScale = nullptr;
    QToolButton* tbtPrevPage = nullptr;
    QToolButton* tbtNextPage = nullptr;
    QToolButton* tbStop = nullptr;
    QToolButton* tbClose = nullptr;
    QMenu* pmnScale = nullptr;
    std::array<QAction*, 10> mniScale{}; // mni500 ... mniFull, numbered by ViewMode
    QSplitter* Splitter = nullptr;
    QStatusBar* stbMain = nullptr;
    QTimer* Timer1 = nullptr;

    TToolbarLook ToolbarLook() const { return look_; }
    // The toolbar look for a proposed toolbar height; `look` when nothing switches.
    static TToolbarLook SplitterLook(int proposedHeight, TToolbarLook look);
    void SplitterCanResize(int proposedHeight);

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void FormCreate();
    void tbtPrintClick();
    void tbtSavePdfClick();
    void tbtPrinterSetupDialogClick();
    void tbtPrevPageClick();
    void tbtNextPageClick();
    void tbStopClick();
    void tbCloseClick();
    void mniScaleClick(QAction* item);
    void PreviewEh1PrinterPreviewChanged();
    void PreviewEh1OpenPreviewer();
    void Timer1Timer();
    void PageButtonMouseDown(QToolButton* button);
    void PageButtonMouseUp();
    void FormKeyDown(QKeyEvent* event);
    void ApplyToolbarLook(TToolbarLook look);
    void Step(QToolButton* button);

    TToolbarLook look_ = TToolbarLook::Captions;
    QPointer<QToolButton> repeating_;
    bool closeRequested_ = false;
};
