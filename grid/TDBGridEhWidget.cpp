/*
 * Qt front end for a TDBGridEh: a QAbstractScrollArea whose viewport paints the grid's titles, row
 * indicator, cells and grid lines from the grid's own layout queries, and which hands key, mouse,
 * wheel and focus events to the grid's handlers, most of them inside griderrors::Guarded. The grid
 * calls back through OnInvalidate, OnLayoutChanged and OnEditorStateChanged to repaint, re-derive
 * the scroll bars and place the single QLineEdit cell editor. Both scroll bars count records and
 * columns rather than pixels. The shared syncing_ flag stops the valueChanged and textEdited
 * signals raised while SyncScrollBars or SyncEditor set Qt values from feeding back into the grid.
 */
#include "TDBGridEhWidget.h"

#include "GridErrorBox.h"
#include "GridErrors.h"
#include "TClientDataSet.h"
#include "TField.h"
#include "Windows1252.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>

using Windows1252::toQString;

namespace {

// Pixel inset between a cell's or title's border and its text; titles and cells apply it to the
// left, top and right only.
constexpr int kPad = 2;

// A raised frame is white on the top and left edges and shadow-coloured on the bottom and right; a
// sunken one swaps the two colours. Lines sit on the rectangle's own outer pixels, since QRect
// right() and bottom() are inclusive.
void Draw3DFrame(QPainter& p, const QRect& r, bool raised) {
    const QColor light = Qt::white;
    const QColor dark = TDBGridEh::clBtnShadow();
    p.setPen(raised ? light : dark);
    p.drawLine(r.left(), r.top(), r.right(), r.top());
    p.drawLine(r.left(), r.top(), r.left(), r.bottom());
    p.setPen(raised ? dark : light);
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    p.drawLine(r.right(), r.top(), r.right(), r.bottom());
}

// Anything other than right or centre, including left-justified, maps to Qt::AlignLeft.
Qt::Alignment ToQtAlign(TAlignment a) {
    switch (a) {
    case taRightJustify:
        return Qt::AlignRight;
    case taCenter:
        return Qt::AlignHCenter;
    default:
        return Qt::AlignLeft;
    }
}

// Anything other than centre or bottom maps to Qt::AlignTop.
Qt::Alignment ToQtLayout(TTextLayout l) {
    switch (l) {
    case tlCenter:
        return Qt::AlignVCenter;
    case tlBottom:
        return Qt::AlignBottom;
    default:
        return Qt::AlignTop;
    }
}

void DrawCheckBox(QPainter& p, const QRect& cell, TCheckBoxState state, bool enabled) {
    // The box is centred in the cell, at most 13 px square and 2 px smaller than the cell each
    // way. Example: a 20x10 cell gives min(13, 18, 8) = 8. Below 5 px nothing is drawn at all.
    const int size = std::min({13, cell.width() - 2, cell.height() - 2});
    if (size < 5) return;
    const QRect box(cell.left() + (cell.width() - size) / 2,
                    cell.top() + (cell.height() - size) / 2, size, size);
    const bool grayed = state == cbGrayed;
    p.fillRect(box, grayed ? TDBGridEh::clBtnFace() : Qt::white);
    p.setPen(TDBGridEh::clBtnShadow());
    p.drawRect(box.adjusted(0, 0, -1, -1));
    if (state == cbUnchecked) return;
    // A grayed state or a read-only column draws the tick in the shadow colour instead of black;
    // grayed boxes also get a button-face fill.
    QPen pen(grayed || !enabled ? TDBGridEh::clBtnShadow() : QColor(Qt::black), 2);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(pen);
    // The tick sits 3 px inside the box: from the middle of the left edge down to 40% across the
    // bottom, then up to the top right corner.
    const QRectF b = QRectF(box).adjusted(3, 3, -3, -3);
    QPainterPath tick;
    tick.moveTo(b.left(), b.top() + b.height() * 0.5);
    tick.lineTo(b.left() + b.width() * 0.4, b.bottom());
    tick.lineTo(b.right(), b.top());
    p.drawPath(tick);
    p.restore();
}

// Marks are centred in the indicator rectangle; save and restore keep the black pen and brush from
// leaking into the cells painted next.
void DrawIndicatorMark(QPainter& p, const QRect& r, TIndicatorMarkEh mark) {
    const int cx = r.center().x();
    const int cy = r.center().y();
    p.save();
    switch (mark) {
    case TIndicatorMarkEh::BrowseQuickSearch:
        p.fillRect(r.adjusted(1, 1, -1, -1), QColor(255, 255, 0));
        // The quick-search mark is the browse triangle on a yellow ground, so it runs on into the
        // browse case.
        [[fallthrough]];
    case TIndicatorMarkEh::Browse:
    case TIndicatorMarkEh::BrowseSelected: {
        QPolygon tri;
        tri << QPoint(cx - 2, cy - 4) << QPoint(cx + 2, cy) << QPoint(cx - 2, cy + 4);
        p.setPen(Qt::black);
        p.setBrush(Qt::black);
        p.drawPolygon(tri);
        // The selected mark adds a vertical bar to the left of the triangle.
        if (mark == TIndicatorMarkEh::BrowseSelected) p.drawLine(cx - 4, cy - 4, cx - 4, cy + 4);
        break;
    }
    // The edit mark is an I-beam: a vertical stroke with short serifs above and below.
    case TIndicatorMarkEh::Edit:
        p.setPen(Qt::black);
        p.drawLine(cx, cy - 4, cx, cy + 4);
        p.drawLine(cx - 2, cy - 5, cx - 1, cy - 5);
        p.drawLine(cx + 1, cy - 5, cx + 2, cy - 5);
        p.drawLine(cx - 2, cy + 5, cx - 1, cy + 5);
        p.drawLine(cx + 1, cy + 5, cx + 2, cy + 5);
        break;
    // The insert mark is a vertical stroke crossed by two diagonals.
    case TIndicatorMarkEh::Insert:
        p.setPen(QPen(Qt::black, 1));
        p.drawLine(cx, cy - 4, cx, cy + 4);
        p.drawLine(cx - 3, cy - 2, cx + 3, cy + 2);
        p.drawLine(cx - 3, cy + 2, cx + 3, cy - 2);
        break;
    case TIndicatorMarkEh::None:
        break;
    }
    p.restore();
}

// Cuts a text to fit a width and ends it in three dots, as the grids of this suite always did
// (not the single ellipsis character Qt would use).
QString ElideWithDots(const QFontMetrics& fm, const QString& text, int width) {
    const QString dots = QStringLiteral("...");
    // Binary search for the longest prefix that still fits with the dots: lo always fits, hi is
    // the upper bound, and mid rounds up so the loop ends. Example with 8 characters where only
    // "ABC..." fits: mid 4 fails (hi 3), mid 2 fits (lo 2), mid 3 fits (lo 3), giving "ABC...". If
    // even the dots alone are too wide, lo stays 0 and "..." is returned anyway.
    if (fm.horizontalAdvance(text) <= width) return text;
    int lo = 0, hi = static_cast<int>(text.size());
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (fm.horizontalAdvance(text.left(mid) + dots) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    return text.left(lo) + dots;
}

// Converts the editor's text back to the record set's bytes.
std::string EditorBytes(const QLineEdit* e) {
    return Windows1252::fromQString(e->text());
}

} // namespace

TDBGridEhWidget::TDBGridEhWidget(QWidget* parent)
    : QAbstractScrollArea(parent), grid_(std::make_unique<TDBGridEh>()) {
    // Strong focus lets both Tab and a click focus the grid; mouse tracking delivers moves with no
    // button held, which the sizing cursor in mouseMoveEvent needs.
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    // PaintTo fills the whole clip before drawing, so Qt need not clear the viewport first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    UseGridErrorBox();
    // The editor is a child of the viewport, so CellRect's viewport coordinates serve directly as
    // its geometry. It stays hidden until SyncEditor shows it, and the event filter routes its
    // keys and focus changes through eventFilter.
    editor_ = new QLineEdit(viewport());
    editor_->setFrame(false);
    editor_->hide();
    editor_->installEventFilter(this);
    // textEdited comes only from user typing, not from setText; syncing_ also blocks it while
    // SyncEditor is adjusting the editor. Each edit sends the whole text to the grid as bytes.
    connect(editor_, &QLineEdit::textEdited, this, [this](const QString&) {
        if (syncing_) return;
        griderrors::Guarded([&] { grid_->SetEditorText(EditorBytes(editor_)); });
    });

    // Whatever makes the grid repaint may also change the record count or top record, so the
    // scroll bars are re-derived too.
    grid_->OnInvalidate = [this] {
        viewport()->update();
        SyncScrollBars();
    };
    grid_->OnLayoutChanged = [this] { SyncScrollBars(); };
    grid_->OnEditorStateChanged = [this] { SyncEditor(); };

    // The vertical value is a record index. Example: TopRecord 10 and the bar dragged to 15 gives
    // moveBy(5). syncing_ keeps SyncScrollBars' own setValue from moving the record set.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
        if (syncing_ || !grid_->DataLinkActive()) return;
        // The scroll bar moves the current record with the window, keeping its line.
        const int delta = v - grid_->TopRecord();
        if (delta != 0) griderrors::Guarded([&] { grid_->DataSet()->moveBy(delta); });
    });
    // The horizontal value is the index of the leftmost scrolled column, not a pixel offset.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
        if (!syncing_) grid_->SetLeftCol(v);
    });
}

TDBGridEhWidget::~TDBGridEhWidget() {
    // grid_ is destroyed only after this body, so the callbacks are cleared first and nothing the
    // grid does on its way out can reach this half-destroyed widget.
    grid_->OnInvalidate = nullptr;
    grid_->OnLayoutChanged = nullptr;
    grid_->OnEditorStateChanged = nullptr;
}

TDBGridEhWidget* TDBGridEhWidget::FromFocusWidget(QWidget* focused) {
    // Walks up from the focused control to the first enclosing grid widget. The cell editor lives
    // under the viewport, so focus inside the editor still finds its grid. The walk stops at the
    // control's top-level window, and a null control gives null.
    for (QWidget* w = focused; w; w = w->parentWidget()) {
        if (auto* grid = qobject_cast<TDBGridEhWidget*>(w)) return grid;
        if (w->isWindow()) break;
    }
    return nullptr;
}

void TDBGridEhWidget::SyncScrollBars() {
    // Guards against re-entry: setValue emits valueChanged, and a callback raised meanwhile must
    // not start a second sync.
    if (syncing_) return;
    syncing_ = true;
    const int rows = std::max(1, grid_->VisibleDataRowCount());
    const int total = grid_->DataLinkActive() ? grid_->DataSet()->recordCount() : 0;
    // Example: 100 records with 20 visible rows give range 0..80 and page step 20. At least one
    // row is assumed, so an empty grid cannot produce a zero page step.
    verticalScrollBar()->setRange(0, std::max(0, total - rows));
    verticalScrollBar()->setPageStep(rows);
    verticalScrollBar()->setValue(grid_->TopRecord());
    const int cols = static_cast<int>(grid_->DisplayedColumns().size());
    int widthAll = grid_->IndicatorWidth();
    // Total width counts the indicator plus each column and its one-pixel line; columns become
    // scrollable only when this exceeds the viewport. Example: 5 columns too wide to fit give
    // range 0..4 with single-column steps.
    for (TDBGridColumnEh* c : grid_->DisplayedColumns())
        widthAll += c->Width() + 1;
    horizontalScrollBar()->setRange(0, widthAll > viewport()->width() ? std::max(0, cols - 1) : 0);
    horizontalScrollBar()->setPageStep(1);
    horizontalScrollBar()->setValue(grid_->LeftCol());
    syncing_ = false;
}

void TDBGridEhWidget::SyncEditor() {
    // Leaving edit mode hides the editor; if it held the focus, the grid widget takes it back so
    // keys keep reaching the grid.
    if (!grid_->EditorMode()) {
        if (editor_->isVisible()) {
            const bool hadFocus = editor_->hasFocus();
            editor_->hide();
            if (hadFocus) setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    TDBGridColumnEh* col = grid_->CurrentColumn();
    const int row = grid_->CurrentRow();
    if (!col || row < 0) {
        editor_->hide();
        return;
    }
    // Marks the updates below as the widget's own so the editor signals do not echo them back into
    // the grid.
    syncing_ = true;
    const QRect r = grid_->CellRect(grid_->Col(), row);
    editor_->setGeometry(r);
    editor_->setFont(col->Font());
    editor_->setAlignment(ToQtAlign(col->Alignment()) | Qt::AlignVCenter);
    // A text field holds at most Size characters; the editor takes no more than it can store.
    const TField* field = col->ResolveField();
    const bool sized =
        field && field->Size > 0 &&
        (field->DataType == TFieldType::ftString || field->DataType == TFieldType::ftFixedChar);
    // String and fixed-char fields limit input to their Size (a Size 10 field takes 10
    // characters); every other case uses QLineEdit's default limit of 32767.
    editor_->setMaxLength(sized ? field->Size : 32767);
    const QString text = toQString(grid_->EditorText());
    // A freshly opened editor offers its whole text for replacing; one opened by a typed
    // character goes on after it.
    const bool wasVisible = editor_->isVisible();
    // The text is rewritten only when it differs or the editor is just opening, so the caret and
    // selection survive while the user types. EditorModified decides between caret at end and
    // select all.
    if (editor_->text() != text || !wasVisible) {
        editor_->setText(text);
        if (grid_->EditorModified())
            editor_->end(false);
        else
            editor_->selectAll();
    }
    syncing_ = false;
    if (!wasVisible) editor_->show();
    // The editor takes focus only when the grid or the editor already has it, so syncing a grid in
    // the background never steals focus from another control.
    if (hasFocus() || editor_->hasFocus() || grid_->Focused())
        editor_->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------- painting

void TDBGridEhWidget::paintEvent(QPaintEvent* e) {
    // The grid's layout is set to the current viewport size before painting, so row and column
    // positions match what is on screen.
    grid_->SetClientSize(viewport()->width(), viewport()->height());
    QPainter p(viewport());
    PaintTo(p, e->rect());
}

// Paints in layers: background, title row, data rows, then grid lines over the cells, then drag
// feedback on top; the lines come after the cells so cell backgrounds cannot cover them.
void TDBGridEhWidget::PaintTo(QPainter& p, const QRect& clip) {
    TDBGridEh& g = *grid_;
    const int w = g.ClientWidth();
    const int h = g.ClientHeight();
    p.fillRect(clip, g.Color());
    const auto& cols = g.DisplayedColumns();
    const int ncols = static_cast<int>(cols.size());
    const bool colLines = g.Options().contains(dgColLines);
    const bool rowLines = g.Options().contains(dgRowLines);
    const QColor lineColor = TDBGridEh::clBtnFace().darker(115);
    const QColor fixedLineColor = TDBGridEh::clBtnShadow();
    const int titleH = g.TitleRowHeight();
    // Width of the fixed indicator area including its separator line when column lines are on.
    // Example: IndicatorWidth 11 with column lines gives 12; no indicator gives 0.
    const int fixedLeft = g.IndicatorWidth() ? g.IndicatorWidth() + (colLines ? 1 : 0) : 0;

    // Title row.
    if (titleH > 0) {
        if (g.IndicatorWidth() > 0) {
            // The corner stops one pixel short of the title's bottom so the row line under the
            // titles stays visible.
            const QRect corner(0, 0, g.IndicatorWidth(), titleH - (rowLines ? 1 : 0));
            p.fillRect(corner, g.FixedColor());
            if (g.OptionsEh().contains(dghFixed3D)) Draw3DFrame(p, corner, true);
        }
        // Columns are painted from the leftmost scrolled one until one starts at or beyond the
        // right edge.
        for (int c = g.LeftCol(); c < ncols; ++c) {
            if (g.ColumnX(c) >= w) break;
            PaintTitle(p, c);
        }
        p.setPen(fixedLineColor);
        if (rowLines) p.drawLine(0, titleH - 1, w, titleH - 1);
    }

    // Data rows, read by position without moving the record set.
    const int rowH = g.DataRowHeight();
    // Rounds up so a partly visible last row is painted. Example: h 205, title 20, row 18: (185 +
    // 17) / 18 = 11 rows, the 11th only partly shown.
    const int lastRow = (h - titleH + rowH - 1) / std::max(1, rowH);
    int paintedRows = 0;
    if (g.DataLinkActive()) {
        TClientDataSet* ds = g.DataSet();
        // The reading scope opens on the first row that needs painting and is then moved from row
        // to row; rows outside the clip never open or move it.
        std::optional<TClientDataSet::ReadingScope> scope;
        for (int row = 0; row < lastRow; ++row) {
            const int pos = g.RecordAtRow(row);
            // A negative position means no record for this row and for every row after it.
            if (pos < 0) break;
            const int y = titleH + row * rowH;
            // Rows starting below the clip end the loop; rows wholly above it are still counted in
            // paintedRows, so lines and dataBottom cover them, but are not drawn.
            if (y >= clip.bottom() + 1) break;
            ++paintedRows;
            if (y + rowH <= clip.top()) continue;
            if (scope)
                scope->moveTo(pos);
            else
                scope.emplace(*ds, pos);
            PaintIndicator(p, row);
            for (int c = g.LeftCol(); c < ncols; ++c) {
                if (g.ColumnX(c) >= w) break;
                PaintCell(p, c, row);
            }
        }
    }
    // Bottom of the data area actually reached, counting only rows down to the clip's bottom;
    // lines and the move marker stop here.
    const int dataBottom = titleH + paintedRows * rowH;

    // Lines between columns and rows.
    if (colLines) {
        // With dghExtendVertLines the column lines run to the bottom of the viewport even below
        // the last record.
        const int extendTo = g.OptionsEh().contains(dghExtendVertLines) ? h : dataBottom;
        for (int c = g.LeftCol(); c < ncols; ++c) {
            // Each column line sits in the pixel just right of the column: the title part in the
            // shadow colour, the data part in the lighter line colour.
            const int x = g.ColumnX(c) + cols[static_cast<std::size_t>(c)]->Width();
            if (x >= w) break;
            p.setPen(fixedLineColor);
            if (titleH > 0) p.drawLine(x, 0, x, titleH - 1);
            p.setPen(lineColor);
            if (extendTo > titleH) p.drawLine(x, titleH, x, extendTo - 1);
        }
        if (fixedLeft > 0) {
            p.setPen(fixedLineColor);
            // Separator between the indicator column and the data, drawn down to whichever is
            // lower, the titles or the data.
            p.drawLine(fixedLeft - 1, 0, fixedLeft - 1, std::max(titleH, dataBottom) - 1);
        }
    }
    if (rowLines) {
        // Row lines end at the right edge of the last displayed column, capped at the viewport
        // width.
        int right = g.ColumnX(ncols > 0 ? ncols - 1 : 0) +
                    (ncols > 0 ? cols[static_cast<std::size_t>(ncols - 1)]->Width() : 0);
        right = std::min(right, w);
        for (int row = 0; row < paintedRows; ++row) {
            // The line takes each row's last pixel. Example: title 20, row height 18: row 0's line
            // is at y 37.
            const int y = titleH + (row + 1) * rowH - 1;
            p.setPen(fixedLineColor);
            if (fixedLeft > 0) p.drawLine(0, y, fixedLeft - 1, y);
            p.setPen(lineColor);
            p.drawLine(fixedLeft, y, right, y);
        }
    }

    // Drag feedback.
    if (const int x = g.SizingLineX(); x >= 0) {
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.drawLine(x, 0, x, h);
    }
    if (const int x = g.MoveTargetX(); x >= 0) {
        p.fillRect(QRect(x - 1, 0, 3, std::max(titleH, dataBottom)), Qt::black);
    }
}

void TDBGridEhWidget::PaintTitle(QPainter& p, int c) {
    TDBGridEh& g = *grid_;
    TDBGridColumnEh* col = g.DisplayedColumns()[static_cast<std::size_t>(c)];
    const QRect r = g.TitleRect(c);
    // A column scrolled out or of zero width has nothing to draw.
    if (r.width() <= 0) return;
    p.save();
    // Clipped to the title so a long caption or the sort marker cannot spill into the next column.
    p.setClipRect(r);
    p.fillRect(r, col->Title().Color());
    const bool pressed = g.TitlePressed(c);
    if (g.OptionsEh().contains(dghFixed3D) || pressed) Draw3DFrame(p, r, !pressed);
    QRect textRect = r.adjusted(kPad, kPad, -kPad, -1);
    // A pressed title is drawn sunken with its text moved down and right by one pixel.
    if (pressed) textRect.translate(1, 1);

    // Sort marker strip at the right end: triangle, plus the sort position with 2+ columns.
    const TSortMarkerEh marker = col->Title().SortMarker();
    if (marker != smNoneEh) {
        // Numbers appear only when two or more columns take part in sorting and this one has a
        // positive sort index.
        const bool numbered = g.SortOrderColumns.size() >= 2 && col->Title().SortIndex() > 0;
        QFont small = col->Title().Font();
        // The number's font is 3 px smaller than the title font, assuming 11 px when that font has
        // no pixel size, and never below 6 px.
        small.setPixelSize(std::max(6, (small.pixelSize() > 0 ? small.pixelSize() : 11) - 3));
        const QString num = numbered ? QString::number(col->Title().SortIndex()) : QString();
        const int numW = numbered ? QFontMetrics(small).horizontalAdvance(num) + 1 : 0;
        // Example: a sort number 6 px wide gives numW 7 and a strip of 23. A title narrower than
        // strip + 4 loses the triangle, and also the number when even numW does not fit.
        const int strip = 16 + numW;
        bool drawTriangle = true, drawNumber = numbered;
        if (r.width() - 4 < strip) {
            drawTriangle = false;
            if (!numbered || r.width() - 4 < numW) drawNumber = false;
        }
        int right = r.right() - kPad;
        if (drawNumber) {
            p.setFont(small);
            p.setPen(Qt::black);
            p.drawText(QRect(right - numW + 1, r.top(), numW, r.height()),
                       Qt::AlignVCenter | Qt::AlignLeft, num);
            right -= numW;
        }
        if (drawTriangle) {
            // The triangle is centred 7 px left of the strip's right end; smDownEh points it down,
            // other markers up.
            const int cx = right - 7;
            const int cy = r.center().y();
            QPolygon tri;
            if (marker == smDownEh)
                tri << QPoint(cx - 4, cy - 2) << QPoint(cx + 4, cy - 2) << QPoint(cx, cy + 2);
            else
                tri << QPoint(cx - 4, cy + 2) << QPoint(cx + 4, cy + 2) << QPoint(cx, cy - 2);
            p.setPen(TDBGridEh::clBtnShadow());
            p.setBrush(TDBGridEh::clBtnShadow());
            p.drawPolygon(tri);
            p.setBrush(Qt::NoBrush);
        }
        // The caption's rectangle gives up the strip (or only the number's width) so the text does
        // not run under the marker.
        if (drawTriangle || drawNumber)
            textRect.setRight(textRect.right() - (drawTriangle ? strip : numW));
    }

    const QFont font = col->Title().Font();
    p.setFont(font);
    p.setPen(TDBGridEh::clWindowText());
    QString caption = toQString(col->Title().Caption());
    QFontMetrics fm(font);
    if (col->Title().EndEllipsis() && fm.horizontalAdvance(caption) > textRect.width())
        caption = ElideWithDots(fm, caption, std::max(0, textRect.width()));
    // Titles are always one top-aligned line; only the horizontal alignment is taken from the
    // title.
    p.drawText(textRect, ToQtAlign(col->Title().Alignment()) | Qt::AlignTop | Qt::TextSingleLine,
               caption);
    p.restore();
}

void TDBGridEhWidget::PaintIndicator(QPainter& p, int row) {
    TDBGridEh& g = *grid_;
    if (g.IndicatorWidth() <= 0) return;
    const int rowH = g.DataRowHeight();
    const int lines = g.Options().contains(dgRowLines) ? 1 : 0;
    // The indicator cell stops one pixel short of its row's height when row lines are on, leaving
    // that pixel to the line.
    const QRect r(0, g.TitleRowHeight() + row * rowH, g.IndicatorWidth(), rowH - lines);
    p.fillRect(r, g.FixedColor());
    if (g.OptionsEh().contains(dghFixed3D)) Draw3DFrame(p, r, true);
    // The mark is drawn only on the current row and only when the row indicator option is set.
    if (row == g.CurrentRow() && g.IndicatorOptions().contains(gioShowRowIndicatorEh))
        DrawIndicatorMark(p, r, g.IndicatorMark());
}

void TDBGridEhWidget::PaintCell(QPainter& p, int c, int row) {
    TDBGridEh& g = *grid_;
    TDBGridColumnEh* col = g.DisplayedColumns()[static_cast<std::size_t>(c)];
    // The data row is already positioned by PaintTo's reading scope, so the column's display text
    // and check state read from the right record.
    const QRect r = g.CellRect(c, row);
    if (r.width() <= 0) return;
    QFont font = col->Font();
    QColor background = col->Color();
    QColor textColor = TDBGridEh::clWindowText();
    const TColumnKindEh kind = col->ColumnKind();
    TColCellParamsEh params;
    params.Row = row;
    params.Col = c;
    // Hooks run grid-level first, then column-level. The font is passed by pointer so either hook
    // can change it in place; the background is copied back into params after the grid hook so the
    // column hook sees the grid's choice.
    const bool hooks = g.OnGetCellParams || col->OnGetCellParams;
    std::string text = kind == TColumnKindEh::CheckboxKind ? std::string() : col->CellDisplayText();
    if (hooks) {
        params.Font = &font;
        params.Background = background;
        params.Alignment = col->Alignment();
        params.Text = text;
        params.CheckState =
            kind == TColumnKindEh::CheckboxKind ? col->CellCheckState() : cbUnchecked;
        if (g.OnGetCellParams) g.OnGetCellParams(g, *col, font, background, params);
        params.Background = background;
        if (col->OnGetCellParams) col->OnGetCellParams(*col, false, params);
        background = params.Background;
        text = params.Text;
    }
    // Selection and focus highlighting override any background or text colour the hooks chose.
    switch (g.CellHighlight(c, row)) {
    case TCellHighlightEh::Focused:
        background = TDBGridEh::clHighlight();
        textColor = TDBGridEh::clHighlightText();
        break;
    case TCellHighlightEh::Unfocused:
        background = TDBGridEh::clBtnFace();
        break;
    case TCellHighlightEh::UnfocusedCurrent:
        background = TDBGridEh::clBtnShadow();
        textColor = TDBGridEh::clHighlightText();
        break;
    case TCellHighlightEh::Plain:
        break;
    }
    p.fillRect(r, background);
    if (kind == TColumnKindEh::CheckboxKind) {
        // Checkbox cells draw only the box, with the hooks' state when hooks ran.
        DrawCheckBox(p, r, hooks ? params.CheckState : col->CellCheckState(), !col->ReadOnly());
        return;
    }
    // Empty text leaves just the background.
    if (text.empty()) return;
    p.setFont(font);
    const QRect textRect = r.adjusted(kPad, kPad, -kPad, 0);
    QString qtext = toQString(text);
    const Qt::Alignment align = ToQtAlign(hooks ? params.Alignment : col->Alignment());
    const QFontMetrics fm(font);
    const bool current = row == g.CurrentRow() && c == g.Col();
    // The quick-search highlight shows only on the current cell, with search text typed, and while
    // the grid is focused or dgAlwaysShowSelection is set.
    if (g.QuickSearch && current && !g.QuickSearchText.empty() &&
        (g.Focused() || g.Options().contains(dgAlwaysShowSelection))) {
        // The search text stands on yellow over the characters it matched.
        p.save();
        p.setClipRect(r);
        const QString typed = toQString(g.QuickSearchText);
        const int fullW = fm.horizontalAdvance(qtext);
        int x0 = textRect.left();
        if (align & Qt::AlignRight)
            x0 = textRect.right() - fullW + 1;
        else if (align & Qt::AlignHCenter)
            x0 = textRect.left() + (textRect.width() - fullW) / 2;
        // The yellow covers as many leading display characters as the search text has, measured in
        // the cell's font; the matched part is then drawn again in black over the full text.
        const int typedW = fm.horizontalAdvance(qtext.left(typed.size()));
        p.fillRect(QRect(x0, textRect.top(), typedW, fm.height()), QColor(255, 255, 0));
        p.setPen(textColor);
        p.drawText(QPoint(x0, textRect.top() + fm.ascent()), qtext);
        p.setPen(Qt::black);
        p.drawText(QPoint(x0, textRect.top() + fm.ascent()), qtext.left(typed.size()));
        p.restore();
        return;
    }
    p.setPen(textColor);
    // Word-wrapped cells let Qt lay out the text within the cell, with the column's vertical
    // layout applied.
    if (col->WordWrap) {
        p.save();
        p.setClipRect(r);
        p.drawText(textRect, align | ToQtLayout(col->Layout) | Qt::TextWordWrap, qtext);
        p.restore();
        return;
    }
    // One line: placed by hand, which is much cheaper than laying out into a rectangle.
    int textW = fm.horizontalAdvance(qtext);
    // Only overflowing text needs a clip; fitting text skips the save, clip and restore.
    const bool cut = textW > textRect.width();
    if (cut && col->EndEllipsis()) {
        qtext = ElideWithDots(fm, qtext, std::max(0, textRect.width()));
        textW = fm.horizontalAdvance(qtext);
    }
    int x = textRect.left();
    // Example: text area from x 2 to 97 and text 40 px wide: right alignment gives x = 98 - 40 =
    // 58.
    if (align & Qt::AlignRight)
        x = textRect.right() + 1 - textW;
    else if (align & Qt::AlignHCenter)
        x = textRect.left() + (textRect.width() - textW) / 2;
    int y = textRect.top();
    // Centre and bottom layouts are measured against the whole cell; top layout keeps the kPad
    // inset.
    if (col->Layout == tlCenter)
        y = r.top() + (r.height() - fm.height()) / 2;
    else if (col->Layout == tlBottom)
        y = r.bottom() + 1 - fm.height();
    if (cut) {
        p.save();
        p.setClipRect(r);
        p.drawText(QPoint(x, y + fm.ascent()), qtext);
        p.restore();
    } else {
        p.drawText(QPoint(x, y + fm.ascent()), qtext);
    }
}

// ---------------------------------------------------------------- events

void TDBGridEhWidget::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    // A new size changes how many rows fit, so the scroll ranges and the editor geometry are
    // redone after it.
    grid_->SetClientSize(viewport()->width(), viewport()->height());
    SyncScrollBars();
    SyncEditor();
}

void TDBGridEhWidget::keyPressEvent(QKeyEvent* e) {
    bool handled = false;
    // The grid gets the key first; when it handles it, the editor may have opened, closed or
    // moved, hence SyncEditor.
    griderrors::Guarded([&] { handled = grid_->KeyDown(e->key(), e->modifiers()); });
    if (handled) {
        e->accept();
        SyncEditor();
        return;
    }
    const QString text = e->text();
    const bool commandKey = e->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    // Printable text without Ctrl or Alt is converted to bytes and each byte is fed to KeyPress;
    // other unhandled keys go to the scroll area.
    if (!text.isEmpty() && !commandKey && text.at(0).isPrint()) {
        griderrors::Guarded([&] {
            for (char ch : Windows1252::fromQString(text))
                grid_->KeyPress(ch, e->modifiers());
        });
        e->accept();
        SyncEditor();
        return;
    }
    QAbstractScrollArea::keyPressEvent(e);
}

void TDBGridEhWidget::keyReleaseEvent(QKeyEvent* e) {
    griderrors::Guarded([&] { grid_->KeyUp(e->key(), e->modifiers()); });
    QAbstractScrollArea::keyReleaseEvent(e);
}

bool TDBGridEhWidget::focusNextPrevChild(bool next) {
    // With dgTabs the grid keeps Tab for moving between cells.
    if (grid_->Options().contains(dgTabs) && grid_->DataLinkActive()) return false;
    return QAbstractScrollArea::focusNextPrevChild(next);
}

void TDBGridEhWidget::mousePressEvent(QMouseEvent* e) {
    // Any drag whose button was released unseen ends before the new press starts.
    EndDragWithoutButton(e->buttons());
    // A click does not take focus away from an open cell editor.
    if (!hasFocus() && !editor_->hasFocus()) setFocus(Qt::MouseFocusReason);
    griderrors::Guarded(
        [&] { grid_->MouseDown(e->button(), e->modifiers(), e->position().toPoint(), false); });
    SyncEditor();
    // While the grid holds a drag, the viewport grabs the mouse so moves and the release outside
    // it still arrive.
    if (grid_->MouseCaptured()) viewport()->grabMouse();
}

void TDBGridEhWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    griderrors::Guarded(
        [&] { grid_->MouseDown(e->button(), e->modifiers(), e->position().toPoint(), true); });
}

void TDBGridEhWidget::mouseMoveEvent(QMouseEvent* e) {
    EndDragWithoutButton(e->buttons());
    const QPoint pos = e->position().toPoint();
    griderrors::Guarded([&] { grid_->MouseMove(e->buttons(), e->modifiers(), pos); });
    // The split cursor shows over a spot where the grid would start resizing a column.
    viewport()->setCursor(grid_->SizingCursorAt(pos) ? Qt::SplitHCursor : Qt::ArrowCursor);
}

void TDBGridEhWidget::mouseReleaseEvent(QMouseEvent* e) {
    const bool wasCaptured = grid_->MouseCaptured();
    griderrors::Guarded(
        [&] { grid_->MouseUp(e->button(), e->modifiers(), e->position().toPoint()); });
    // The grab is released only by the release that ended the grid's capture.
    if (wasCaptured && !grid_->MouseCaptured()) viewport()->releaseMouse();
    SyncEditor();
}

void TDBGridEhWidget::wheelEvent(QWheelEvent* e) {
    // One notch is 120 units; the remainder keeps partial deltas across events. Example: two
    // events of 60 give 0 steps, then 1. Integer division truncates toward zero, so -180 gives -1
    // step with -60 left over.
    wheelRemainder_ += e->angleDelta().y();
    const int steps = wheelRemainder_ / 120;
    wheelRemainder_ -= steps * 120;
    if (steps != 0) griderrors::Guarded([&] { grid_->MouseWheel(steps); });
    e->accept();
}

void TDBGridEhWidget::focusInEvent(QFocusEvent* e) {
    QAbstractScrollArea::focusInEvent(e);
    grid_->SetFocused(true);
    // When editing, focus passes straight on to the open editor.
    if (grid_->EditorMode() && editor_->isVisible()) editor_->setFocus(Qt::OtherFocusReason);
}

void TDBGridEhWidget::focusOutEvent(QFocusEvent* e) {
    QAbstractScrollArea::focusOutEvent(e);
    QWidget* now = QApplication::focusWidget();
    // Focus moving into the grid's own editor is not leaving the grid.
    if (now == editor_) return;
    // A popup menu or another window taking the activation is not leaving the grid: the
    // editor and an untouched new record stay.
    if (e->reason() == Qt::PopupFocusReason || e->reason() == Qt::ActiveWindowFocusReason)
        griderrors::Guarded([&] { grid_->FocusLost(); });
    else
        griderrors::Guarded([&] { grid_->Exit(); });
    // Any drag the grid dropped must also drop the viewport's grab, and leaving may have ended
    // edit mode, so the editor is synced.
    ReleaseLostCapture();
    SyncEditor();
}

void TDBGridEhWidget::EndDragWithoutButton(Qt::MouseButtons held) {
    // The button holding the drag is up, yet its release never reached the grid.
    if (grid_->MouseCaptured() && !(held & grid_->DragButton())) grid_->CancelMouseDrag();
    ReleaseLostCapture();
}

void TDBGridEhWidget::ReleaseLostCapture() {
    // A popup that opened during a drag took the release; the grid has ended the drag, so the
    // viewport must not keep the mouse either.
    if (!grid_->MouseCaptured() && QWidget::mouseGrabber() == viewport())
        viewport()->releaseMouse();
}

// Left empty so the scroll area does not shift viewport pixels; the scroll bar handlers move the
// grid instead.
void TDBGridEhWidget::scrollContentsBy(int, int) {
    // Scrolling is by records and columns; the grid repaints itself.
}

bool TDBGridEhWidget::viewportEvent(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* he = static_cast<QHelpEvent*>(e);
        // The hint depends on the cell under the mouse and the keys held. Passing the hint's
        // rectangle makes Qt hide the tooltip once the mouse leaves it.
        const auto hint = grid_->CellHintAt(he->pos(), QGuiApplication::queryKeyboardModifiers());
        if (hint) {
            QToolTip::setFont(hint->font);
            QToolTip::showText(viewport()->mapToGlobal(hint->rect.topLeft()), toQString(hint->text),
                               viewport(), hint->rect);
        } else {
            QToolTip::hideText();
            e->ignore();
        }
        // Tooltip events end here whether or not a hint was shown.
        return true;
    }
    return QAbstractScrollArea::viewportEvent(e);
}

bool TDBGridEhWidget::eventFilter(QObject* watched, QEvent* event) {
    // Only the cell editor's events are filtered here; anything else goes to the base class.
    if (watched != editor_) return QAbstractScrollArea::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        bool forward = false;
        // A selection blocks both edge cases, so in a freshly opened, fully selected editor Left
        // and Right act inside the text rather than leaving the cell.
        const bool atStart = editor_->cursorPosition() == 0 && !editor_->hasSelectedText();
        const bool atEnd =
            editor_->cursorPosition() == editor_->text().size() && !editor_->hasSelectedText();
        // A key the grid took and failed on is spent: it must not reach the grid a second time
        // through the editor's parent.
        bool failed = true;
        griderrors::Guarded([&] {
            // At the text's edge the editor's text is first stored through UpdateData, then the
            // key goes to the grid as a cell move; other keys go to EditorKeyDown, which decides
            // whether the grid takes them.
            if ((ke->key() == Qt::Key_Left && atStart) || (ke->key() == Qt::Key_Right && atEnd)) {
                grid_->UpdateData();
                forward = grid_->KeyDown(ke->key(), ke->modifiers());
            } else {
                forward = grid_->EditorKeyDown(ke->key(), ke->modifiers());
            }
            failed = false;
        });
        // Returning true keeps a taken key from the QLineEdit and from the grid widget.
        forward = forward || failed;
        if (forward) {
            SyncEditor();
            return true;
        }
        return false;
    }
    if (event->type() == QEvent::ShortcutOverride) {
        // Tab, Enter and Esc belong to the grid, not to window shortcuts or the dialog default.
        auto* ke = static_cast<QKeyEvent*>(event);
        // Only Tab and Backtab are accepted here; an accepted ShortcutOverride makes Qt deliver
        // them as key presses to the editor, where this filter sees them.
        if (ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab) {
            event->accept();
            return true;
        }
    }
    if (event->type() == QEvent::FocusOut) {
        auto* fe = static_cast<QFocusEvent*>(event);
        QWidget* now = QApplication::focusWidget();
        const bool staying =
            fe->reason() == Qt::PopupFocusReason || fe->reason() == Qt::ActiveWindowFocusReason;
        // Focus leaving the editor for anything but the grid widget: a popup or window activation
        // only reports lost focus, anything else ends editing and hides the editor. Focus going
        // back to the grid widget does neither.
        if (now != this && staying) {
            griderrors::Guarded([&] { grid_->FocusLost(); });
            ReleaseLostCapture();
        } else if (now != this && grid_->EditorMode()) {
            griderrors::Guarded([&] { grid_->Exit(); });
            SyncEditor();
        }
    }
    // Focus arriving straight in the editor never passes through the widget's focusInEvent, so the
    // grid is told here.
    if (event->type() == QEvent::FocusIn) grid_->SetFocused(true);
    return QAbstractScrollArea::eventFilter(watched, event);
}
