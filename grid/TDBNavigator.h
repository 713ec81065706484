#pragma once
// Record navigator: a row of buttons that move the linked record set. Takes no keyboard focus
// unless TabStop is set; nbPrior and nbNext repeat while held (400 ms, then every 100 ms).
#include "TEnumSet.h"

#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TDataSource;
class TNavigatorDataLink;

enum TNavigateBtn {
    nbFirst,
    nbPrior,
    nbNext,
    nbLast,
    nbInsert,
    nbDelete,
    nbEdit,
    nbPost,
    nbCancel,
    nbRefresh,
};
using TNavButtonSet = TEnumSet<TNavigateBtn, 10>;

class TDBNavigator : public QWidget {
    Q_OBJECT
  public:
    explicit TDBNavigator(QWidget* parent = nullptr);
    ~TDBNavigator() override;

    TDataSource* DataSource() const { return dataSource_; }
    void SetDataSource(TDataSource* ds);

    TNavButtonSet VisibleButtons() const { return visibleButtons_; }
    void SetVisibleButtons(TNavButtonSet buttons);
    bool ConfirmDelete = true;
    bool Flat = false;
    QStringList Hints; // non-empty lines replace the built-in hints, by button order
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool on);
    // Aligned navigators keep their width and spread the left-over pixels; others shrink.
    bool Aligned = true;
    bool ShowHint = false; // the window does not switch hints on

    static QString DefaultHint(TNavigateBtn button);
    QString Hint(TNavigateBtn button) const;

    // Button geometry: the width of each visible button, left to right, for a width W.
    static std::vector<int> ButtonWidths(int width, int visibleCount, bool aligned);
    QRect ButtonRect(TNavigateBtn button) const; // empty for hidden buttons
    bool ButtonEnabled(TNavigateBtn button) const;
    void BtnClick(TNavigateBtn button);

    // Asks "Delete record?"; unset: OK.
    std::function<bool(const std::string&)> OnConfirm;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Called by the data link.
    void DataChanged();

  protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void changeEvent(QEvent*) override;
    bool event(QEvent*) override;

  private:
    void RepeatTick();
    int ButtonAt(QPoint p) const;
    void DrawGlyph(class QPainter& p, TNavigateBtn button, QRect r, bool enabled) const;

    TDataSource* dataSource_ = nullptr;
    std::unique_ptr<TNavigatorDataLink> dataLink_;
    TNavButtonSet visibleButtons_;
    bool tabStop_ = false;
    int pressed_ = -1; // button held down
    bool pressedInside_ = false;
    int focusedButton_ = 0; // for Left/Right/Space when it has the focus
    QTimer repeatTimer_;
};
