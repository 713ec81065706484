#pragma once
// The painting widget over a TDBGridEh: draws titles, indicator, cells and lines, turns Qt
// events into the grid's key and mouse actions and hosts the cell editor (a QLineEdit).
#include "TDBGridEh.h"

#include <QAbstractScrollArea>
#include <memory>

class QLineEdit;

class TDBGridEhWidget : public QAbstractScrollArea {
    Q_OBJECT
  public:
    explicit TDBGridEhWidget(QWidget* parent = nullptr);
    ~TDBGridEhWidget() override;

    TDBGridEh& Grid() { return *grid_; }
    const TDBGridEh& Grid() const { return *grid_; }
    QLineEdit* Editor() const { return editor_; }
    // The grid a focused control belongs to (the grid itself or its cell editor), or null:
    // commands that act on "the focused grid" start here.
    static TDBGridEhWidget* FromFocusWidget(QWidget* focused);

    // Paints the grid at its current client size (TDBGridEh::SetClientSize) onto any device,
    // as paintEvent does; benchmarks and screenshots.
    void PaintTo(QPainter& painter, const QRect& clip);

  protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void keyReleaseEvent(QKeyEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    void focusInEvent(QFocusEvent*) override;
    void focusOutEvent(QFocusEvent*) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

  private:
    void SyncEditor();
    void SyncScrollBars();
    void EditorFocusLost();
    void EndDragWithoutButton(Qt::MouseButtons held);
    void ReleaseLostCapture();
    void PaintTitle(QPainter& p, int col);
    void PaintIndicator(QPainter& p, int row);
    void PaintCell(QPainter& p, int col, int row);

    std::unique_ptr<TDBGridEh> grid_;
    QLineEdit* editor_ = nullptr;
    bool syncing_ = false;
    int wheelRemainder_ = 0; // high-resolution wheels send parts of a step
};
