/*
 * Draws a row of record buttons, decides from the linked record set's state which of them are
 * enabled, and turns clicks, held presses and keys into calls on that record set. All geometry
 * comes from ButtonWidths through ButtonRect, which walks the buttons in enumerator order and
 * skips hidden ones. Painting, hit tests and tooltips all go through ButtonRect. A press only
 * marks pressed_; the action runs on release inside the same button or on repeat ticks.
 * DataChanged, reached from the data link, repaints and lets go of a held button that has become
 * disabled.
 */
#include "TDBNavigator.h"

#include "GridErrorBox.h"
#include "GridErrors.h"
#include "TClientDataSet.h"
#include "TDBGridEh.h"
#include "TDataSource.h"
#include "TNavigatorDataLink.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace {
// Floors used both by minimumSizeHint and by the shrink in resizeEvent.
constexpr int kMinButtonWidth = 20;
constexpr int kMinHeight = 18;
// Delay before the first repeat tick; RepeatTick then switches the timer to kRepeatMs.
constexpr int kFirstRepeatMs = 400;
constexpr int kRepeatMs = 100;
// Question handed to OnConfirm before a delete.
const char* const kDeleteRecord = "Delete record?";
} // namespace

TDBNavigator::TDBNavigator(QWidget* parent)
    : QWidget(parent),
      dataLink_(std::make_unique<TNavigatorDataLink>(this)), visibleButtons_{
                                                                 nbFirst,  nbPrior,  nbNext, nbLast,
                                                                 nbInsert, nbDelete, nbEdit, nbPost,
                                                                 nbCancel, nbRefresh} {
    UseGridErrorBox();
    // Matches tabStop_'s false default; SetTabStop switches the policy to Tab focus.
    setFocusPolicy(Qt::NoFocus);
    connect(&repeatTimer_, &QTimer::timeout, this, &TDBNavigator::RepeatTick);
}

TDBNavigator::~TDBNavigator() {
    // Detaches the link from its source in the destructor body, before dataLink_ and the QWidget
    // base are destroyed.
    dataLink_->setDataSource(nullptr);
}

void TDBNavigator::SetDataSource(TDataSource* ds) {
    dataSource_ = ds;
    dataLink_->setDataSource(ds);
    // Repaints, and drops a held button that the new source leaves disabled.
    DataChanged();
}

void TDBNavigator::SetVisibleButtons(TNavButtonSet buttons) {
    visibleButtons_ = buttons;
    // The number of visible buttons feeds both size hints, so the layout is told before the
    // repaint.
    updateGeometry();
    update();
}

void TDBNavigator::SetTabStop(bool on) {
    tabStop_ = on;
    setFocusPolicy(on ? Qt::TabFocus : Qt::NoFocus);
}

// The table is in enumerator order, one entry per button, so the enumerator value indexes it
// directly.
QString TDBNavigator::DefaultHint(TNavigateBtn button) {
    static const char* const hints[] = {
        "First record",  "Prior record", "Next record", "Last record", "Insert record",
        "Delete record", "Edit record",  "Post edit",   "Cancel edit", "Refresh data"};
    return QString::fromLatin1(hints[button]);
}

QString TDBNavigator::Hint(TNavigateBtn button) const {
    // Hints is indexed by button; missing or empty entries fall back to the built-in text. With
    // Hints = {"", "Back"}, nbFirst shows "First record", nbPrior shows "Back" and nbNext, past
    // the list's end, shows "Next record".
    if (button < Hints.size() && !Hints.at(button).isEmpty()) return Hints.at(button);
    return DefaultHint(button);
}

std::vector<int> TDBNavigator::ButtonWidths(int width, int visibleCount, bool aligned) {
    std::vector<int> widths;
    if (visibleCount <= 0) return widths;
    const int w = width / visibleCount;
    widths.assign(static_cast<std::size_t>(visibleCount), w);
    // Unaligned navigators keep the bare quotient; resizeEvent trims their width to a multiple, so
    // no pixels are left over.
    if (!aligned) return widths;
    // Spread the left-over pixels evenly, starting from the middle of the counter.
    const int left = width % visibleCount;
    // c is an error counter: each button takes left off it, and a button gets one extra pixel
    // whenever c drops below zero, which happens exactly left times. For width 103 over 10
    // buttons, w=10 and left=3; c starts at 5, and the 2nd, 6th and 9th buttons become 11 wide,
    // summing to 103.
    int c = visibleCount / 2;
    for (int& bw : widths) {
        c -= left;
        if (c < 0) {
            ++bw;
            c += visibleCount;
        }
    }
    return widths;
}

QRect TDBNavigator::ButtonRect(TNavigateBtn button) const {
    // A hidden button gets an empty rect, which paintEvent skips and which contains() never
    // matches.
    if (!visibleButtons_.contains(button)) return {};
    const auto widths = ButtonWidths(width(), static_cast<int>(visibleButtons_.count()), Aligned);
    int x = 0, i = 0;
    // Sums the widths of the visible buttons before this one. With {First, Next, Last} in 60
    // pixels, each is 20 wide and Next starts at x=20.
    for (int b = nbFirst; b <= nbRefresh; ++b) {
        if (!visibleButtons_.contains(static_cast<TNavigateBtn>(b))) continue;
        const int w = widths[static_cast<std::size_t>(i++)];
        if (b == button) return QRect(x, 0, w, height());
        x += w;
    }
    return {};
}

int TDBNavigator::ButtonAt(QPoint p) const {
    for (int b = nbFirst; b <= nbRefresh; ++b)
        if (ButtonRect(static_cast<TNavigateBtn>(b)).contains(p)) return b;
    // -1 means the point lies on no button, so press and tooltip ignore it.
    return -1;
}

bool TDBNavigator::ButtonEnabled(TNavigateBtn button) const {
    // A disabled widget or an inactive link disables every button, Refresh included.
    if (!isEnabled() || !dataLink_->active()) return false;
    TClientDataSet* ds = dataLink_->dataSet();
    const bool empty = ds->isEmpty();
    const int count = ds->recordCount();
    const int pos = ds->recNo(); // 1-based; 0 while a new record is appended
    const bool editing =
        ds->state() == TDataSetState::dsEdit || ds->state() == TDataSetState::dsInsert;
    const bool atStart = empty || pos == 1;
    // With 5 records and the cursor on the 3rd, all four moves are on; on the 5th, Next and Last
    // are off. While appending (pos 0), Next and Last are off and First and Prior stay on.
    const bool atEnd = empty || pos == 0 || pos >= count;
    switch (button) {
    case nbFirst:
    case nbPrior:
        return !atStart;
    case nbNext:
    case nbLast:
        return !atEnd;
    case nbInsert:
        return ds->canModify();
    case nbDelete:
        return ds->canModify() && !empty;
    case nbEdit:
        // Edit is off while already editing or inserting; Post and Cancel are on only then.
        return ds->canModify() && !editing;
    case nbPost:
    case nbCancel:
        return editing;
    case nbRefresh:
        return true;
    }
    return false;
}

void TDBNavigator::BtnClick(TNavigateBtn button) {
    // Mouse, repeat and Space all come through here, so a disabled button never acts, whoever
    // calls.
    if (!ButtonEnabled(button)) return;
    TClientDataSet* ds = dataLink_->dataSet();
    switch (button) {
    case nbFirst:
        ds->first();
        break;
    case nbPrior:
        ds->prior();
        break;
    case nbNext:
        ds->next();
        break;
    case nbLast:
        ds->last();
        break;
    case nbInsert:
        ds->insert();
        break;
    case nbDelete:
        // Deletes without asking when ConfirmDelete is off or no OnConfirm is set; otherwise
        // deletes only when OnConfirm returns true.
        if (!ConfirmDelete || !OnConfirm || OnConfirm(kDeleteRecord)) ds->deleteRecord();
        break;
    case nbEdit:
        ds->edit();
        break;
    case nbPost:
        ds->post();
        break;
    case nbCancel:
        ds->cancel();
        break;
    case nbRefresh:
        // An in-memory record set has nothing to re-read; its controls are redrawn.
        DataChanged();
        break;
    }
}

void TDBNavigator::DataChanged() {
    // When a button held down stops being enabled, the repeat ends and the press is dropped.
    // Holding Next until the last record turns Next off, so ticks stop there.
    if (pressed_ >= 0 && !ButtonEnabled(static_cast<TNavigateBtn>(pressed_))) {
        repeatTimer_.stop();
        pressed_ = -1;
    }
    update();
}

QSize TDBNavigator::sizeHint() const {
    // 25 pixels square per visible button, counting at least one button when none is visible.
    const int n = std::max<int>(1, static_cast<int>(visibleButtons_.count()));
    return QSize(n * 25, 25);
}

QSize TDBNavigator::minimumSizeHint() const {
    const int n = std::max<int>(1, static_cast<int>(visibleButtons_.count()));
    return QSize(n * kMinButtonWidth, kMinHeight);
}

void TDBNavigator::resizeEvent(QResizeEvent*) {
    if (!Aligned) {
        // A free navigator shrinks to whole buttons.
        const int n = static_cast<int>(visibleButtons_.count());
        // Five buttons at 103 pixels become 100; at 93 they grow to the 100-pixel minimum. The
        // resize re-enters this handler, where the width is now a multiple and nothing more
        // happens.
        if (n > 0 && width() % n != 0)
            resize(std::max(n * kMinButtonWidth, (width() / n) * n),
                   std::max(kMinHeight, height()));
    }
    update();
}

void TDBNavigator::DrawGlyph(QPainter& p, TNavigateBtn button, QRect r, bool enabled) const {
    // Disabled glyphs are drawn in the shadow colour, so they read as greyed.
    const QColor color = enabled ? QColor(Qt::black) : TDBGridEh::clBtnShadow();
    p.setPen(color);
    p.setBrush(color);
    const int cx = r.center().x();
    const int cy = r.center().y();
    auto left = [&](int x) {
        p.drawPolygon(QPolygon({QPoint(x + 3, cy - 4), QPoint(x - 1, cy), QPoint(x + 3, cy + 4)}));
    };
    auto right = [&](int x) {
        p.drawPolygon(QPolygon({QPoint(x - 3, cy - 4), QPoint(x + 1, cy), QPoint(x - 3, cy + 4)}));
    };
    switch (button) {
    case nbFirst:
        p.drawRect(cx - 4, cy - 4, 1, 8);
        left(cx);
        break;
    case nbPrior:
        left(cx - 1);
        break;
    case nbNext:
        right(cx + 1);
        break;
    case nbLast:
        right(cx);
        p.drawRect(cx + 3, cy - 4, 1, 8);
        break;
    case nbInsert:
        p.drawRect(cx - 4, cy, 9, 1);
        p.drawRect(cx, cy - 4, 1, 9);
        break;
    case nbDelete:
        p.drawRect(cx - 4, cy, 9, 1);
        break;
    case nbEdit:
        p.drawLine(cx - 3, cy + 3, cx + 3, cy - 3);
        break;
    case nbPost:
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(
            QPolygon({QPoint(cx - 4, cy), QPoint(cx - 1, cy + 3), QPoint(cx + 4, cy - 3)}));
        break;
    case nbCancel:
        p.drawLine(cx - 3, cy - 3, cx + 3, cy + 3);
        p.drawLine(cx - 3, cy + 3, cx + 3, cy - 3);
        break;
    case nbRefresh:
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRect(cx - 4, cy - 4, 8, 8), 30 * 16, 300 * 16);
        break;
    }
    // Left with no brush so that the dotted focus rectangle paintEvent draws next stays an
    // outline.
    p.setBrush(Qt::NoBrush);
}

void TDBNavigator::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), TDBGridEh::clBtnFace());
    for (int b = nbFirst; b <= nbRefresh; ++b) {
        const auto button = static_cast<TNavigateBtn>(b);
        const QRect r = ButtonRect(button);
        if (r.isEmpty()) continue;
        const bool down = pressed_ == b && pressedInside_;
        const QRect inner = r.adjusted(0, 0, -1, -1);
        // A raised bevel is light at top-left and dark at bottom-right; a pressed one swaps them.
        // Flat buttons draw a bevel only while pressed.
        if (!Flat || down) {
            p.setPen(down ? TDBGridEh::clBtnShadow() : QColor(Qt::white));
            p.drawLine(inner.topLeft(), inner.topRight());
            p.drawLine(inner.topLeft(), inner.bottomLeft());
            p.setPen(down ? QColor(Qt::white) : QColor(Qt::black));
            p.drawLine(inner.bottomLeft(), inner.bottomRight());
            p.drawLine(inner.topRight(), inner.bottomRight());
        }
        // The pressed glyph moves one pixel right and down to look pushed in.
        DrawGlyph(p, button, down ? r.translated(1, 1) : r, ButtonEnabled(button));
        // The focus frame needs widget focus, which only SetTabStop(true) allows.
        if (hasFocus() && focusedButton_ == b) {
            p.setPen(QPen(Qt::black, 1, Qt::DotLine));
            p.drawRect(inner.adjusted(2, 2, -2, -2));
        }
    }
}

void TDBNavigator::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const int b = ButtonAt(e->position().toPoint());
    // Presses on a gap or a disabled button leave nothing held.
    if (b < 0 || !ButtonEnabled(static_cast<TNavigateBtn>(b))) return;
    pressed_ = b;
    pressedInside_ = true;
    // Only Prior and Next repeat while held.
    if (b == nbPrior || b == nbNext) repeatTimer_.start(kFirstRepeatMs);
    update();
}

void TDBNavigator::mouseMoveEvent(QMouseEvent* e) {
    if (pressed_ < 0) return;
    // Dragging off the held button shows it raised and dragging back shows it pressed; the widget
    // repaints only when that flips.
    const bool inside =
        ButtonRect(static_cast<TNavigateBtn>(pressed_)).contains(e->position().toPoint());
    if (inside != pressedInside_) {
        pressedInside_ = inside;
        update();
    }
}

void TDBNavigator::mouseReleaseEvent(QMouseEvent* e) {
    if (pressed_ < 0 || e->button() != Qt::LeftButton) return;
    const int b = pressed_;
    const bool inside = ButtonRect(static_cast<TNavigateBtn>(b)).contains(e->position().toPoint());
    // State is cleared and the timer stopped before the click, so DataChanged during the click
    // sees no held button.
    pressed_ = -1;
    repeatTimer_.stop();
    update();
    // Releasing outside the button cancels the click.
    if (inside) griderrors::Guarded([&] { BtnClick(static_cast<TNavigateBtn>(b)); });
}

void TDBNavigator::RepeatTick() {
    // The first timeout switches the interval for the rest of the hold. A Next held for about 650
    // ms ticks at 400, 500 and 600 ms, then moves once more on release: four records.
    repeatTimer_.setInterval(kRepeatMs);
    // While the pointer is outside the button, ticks keep coming but do nothing.
    if (pressed_ >= 0 && pressedInside_)
        griderrors::Guarded([&] { BtnClick(static_cast<TNavigateBtn>(pressed_)); });
}

void TDBNavigator::keyPressEvent(QKeyEvent* e) {
    std::vector<int> visible;
    for (int b = nbFirst; b <= nbRefresh; ++b)
        if (visibleButtons_.contains(static_cast<TNavigateBtn>(b))) visible.push_back(b);
    if (visible.empty()) return;
    auto it = std::find(visible.begin(), visible.end(), focusedButton_);
    // A hidden focused button is replaced by the first visible one.
    if (it == visible.end()) it = visible.begin();
    switch (e->key()) {
    case Qt::Key_Left:
        if (it != visible.begin()) focusedButton_ = *(it - 1);
        update();
        break;
    case Qt::Key_Right:
        if (it + 1 != visible.end()) focusedButton_ = *(it + 1);
        update();
        break;
    case Qt::Key_Space:
        // Space clicks the focused button, or the first visible one if that is hidden.
        griderrors::Guarded([&] { BtnClick(static_cast<TNavigateBtn>(*it)); });
        break;
    default:
        QWidget::keyPressEvent(e);
    }
}

void TDBNavigator::changeEvent(QEvent* e) {
    // ButtonEnabled reads isEnabled(), so enabling or disabling the widget must repaint the
    // glyphs.
    if (e->type() == QEvent::EnabledChange) update();
    QWidget::changeEvent(e);
}

bool TDBNavigator::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* he = static_cast<QHelpEvent*>(e);
        const int b = ButtonAt(he->pos());
        if (ShowHint && b >= 0)
            QToolTip::showText(he->globalPos(), Hint(static_cast<TNavigateBtn>(b)), this);
        else
            QToolTip::hideText();
        // The event is always consumed, so outside a button, or with ShowHint off, any tooltip is
        // hidden rather than left to the base class.
        return true;
    }
    return QWidget::event(e);
}
