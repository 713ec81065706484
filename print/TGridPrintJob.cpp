/*
 * Prints a data grid on the pages of a virtual printer. Run computes the page metrics, picks the
 * rows and per-column looks, sizes the columns (optionally shrinking the whole drawing), splits
 * the columns into column pages, and measures the header, footer and title heights. A counting
 * pass, run only when a header or footer needs the page total, repeats the whole print with
 * counting_ set, so nothing is drawn and NewPage only counts. Rows are walked by a RowCursor
 * through the data rows, then the footer rows, then the end. Each band of rows that fits the rest
 * of a page is printed once per column page, while footer sums build up as data rows are banded.
 */
#include "TGridPrintJob.h"

#include "PageColontitlePrinter.h"
#include "PrintRichText.h"
#include "RichTextBox.h"
#include "TPrintDBGridEh.h"
#include "TVirtualPrinter.h"

#include "GridText.h"
#include "TClientDataSet.h"
#include "TDBGridEh.h"

#include <QCursor>
#include <QDateTime>
#include <QGuiApplication>
#include <QPainter>
#include <cmath>

namespace {

// The screen the grid's widths and fonts are measured on.
constexpr int ScreenPixelsPerInch = 96;

int RoundHalfEven(double v) {
    return static_cast<int>(std::nearbyint(v));
}

// Returns -1 for a zero divisor. The product is taken in 64 bits. Example: MulDiv(13, 72, 96) is
// 936 / 96, which is 9 remainder 72, and since 2 * 72 >= 96 the result rounds up to 10.
int MulDiv(long long a, long long b, long long c) {
    if (c == 0) return -1;
    const long long p = a * b;
    const long long q = p / c, r = p % c;
    // Round to the nearest, halves away from zero.
    if (2 * std::llabs(r) >= std::llabs(c))
        return static_cast<int>(q + ((p < 0) != (c < 0) ? -1 : 1));
    return static_cast<int>(q);
}

// The hourglass while a long measuring step runs, back to the former shape on any exit.
class WaitCursor {
  public:
    // The cursor is set only when the application is a QGuiApplication, and the destructor
    // restores it only in that case.
    WaitCursor() : on_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        if (on_) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~WaitCursor() {
        if (on_) QGuiApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

  private:
    bool on_;
};

// Plain white stands for the paper, and fills in that colour are skipped.
const QColor White(255, 255, 255);

// A footer value in fixed point with four decimals; false when the value is not a number.
bool ToFixed4(const TValue& v, std::int64_t& out) {
    // Integers are scaled by 10000. Decimals are rescaled to four places by multiplying or by
    // truncating integer division: units 12345 at scale 3 give 123450, and units 123456 at scale 6
    // give 1234.
    if (v.isInteger()) {
        out = static_cast<std::int64_t>(v.asInteger()) * 10000;
        return true;
    }
    if (!v.isDecimal()) return false;
    const TDecimal d = v.asDecimal();
    std::int64_t units = d.units;
    int scale = d.scale;
    while (scale < 4)
        units *= 10, ++scale;
    while (scale > 4)
        units /= 10, --scale;
    out = units;
    return true;
}

// Prints four decimals, then chops trailing zeros and then a bare point: 12.5000 becomes "12.5"
// and 3.0000 becomes "3", while "100" has no point and keeps its zeros.
QString FixedText(std::int64_t fixed4) {
    QString s = QString::number(static_cast<double>(fixed4) / 10000.0, 'f', 4);
    while (s.contains(QLatin1Char('.')) &&
           (s.endsWith(QLatin1Char('0')) || s.endsWith(QLatin1Char('.'))))
        s.chop(1);
    return s;
}

// Holds the figures of the last job, which the destructor writes.
TGridPrintJob::Figures& LastFiguresStore() {
    static TGridPrintJob::Figures f;
    return f;
}

} // namespace

const TGridPrintJob::Figures& TGridPrintJob::LastFigures() {
    return LastFiguresStore();
}

TGridPrintJob::TGridPrintJob(TPrintDBGridEh& component, TDBGridEh& grid, TVirtualPrinter& printer)
    : component_(component), grid_(grid), printer_(printer), ds_(grid.DataSet()) {
    // The page total is 1 until CountPages replaces these values with the counted total.
    macros_ = TPrintMacroValues::At(QDateTime::currentDateTime(), 1);
    ChoosePrintColumns();
}

TGridPrintJob::~TGridPrintJob() {
    LastFiguresStore() = fig_;
}

// ---------------------------------------------------------------- columns and rows

void TGridPrintJob::ChoosePrintColumns() {
    // A rectangle takes the visible columns from its left to its right column, a column selection
    // takes its columns, and anything else takes the displayed columns.
    kind_ = grid_.Selection().SelectionType();
    switch (kind_) {
    case gstRectangle: {
        TDBGridEhSelectionRect& rect = grid_.Selection().Rect();
        // The loop stops at the first index out of range, so a negative LeftCol yields no columns.
        for (int i = rect.LeftCol(); i >= 0 && i <= rect.RightCol() && i < grid_.Columns().Count();
             ++i)
            if (grid_.Columns()[i].Visible()) columns_.push_back(&grid_.Columns()[i]);
        break;
    }
    case gstColumns:
        columns_ = grid_.Selection().Columns().Columns();
        break;
    default:
        columns_ = grid_.DisplayedColumns();
        break;
    }
}

void TGridPrintJob::ChoosePrintRows() {
    positions_.clear();
    explicitRows_ = false;
    rangeFirst_ = 0;
    rangeLast_ = -1;
    // Bookmarks that no longer resolve (position < 0) are skipped, so the row count may be below
    // the number of selected rows.
    if (kind_ == gstRecordBookmarks) {
        explicitRows_ = true;
        for (const std::string& bm : grid_.SelectedRows().Items()) {
            const int p = ds_->positionOfBookmark(bm);
            if (p >= 0) positions_.push_back(p);
        }
        dataRowCount_ = positions_.size();
    } else if (kind_ == gstRectangle) {
        TDBGridEhSelectionRect& rect = grid_.Selection().Rect();
        rangeFirst_ = ds_->positionOfBookmark(rect.TopRow());
        rangeLast_ = ds_->positionOfBookmark(rect.BottomRow());
        // An unresolved or reversed rectangle becomes the empty range 0..-1, which gives a count
        // of 0.
        if (rangeFirst_ < 0 || rangeLast_ < rangeFirst_) rangeFirst_ = 0, rangeLast_ = -1;
        dataRowCount_ = static_cast<std::size_t>(rangeLast_ - rangeFirst_ + 1);
    } else {
        rangeFirst_ = 0;
        rangeLast_ = ds_->recordCount() - 1;
        // An empty dataset gives rangeLast_ = -1 and so no data rows.
        dataRowCount_ = static_cast<std::size_t>(std::max(0, rangeLast_ + 1));
    }
    footerRowCount_ = std::max(0, grid_.FooterRowCount);
}

TGridPrintJob::RowCursor TGridPrintJob::FirstRow() const {
    RowCursor c;
    // With no data rows the cursor starts on footer row 0, or at the end when there are no footers
    // either.
    if (dataRowCount_ == 0) {
        if (footerRowCount_ > 0)
            c.footer = 0;
        else
            c.end = true;
    }
    return c;
}

// Order is data rows, then footer rows, then end: with 2 data rows and 1 footer the cursor visits
// data 0, data 1, footer 0, end. Advancing at the end does nothing.
void TGridPrintJob::Advance(RowCursor& c) const {
    if (c.end) return;
    if (c.footer >= 0) {
        if (++c.footer >= footerRowCount_) c.end = true;
        return;
    }
    if (++c.data >= dataRowCount_) {
        if (footerRowCount_ > 0)
            c.footer = 0;
        else
            c.end = true;
    }
}

// Footer rows and the end leave the dataset where it is. Positions are zero-based and setRecNo is
// one-based, hence the + 1.
void TGridPrintJob::MoveTo(const RowCursor& c) {
    if (c.end || c.footer >= 0) return;
    const int position =
        explicitRows_ ? positions_[c.data] : rangeFirst_ + static_cast<int>(c.data);
    if (ds_->currentPosition() != position) ds_->setRecNo(position + 1);
}

// ---------------------------------------------------------------- fonts

QFont TGridPrintJob::PrintFont(const QFont& source) const {
    // Pixel-sized fonts are taken back to points at 96 ppi (16 px gives 12 pt), and point sizes
    // are rounded half to even with a minimum of 1. Then pixels are taken at the page's vertical
    // resolution: 12 pt at 600 dpi gives 100 px.
    QFont f = source;
    // Whole points as the grid's fonts carry them, then pixels at the page's resolution.
    const int points = source.pixelSize() > 0 ? MulDiv(source.pixelSize(), 72, ScreenPixelsPerInch)
                                              : std::max(1, RoundHalfEven(source.pointSizeF()));
    if (!component_.PrintFontName.isEmpty()) f.setFamilies({component_.PrintFontName});
    f.setPixelSize(std::max(1, MulDiv(points, resY_, 72)));
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// Equal fonts share one entry. The returned index is what Font() takes, and a new font is appended
// at the end.
int TGridPrintJob::FontIndex(const QFont& font) {
    for (std::size_t i = 0; i < fonts_.size(); ++i)
        if (fonts_[i]->font() == font) return static_cast<int>(i);
    fonts_.push_back(std::make_unique<TPageFont>(font));
    return static_cast<int>(fonts_.size() - 1);
}

// ---------------------------------------------------------------- metrics

void TGridPrintJob::ComputeMetrics() {
    // Offsets treat the printable area as centred on the sheet, so pageArea, whose edges are
    // measured from the sheet's edges, is shifted into printable-area coordinates. Example: at 600
    // dpi a margin of 1.0 in inch units is 600 px, and with a 50 px offset the left edge is 550.
    const int offsetX = (printer_.SheetWidth() - printer_.PrintableWidth()) / 2;
    const int offsetY = (printer_.SheetHeight() - printer_.PrintableHeight()) / 2;
    // The sheet's own resolution (the store reports 600 x 600 when no printer is installed).
    resX_ = printer_.ResolutionX() > 0 ? printer_.ResolutionX() : 600;
    resY_ = printer_.ResolutionY() > 0 ? printer_.ResolutionY() : 600;
    const TPageParams& page = component_.Page;
    const double u = component_.Units() == TMeasureUnits::MM ? 2.54 : 1.0;
    auto margin = [u](int res, std::int64_t m) {
        return RoundHalfEven(res * TPageParams::ToDouble(m) / u);
    };
    const int left = margin(resX_, page.LeftMargin) - offsetX;
    const int top = margin(resY_, page.TopMargin) - offsetY;
    const int right = printer_.PrintableWidth() + offsetX - margin(resX_, page.RightMargin);
    const int bottom = printer_.PrintableHeight() + offsetY - margin(resY_, page.BottomMargin);
    // QRect's corner constructor is inclusive, hence the -1 on right and bottom.
    fig_.pageArea = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));

    // The ratio is at least 1 either way: 600 dpi gives 6.25, so cellPadX is round(12.5) = 12, and
    // lineWidth for 600 x 600 is 6.
    auto factor = [](double screen, double device) {
        return std::max(screen / device, device / screen);
    };
    fig_.scaleX = factor(ScreenPixelsPerInch, resX_);
    fig_.scaleY = factor(ScreenPixelsPerInch, resY_);
    fig_.cellPadX = RoundHalfEven(2 * fig_.scaleX);
    fig_.cellPadY = RoundHalfEven((grid_.Flat ? 1 : 2) * fig_.scaleY);
    fig_.lineWidth = (resX_ + resY_) / 200;
}

// Clamped to the page width, so one very wide column still fits one column page.
int TGridPrintJob::PrintedWidth(std::size_t column) const {
    return std::min(fig_.colWidths[column], fig_.pageArea.width());
}

void TGridPrintJob::ComputeColumnWidths() {
    fig_.colWidths.clear();
    for (TDBGridColumnEh* c : columns_)
        fig_.colWidths.push_back(RoundHalfEven((c->Width() + 1) * fig_.scaleX));
    const TPrintDBGridEhOptions o = component_.Options;
    if (o.contains(pghOptimalColWidths)) OptimalColumnWidths();
    // Shrinks widths in proportion when their sum exceeds the page width less a line: 400 and 400
    // in 600 become 300 and 300. Rounding overshoot is taken off the last column.
    if (o.contains(pghFitGridToPageWidth) && o.contains(pghFitingByColWidths)) {
        const long long w = fig_.pageArea.width() - fig_.lineWidth;
        long long sum = 0;
        for (int x : fig_.colWidths)
            sum += x;
        if (sum > w && sum > 0) {
            long long newSum = 0;
            for (int& x : fig_.colWidths) {
                x = MulDiv(x, w, sum);
                newSum += x;
            }
            if (newSum > w && !fig_.colWidths.empty())
                fig_.colWidths.back() -= static_cast<int>(newSum - w);
        }
    }
}

// Needs looks_ to be filled. Each width is the widest unwrapped title line or cell line plus
// padding, with a minimum of 10, and widths only grow over the rows. Footer rows are measured too.
void TGridPrintJob::OptimalColumnWidths() {
    WaitCursor wait;
    const int pad = 2 * fig_.cellPadX;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        int w = 10;
        const TPageFont& tf = Font(looks_[i].titleFont);
        const QString caption = gridtext::ToQString(columns_[i]->Title().Caption());
        for (int lineWidth : pagetext::Layout(tf, caption, 1 << 30, false).widths)
            w = std::max(w, lineWidth + pad);
        fig_.colWidths[i] = w;
    }
    // Truncates: 13 * 6.25 = 81.25 gives 81, plus a pad of 24 gives 105.
    const int checkWidth = static_cast<int>(13 * fig_.scaleX) + pad;
    BandRow row;
    for (RowCursor c = FirstRow(); !c.end; Advance(c)) {
        MoveTo(c);
        ReadRow(c, row);
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            int w;
            if (looks_[i].checkbox && c.footer < 0) {
                w = checkWidth;
            } else {
                const TPageFont& f = Font(row.cells[i].font);
                w = pad;
                for (int lineWidth : pagetext::Layout(f, row.cells[i].text, 1 << 30, false).widths)
                    w = std::max(w, lineWidth + pad);
            }
            fig_.colWidths[i] = std::max(fig_.colWidths[i], w);
        }
    }
    // Measuring moves the dataset, so the totals are zeroed and the dataset goes back to the first
    // record before printing.
    footerTotals_.assign(footerTotals_.size(), 0);
    ds_->first();
}

// Maps a logical window mapG_ wide onto a viewport mapW_ wide. Both heights carry the same
// resX_/resY_ factor, so both axes shrink by mapW_/mapG_, for example 4000/5000 = 0.8. This
// applies only when scaling was chosen.
void TGridPrintJob::ApplyMapping() {
    if (!painter_ || mapG_ <= 0) return;
    const int gh = static_cast<int>(static_cast<long long>(mapG_) * resX_ / resY_);
    const int wh = static_cast<int>(static_cast<long long>(mapW_) * resX_ / resY_);
    painter_->setWindow(0, 0, mapG_, gh);
    painter_->setViewport(0, 0, mapW_, wh);
}

// Greedy split: each entry is the last column index of a page. Example: left 0, width 1000,
// lineWidth 6 and widths 400, 400, 400 give x = 406, 806, then 1206 at column 2, so the ends are
// [1, 2]. With no columns the list is [-1] and pages draw no columns.
void TGridPrintJob::ComputeColumnPages() {
    fig_.columnPageEnds.clear();
    const QRect& area = fig_.pageArea;
    const int start = area.left() + fig_.lineWidth;
    int x = start;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const int w = PrintedWidth(i);
        x += w;
        if (x > area.left() + area.width() && i > 0) {
            fig_.columnPageEnds.push_back(static_cast<int>(i) - 1);
            x = start + w;
        }
    }
    fig_.columnPageEnds.push_back(static_cast<int>(columns_.size()) - 1);
}

// Must run after the header and footer have been cut from pageArea. gridTop keeps the top where
// the report title starts, and pageArea then begins below the report title and the column titles.
void TGridPrintJob::ComputeHeights() {
    const TPageFont& gf = Font(gridFont_);
    const int padY = fig_.cellPadY;
    const int halfPad = RoundHalfEven((grid_.Flat ? 0.5 : 1.0) * fig_.scaleY);
    const int oneLine = gf.lineHeight() + gf.leading() + 2 * padY;
    if (grid_.RowHeight > 0 || grid_.RowLines > 0)
        fig_.dataRowHeight = grid_.RowLines * (gf.lineHeight() + gf.leading()) +
                             RoundHalfEven(grid_.RowHeight * fig_.scaleY);
    else
        fig_.dataRowHeight = gf.lineHeight() + 2 * padY;
    rowWrap_ = fig_.dataRowHeight > oneLine || component_.Options.contains(pghRowAutoStretch);

    int tallest = 0, tallestLeading = 0;
    // Without columns the grid's title font still gives the title row a height.
    if (columns_.empty()) {
        const TPageFont& tf = Font(FontIndex(PrintFont(grid_.TitleFont())));
        tallest = tf.lineHeight();
        tallestLeading = tf.leading();
    }
    for (const ColumnLook& look : looks_) {
        const TPageFont& tf = Font(look.titleFont);
        if (tf.lineHeight() > tallest) tallest = tf.lineHeight(), tallestLeading = tf.leading();
    }
    titleWrap_ = grid_.TitleHeight > 0 || grid_.TitleLines > 0;
    if (titleWrap_)
        fig_.titleRowHeight = grid_.TitleLines * tallest + tallestLeading + padY +
                              RoundHalfEven(grid_.TitleHeight * fig_.scaleY) +
                              (grid_.Options().contains(dgRowLines) ? halfPad : 0);
    else
        fig_.titleRowHeight = tallest + 2 * padY;

    fig_.reportTitleHeight = 0;
    if (!component_.Title.isEmpty()) {
        int total = 0;
        for (std::size_t i = 0; i < columns_.size(); ++i)
            total += PrintedWidth(i);
        TPageTextFormat f;
        f.alignment = taCenter;
        f.wordWrap = true;
        f.padX = fig_.cellPadX;
        f.padY = padY;
        fig_.reportTitleHeight =
            pagetext::Measure(Font(reportTitleFont_), component_.Title.join(QStringLiteral("\r\n")),
                              QRect(0, 0, total, 0), f);
    }
    fig_.gridTop = fig_.pageArea.top();
    fig_.pageArea.setTop(fig_.pageArea.top() + fig_.titleRowHeight + fig_.reportTitleHeight);
}

// ---------------------------------------------------------------- the job

void TGridPrintJob::Run() {
    // The order matters: PrintFont needs resY_, widths need looks_, scaling and column pages need
    // widths, and heights need the header and footer taken off the area.
    ComputeMetrics();
    ChoosePrintRows();
    footerTotals_.assign(static_cast<std::size_t>(footerRowCount_) * columns_.size(), 0);
    colored_ = component_.Options.contains(pghColored);
    // ReadRow builds handler parameters only when some handler is set.
    hooks_ = static_cast<bool>(grid_.OnGetCellParams);
    for (TDBGridColumnEh* c : columns_)
        hooks_ = hooks_ || static_cast<bool>(c->OnGetCellParams);

    painter_ = printer_.DrawingSurface();
    gridFont_ = FontIndex(PrintFont(grid_.Font()));
    headerFont_ = FontIndex(PrintFont(component_.PageHeader.Font));
    footerFont_ = FontIndex(PrintFont(component_.PageFooter.Font));
    reportTitleFont_ = FontIndex(PrintFont(grid_.TitleFont()));
    for (TDBGridColumnEh* c : columns_) {
        ColumnLook look;
        look.font = FontIndex(PrintFont(c->Font()));
        look.titleFont = FontIndex(PrintFont(c->Title().Font()));
        look.color = c->Color();
        look.alignment = c->Alignment();
        look.layout = c->Layout;
        look.endEllipsis = c->EndEllipsis();
        look.checkbox = c->ColumnKind() == TColumnKindEh::CheckboxKind;
        looks_.push_back(look);
    }

    ComputeColumnWidths();
    // Fitting by scaling: the whole page drawing shrinks so the grid fits the width.
    const TPrintDBGridEhOptions o = component_.Options;
    // When the grid is wider than the page, pageArea is enlarged in logical units by g/w so that
    // after mapping it covers the same paper. Example: g 6000, w 4000, left 300 gives 450.
    if (o.contains(pghFitGridToPageWidth) && !o.contains(pghFitingByColWidths)) {
        int g = fig_.lineWidth;
        for (int w : fig_.colWidths)
            g += w;
        const int w = fig_.pageArea.width();
        if (w < g) {
            mapG_ = g;
            mapW_ = w;
            fig_.scaled = true;
            QRect& a = fig_.pageArea;
            const int l = MulDiv(a.left(), g, w), t = MulDiv(a.top(), g, w);
            const int r = MulDiv(a.left() + a.width(), g, w);
            const int b = MulDiv(a.top() + a.height(), g, w);
            a = QRect(QPoint(l, t), QPoint(r - 1, b - 1));
        }
    }
    ResetSurface();
    ComputeColumnPages();

    // Header and footer bands, measured once.
    QRect& area = fig_.pageArea;
    const int areaBottom = area.top() + area.height();
    // Measured with no painter on page 1, and the heights serve every page.
    fig_.headerHeight = colontitle::MeasureOrDraw(component_.PageHeader, Font(headerFont_),
                                                  QRect(area.left(), area.top(), area.width(), 0),
                                                  true, resY_, 1, macros_, nullptr);
    fig_.footerHeight = colontitle::MeasureOrDraw(component_.PageFooter, Font(footerFont_),
                                                  QRect(area.left(), areaBottom, area.width(), 0),
                                                  false, resY_, 1, macros_, nullptr);
    headerRect_ = QRect(area.left(), area.top(), area.width(), fig_.headerHeight);
    footerRect_ =
        QRect(area.left(), areaBottom - fig_.footerHeight, area.width(), fig_.footerHeight);
    area.setTop(area.top() + fig_.headerHeight);
    area.setBottom(area.bottom() - fig_.footerHeight);
    ComputeHeights();

    // The counting pass runs only when some header or footer text asks for the page total.
    bool needTotal = false;
    for (const TPageColontitle* band : {&component_.PageHeader, &component_.PageFooter})
        for (const QStringList* t : {&band->LeftText, &band->CenterText, &band->RightText})
            needTotal = needTotal || printmacros::NeedsPageTotal(t->join(QStringLiteral("\r\n")));
    if (needTotal) CountPages();

    DrawHeaderAndFooter();
    PrintWholeGrid();
}

// Runs the whole print with counting_ set and countedPages_ starting at 1. On an exception the
// flag is cleared before rethrowing. Afterwards the macros carry the counted total and the row,
// page and total state is reset for the real pass.
void TGridPrintJob::CountPages() {
    WaitCursor wait;
    counting_ = true;
    countedPages_ = 1;
    try {
        PrintWholeGrid();
    } catch (...) {
        counting_ = false;
        throw;
    }
    counting_ = false;
    fig_.countedPages = countedPages_;
    macros_ = TPrintMacroValues::At(QDateTime::currentDateTime(), countedPages_);
    firstColumnPage_ = true;
    curY_ = 0;
    ds_->first();
    footerTotals_.assign(footerTotals_.size(), 0);
}

// Pen, brush, font and mapping are reapplied on each new page's surface.
void TGridPrintJob::ResetSurface() {
    if (!painter_) return;
    painter_->setPen(QPen(Qt::black, fig_.lineWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter_->setBrush(White);
    painter_->setFont(Font(gridFont_).font());
    ApplyMapping();
}

void TGridPrintJob::NewPage() {
    if (counting_) {
        ++countedPages_;
        return;
    }
    printer_.StartNextPage();
    painter_ = printer_.DrawingSurface();
    ResetSurface();
    DrawHeaderAndFooter();
}

// The current page number feeds the header and footer macros.
void TGridPrintJob::DrawHeaderAndFooter() {
    if (counting_ || !painter_) return;
    const int page = printer_.CurrentPageNumber();
    colontitle::MeasureOrDraw(component_.PageHeader, Font(headerFont_), headerRect_, true, resY_,
                              page, macros_, painter_);
    colontitle::MeasureOrDraw(component_.PageFooter, Font(footerFont_), footerRect_, false, resY_,
                              page, macros_, painter_);
}

// Every band after the first begins on a new page, because firstColumnPage_ is true only until the
// first column page is printed, and PrintBand calls NewPage otherwise.
void TGridPrintJob::PrintWholeGrid() {
    const QRect& area = fig_.pageArea;
    curY_ = 0;
    firstColumnPage_ = true;
    PrintRichText(component_.BeforeGridText());
    // When the text before the grid filled the page, the grid starts on the next one.
    if (curY_ >= area.height()) {
        NewPage();
        curY_ = 0;
    }
    ds_->first();
    RowCursor cursor = FirstRow();
    for (;;) {
        Band band = ComputeBand(cursor);
        PrintBand(band);
        if (band.end.end) break;
        curY_ = 0;
        cursor = band.end;
    }
    // Brush back to white before the text after the grid.
    if (painter_ && !counting_) painter_->setBrush(White);
    PrintRichText(component_.AfterGridText());
}

// curY_ is measured from gridTop. The callback starts a new page and hands back the painter, or
// null while counting.
void TGridPrintJob::PrintRichText(TRichEditStrings& text) {
    if (text.IsEmpty()) return;
    const QRect& area = fig_.pageArea;
    const QRect gridArea(area.left(), fig_.gridTop, area.width(),
                         area.top() + area.height() - fig_.gridTop);
    RichTextBox box(text.Document(), resX_, resY_);
    curY_ = ::PrintRichText(box, gridArea, curY_, counting_ ? nullptr : painter_, [this] {
        NewPage();
        return counting_ ? nullptr : painter_;
    });
}

// ---------------------------------------------------------------- rows and bands

void TGridPrintJob::ReadRow(const RowCursor& c, BandRow& row) {
    row.footer = c.footer >= 0;
    row.empty = c.end;
    row.cells.resize(columns_.size());
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        Cell& cell = row.cells[i];
        TDBGridColumnEh& column = *columns_[i];
        const ColumnLook& look = looks_[i];
        // A band that starts at the end gets one blank row, so a grid with no rows still prints
        // its titles and an empty row.
        if (c.end) {
            cell = Cell{};
            cell.font = look.font;
            cell.background = look.color;
            continue;
        }
        if (row.footer) {
            TColumnFooterEh& footer = column.Footers(c.footer);
            cell.font = FontIndex(PrintFont(footer.Font()));
            cell.background = footer.Color();
            cell.alignment = footer.Alignment();
            cell.text = FooterText(i, c.footer);
            cell.check = cbUnchecked;
            continue;
        }
        cell.text = gridtext::ToQString(column.CellDisplayText());
        cell.check = look.checkbox ? column.CellCheckState() : cbUnchecked;
        cell.font = look.font;
        cell.background = look.color;
        cell.alignment = look.alignment;
        if (hooks_) {
            TColCellParamsEh p;
            QFont font = column.Font();
            p.Font = &font;
            p.Background = look.color;
            p.Alignment = look.alignment;
            p.Text = column.CellDisplayText();
            p.CheckState = cell.check;
            QColor background = p.Background;
            // The grid's handler runs first, then the column's, so the column's handler sees and
            // can override what the grid's handler set.
            if (grid_.OnGetCellParams) grid_.OnGetCellParams(grid_, column, font, background, p);
            if (column.OnGetCellParams) column.OnGetCellParams(column, false, p);
            cell.text = gridtext::ToQString(p.Text);
            cell.background = background;
            cell.alignment = p.Alignment;
            cell.check = p.CheckState;
            cell.font = FontIndex(PrintFont(font));
        }
    }
}

// Wrapping applies only with both rowWrap_ and auto stretch. The height is lines * lineHeight +
// leading + padding, never below dataRowHeight.
int TGridPrintJob::MeasureRow(BandRow& row) const {
    int tallest = fig_.dataRowHeight;
    const bool wrap = rowWrap_ && component_.Options.contains(pghRowAutoStretch);
    for (std::size_t i = 0; i < row.cells.size(); ++i) {
        Cell& cell = row.cells[i];
        if (cell.text.isEmpty()) continue;
        const TPageFont& font = Font(cell.font);
        // Laid out once here; drawing reuses the lines on every column page.
        cell.laid = pagetext::Layout(font, cell.text, PrintedWidth(i) - 2 * fig_.cellPadX, wrap);
        const int h = static_cast<int>(cell.laid.lines.size()) * font.lineHeight() +
                      font.leading() + 2 * fig_.cellPadY;
        tallest = std::max(tallest, h);
    }
    return tallest;
}

// Called once per data row banded. A count adds 10000 (1.0 in fixed point), a sum adds the field
// value, and null or non-numeric values are skipped. The totals are indexed column + row *
// columns.
void TGridPrintJob::AccumulateFooters() {
    if (footerTotals_.empty()) return;
    const std::size_t n = columns_.size();
    for (int r = 0; r < footerRowCount_; ++r)
        for (std::size_t i = 0; i < n; ++i) {
            TColumnFooterEh& footer = columns_[i]->Footers(r);
            if (footer.ValueType != fvtSum && footer.ValueType != fvtCount) continue;
            const std::string& name =
                footer.FieldName.empty() ? columns_[i]->FieldName() : footer.FieldName;
            TField* field = ds_->findField(name);
            std::int64_t& total = footerTotals_[i + static_cast<std::size_t>(r) * n];
            if (footer.ValueType == fvtCount) {
                total += 10000;
            } else if (field && !field->isNull()) {
                std::int64_t v = 0;
                if (ToFixed4(field->value(), v)) total += v;
            }
        }
}

QString TGridPrintJob::FooterText(std::size_t column, int footerRow) const {
    TDBGridColumnEh& c = *columns_[column];
    TColumnFooterEh& footer = c.Footers(footerRow);
    switch (footer.ValueType) {
    case fvtSum:
    case fvtCount: {
        const std::int64_t v =
            footerTotals_[column + static_cast<std::size_t>(footerRow) * columns_.size()];
        // A display format gets the value as a double, for example 125000 gives 12.5.
        if (!footer.DisplayFormat.empty())
            return gridtext::ToQString(
                gridtext::FormatFloat(footer.DisplayFormat, static_cast<double>(v) / 10000.0));
        return FixedText(v);
    }
    case fvtStaticText:
        return gridtext::ToQString(footer.Value);
    case fvtFieldValue: {
        const std::string& name = footer.FieldName.empty() ? c.FieldName() : footer.FieldName;
        TField* field = ds_->findField(name);
        return field ? gridtext::ToQString(field->displayText()) : QString();
    }
    default:
        return {};
    }
}

// Adds rows until the next one passes the bottom. The first row of a band is always taken and, if
// too tall, its height is cut to what remains: bottom 1000 and y 1040 give h - 40.
TGridPrintJob::Band TGridPrintJob::ComputeBand(const RowCursor& start) {
    Band band;
    band.begin = start;
    const QRect& area = fig_.pageArea;
    const int bottom = area.top() + area.height();
    int y = area.top() + curY_;
    RowCursor c = start;
    for (;;) {
        BandRow row;
        MoveTo(c);
        ReadRow(c, row);
        const int h = MeasureRow(row);
        y += h;
        // The row that does not fit is not advanced past, so the next band starts on it.
        if ((y > bottom || c.end) && !band.rows.empty()) break;
        if (!c.end && c.footer < 0) AccumulateFooters();
        const bool wasEnd = c.end;
        Advance(c);
        row.height = y > bottom ? h - (y - bottom) : h;
        band.rows.push_back(std::move(row));
        if (wasEnd) break;
    }
    band.end = c;
    return band;
}

// Prints the band once per column page, checking for cancellation before each. The horizontal line
// under each row and the column edges are drawn together at the end.
void TGridPrintJob::PrintBand(const Band& band) {
    int usedBottom = 0;
    int first = 0;
    for (int last : fig_.columnPageEnds) {
        if (printer_.JobCancelled()) throw TPrintCancelled{};
        if (!firstColumnPage_) NewPage();
        firstColumnPage_ = false;
        MoveTo(band.begin);

        const int x0 = fig_.pageArea.left() + fig_.lineWidth / 2;
        const int top = fig_.gridTop + curY_;
        std::vector<QLine> lines;
        if (!counting_)
            DrawTitleArea(static_cast<std::size_t>(first), static_cast<std::size_t>(last), x0, top);
        int xEnd = x0;
        for (int i = first; i <= last; ++i)
            xEnd += PrintedWidth(static_cast<std::size_t>(i));

        int y = fig_.pageArea.top() + curY_;
        for (const BandRow& row : band.rows) {
            int x = x0;
            for (int i = first; i <= last; ++i) {
                const int w = PrintedWidth(static_cast<std::size_t>(i));
                if (!counting_) {
                    DrawCell(row.cells[static_cast<std::size_t>(i)], static_cast<std::size_t>(i),
                             QRect(x, y, w, row.height), row.footer);
                    // Gives the host a chance to handle pending input after each cell.
                    if (TPrintDBGridEh::ProcessPendingInput) TPrintDBGridEh::ProcessPendingInput();
                }
                x += w;
            }
            y += row.height;
            if (!counting_) lines.emplace_back(x0, y, xEnd, y);
        }
        usedBottom = y;

        if (!counting_ && painter_) {
            // Title area edges, then one vertical per column edge down to the last row.
            const int titleTop = top + fig_.reportTitleHeight;
            const int titleBottom = titleTop + fig_.titleRowHeight;
            if (fig_.reportTitleHeight > 0) lines.emplace_back(x0, top, xEnd, top);
            lines.emplace_back(x0, titleTop, xEnd, titleTop);
            lines.emplace_back(x0, titleBottom, xEnd, titleBottom);
            lines.emplace_back(x0, top, x0, y);
            int x = x0;
            for (int i = first; i <= last; ++i) {
                x += PrintedWidth(static_cast<std::size_t>(i));
                // The rightmost edge runs from the report title's top, and inner edges start below
                // it.
                lines.emplace_back(x, i == last ? top : titleTop, x, y);
            }
            painter_->drawLines(lines.data(), static_cast<int>(lines.size()));
        }
        first = last + 1;
    }
    // The next text starts one line width below the band, measured from gridTop.
    curY_ = usedBottom - fig_.gridTop + fig_.lineWidth;
}

// Widths of columns on other column pages go in as marginLeft and marginRight for the report
// title's layout.
void TGridPrintJob::DrawTitleArea(std::size_t first, std::size_t last, int x0, int top) {
    if (!painter_) return;
    int width = 0, before = 0, after = 0;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (i < first)
            before += PrintedWidth(i);
        else if (i > last)
            after += PrintedWidth(i);
        else
            width += PrintedWidth(i);
    }
    const QColor fixed = grid_.FixedColor();
    if (fig_.reportTitleHeight > 0) {
        const QRect box(x0, top, width, fig_.reportTitleHeight);
        // Fixed colour fills only in coloured mode and when it is not white.
        if (colored_ && fixed != White) painter_->fillRect(box, fixed);
        TPageTextFormat f;
        f.alignment = taCenter;
        f.wordWrap = true;
        f.padX = fig_.cellPadX;
        f.padY = fig_.cellPadY;
        f.marginLeft = before;
        f.marginRight = after;
        pagetext::Draw(*painter_, Font(reportTitleFont_),
                       component_.Title.join(QStringLiteral("\r\n")), box, f);
    }
    int x = x0;
    const int y = top + fig_.reportTitleHeight;
    for (std::size_t i = first; i <= last; ++i) {
        const int w = PrintedWidth(i);
        const QRect cell(x, y, w, fig_.titleRowHeight);
        if (colored_ && fixed != White) painter_->fillRect(cell, fixed);
        TColumnTitleEh& title = columns_[i]->Title();
        TPageTextFormat f;
        f.alignment = title.Alignment();
        f.padX = fig_.cellPadX;
        f.padY = fig_.cellPadY;
        f.endEllipsis = title.EndEllipsis();
        f.wordWrap = titleWrap_;
        // Wrapped titles are centred vertically, and single-line titles sit at the top.
        f.layout = titleWrap_ ? tlCenter : tlTop;
        pagetext::Draw(*painter_, Font(looks_[i].titleFont), gridtext::ToQString(title.Caption()),
                       cell, f);
        x += w;
    }
}

void TGridPrintJob::DrawCell(const Cell& cell, std::size_t column, const QRect& rect, bool footer) {
    if (!painter_) return;
    // Without coloured mode every cell is paper white.
    const QColor background = colored_ ? cell.background : White;
    // Literal white is the paper: no fill. Any other colour fills the cell.
    if (background.rgb() != White.rgb() || background.alpha() != 255)
        painter_->fillRect(rect, background);
    const ColumnLook& look = looks_[column];
    // Data rows of checkbox columns draw a box instead of text, while footers draw their text.
    if (look.checkbox && !footer) {
        DrawCheckBox(cell.check,
                     rect.adjusted(fig_.cellPadX, fig_.cellPadY, -fig_.cellPadX, -fig_.cellPadY));
        return;
    }
    if (cell.text.isEmpty()) return;
    TPageTextFormat f;
    f.alignment = cell.alignment;
    f.layout = footer ? tlTop : look.layout;
    f.wordWrap = rowWrap_;
    f.endEllipsis = look.endEllipsis;
    f.padX = fig_.cellPadX;
    f.padY = fig_.cellPadY;
    const int width = pagetext::LayoutWidth(rect, f);
    // The lines laid out in MeasureRow are reused only if width and wrapping match, since rowWrap_
    // may be set while MeasureRow did not wrap.
    if (cell.laid.layoutWidth == width && cell.laid.wordWrap == f.wordWrap)
        pagetext::Draw(*painter_, Font(cell.font), cell.laid, rect, f);
    else
        pagetext::Draw(*painter_, Font(cell.font), cell.text, rect, f);
}

// The box is 13 screen pixels scaled (81 at 6.25), centred in the padded rect, pinned to the left
// or top when larger, and clipped to it.
void TGridPrintJob::DrawCheckBox(TCheckBoxState state, const QRect& textRect) {
    const int w = static_cast<int>(13 * fig_.scaleX);
    const int h = static_cast<int>(13 * fig_.scaleY);
    int x = textRect.left() + (textRect.width() - w) / 2;
    int y = textRect.top() + (textRect.height() - h) / 2;
    if (w > textRect.width()) x = textRect.left();
    if (h > textRect.height()) y = textRect.top();
    const QRect box(x, y, w, h);
    painter_->save();
    painter_->setClipRect(textRect, Qt::IntersectClip);
    const int pen = std::max(1, fig_.lineWidth / 2);
    painter_->setPen(QPen(Qt::black, pen, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter_->setBrush(state == cbGrayed ? QColor(0xC0, 0xC0, 0xC0) : White);
    // Inset by half the pen so the stroke stays inside the box.
    painter_->drawRect(box.adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2));
    if (state != cbUnchecked) {
        painter_->setPen(QPen(state == cbGrayed ? QColor(0x80, 0x80, 0x80) : QColor(Qt::black),
                              2 * pen, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        // The tick's three points are fractions of a 13-unit grid, so the tick scales with the
        // box.
        const QPoint tick[] = {QPoint(x + w * 3 / 13, y + h * 6 / 13),
                               QPoint(x + w * 5 / 13, y + h * 9 / 13),
                               QPoint(x + w * 10 / 13, y + h * 3 / 13)};
        painter_->drawPolyline(tick, 3);
    }
    painter_->restore();
}
