#pragma once
// One print job's layout and drawing of a grid: page metrics, column widths and fitting, column
// pages, bands of rows, titles, cells, grid lines, the header and footer of every page, the
// rich texts before and after the grid, and the counting pass for the page total. Made by
// TPrintDBGridEh::RenderTo, which owns the job order around it (sink, record position, texts).
#include "GridEhTypes.h"
#include "PageText.h"
#include "PrintMacros.h"
#include "TDBGridColumnEh.h"

#include <QColor>
#include <QRect>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class QPainter;
class TClientDataSet;
class TDBGridEh;
class TPrintDBGridEh;
class TRichEditStrings;
class TVirtualPrinter;

// The silent cancellation of a job stopped from the preview.
struct TPrintCancelled {};

class TGridPrintJob {
  public:
    // Computes the macro values and chooses the print columns (before the job starts).
    TGridPrintJob(TPrintDBGridEh& component, TDBGridEh& grid, TVirtualPrinter& printer);
    ~TGridPrintJob();
    TGridPrintJob(const TGridPrintJob&) = delete;
    TGridPrintJob& operator=(const TGridPrintJob&) = delete;

    // Lays out and draws the whole listing on the open job (record set on its first record).
    void Run();

    // Figures of the job, for the tests of geometry.
    struct Figures {
        double scaleX = 1, scaleY = 1;
        int cellPadX = 0, cellPadY = 0, lineWidth = 0;
        QRect pageArea; // after header, footer and titles
        int gridTop = 0;
        int headerHeight = 0, footerHeight = 0;
        int dataRowHeight = 0, titleRowHeight = 0, reportTitleHeight = 0;
        std::vector<int> colWidths;
        std::vector<int> columnPageEnds;
        bool scaled = false;  // fitted by scaling the drawing
        int countedPages = 0; // 0 when the counting pass did not run
    };
    const Figures& figures() const { return fig_; }
    // The figures of the last job any component ran (tests read them after RenderTo).
    static const Figures& LastFigures();

  private:
    struct RowCursor {
        std::size_t data = 0; // index into the printed data rows
        int footer = -1;      // footer row index while on footer rows
        bool end = false;     // no row left
    };
    struct Cell {
        QString text;
        TCheckBoxState check = cbUnchecked;
        int font = 0; // index into fonts_
        QColor background;
        TAlignment alignment = taLeftJustify;
        TPageTextLines laid; // the text laid out when the row was measured
    };
    struct BandRow {
        int height = 0;
        bool footer = false;
        bool empty = false; // the empty row of an empty listing
        std::vector<Cell> cells;
    };
    struct Band {
        RowCursor begin, end;
        std::vector<BandRow> rows;
    };
    struct ColumnLook {
        int font = 0;
        int titleFont = 0;
        QColor color;
        TAlignment alignment = taLeftJustify;
        TTextLayout layout = tlTop;
        bool endEllipsis = false;
        bool checkbox = false;
    };

    // Fonts, with the print face and the page's resolution applied.
    QFont PrintFont(const QFont& font) const;
    int FontIndex(const QFont& printFont);
    const TPageFont& Font(int index) const { return *fonts_[static_cast<std::size_t>(index)]; }

    void ChoosePrintColumns();
    void ChoosePrintRows();
    void ComputeMetrics();
    void ComputeColumnWidths();
    void OptimalColumnWidths();
    void ComputeColumnPages();
    void ComputeHeights();
    void ApplyMapping();
    void ResetSurface();
    void NewPage();
    void DrawHeaderAndFooter();
    void PrintWholeGrid();
    void CountPages();
    void PrintRichText(TRichEditStrings& text);

    RowCursor FirstRow() const;
    void Advance(RowCursor& cursor) const;
    void MoveTo(const RowCursor& cursor);
    void ReadRow(const RowCursor& cursor, BandRow& row);
    int MeasureRow(BandRow& row) const;
    Band ComputeBand(const RowCursor& start);
    void PrintBand(const Band& band);
    void DrawTitleArea(std::size_t first, std::size_t last, int x0, int top);
    void DrawCell(const Cell& cell, std::size_t column, const QRect& rect, bool footer);
    void DrawCheckBox(TCheckBoxState state, const QRect& textRect);
    void AccumulateFooters();
    QString FooterText(std::size_t column, int footerRow) const;
    int PrintedWidth(std::size_t column) const;

    TPrintDBGridEh& component_;
    TDBGridEh& grid_;
    TVirtualPrinter& printer_;
    TClientDataSet* ds_ = nullptr;
    QPainter* painter_ = nullptr;

    TPrintMacroValues macros_;
    TColumnsEhList columns_;
    std::vector<ColumnLook> looks_;
    TDBGridEhSelectionType kind_ = gstNon;
    // Printed data rows: record positions, either explicit or the range [rangeFirst, rangeLast].
    std::vector<int> positions_;
    bool explicitRows_ = false;
    int rangeFirst_ = 0, rangeLast_ = -1;
    std::size_t dataRowCount_ = 0;
    int footerRowCount_ = 0;

    std::vector<std::unique_ptr<TPageFont>> fonts_;
    int gridFont_ = 0;
    int headerFont_ = 0, footerFont_ = 0;
    int reportTitleFont_ = 0;
    QRect headerRect_, footerRect_;
    int resX_ = 600, resY_ = 600;
    int mapG_ = 0, mapW_ = 0; // fitting by scaling: window and viewport widths
    bool rowWrap_ = false;
    bool titleWrap_ = false;
    bool colored_ = false;
    bool hooks_ = false;

    int curY_ = 0;
    bool firstColumnPage_ = true;
    bool counting_ = false;
    int countedPages_ = 0;
    std::vector<std::int64_t> footerTotals_; // fixed point, four decimals; column x footer row

    Figures fig_;
};
