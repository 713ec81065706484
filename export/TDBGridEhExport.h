#pragma once
// The export walk shared by every file writer and clipboard format. A writer is made for one
// export of one grid; the base class chooses the rows and columns from the grid's selection,
// fills each cell's parameters and sums the footers, and each format fills in the hooks.
#include "TColCellParamsEh.h"
#include "TDBGridColumnEh.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TDBGridEh;
class TStream;
class TDBGridEhExport;

// A writer class: makes a fresh writer of its class.
using TDBGridEhExportClass = std::unique_ptr<TDBGridEhExport> (*)();

// Footer sums: fixed point with four decimals (value × 10 000).
using TFooterValues = std::vector<std::int64_t>;

class TDBGridEhExport {
  public:
    TDBGridEhExport();
    virtual ~TDBGridEhExport();
    TDBGridEhExport(const TDBGridEhExport&) = delete;
    TDBGridEhExport& operator=(const TDBGridEhExport&) = delete;

    TDBGridEh* DBGridEh = nullptr; // set by the caller before the export

    // The walk; `allSelected` ignores the selection and exports as after a select-all.
    virtual void ExportGridToStream(TStream& stream, bool allSelected);
    // The walk into a new file, which replaces `fileName` only when the walk succeeded.
    virtual void ExportGridToFile(const QString& fileName, bool allSelected);

    const TColumnsEhList& ExportColumns() const { return *exportColumns_; }
    const TFooterValues& FooterValues() const { return footerValues_; }

  protected:
    // Hooks, in the order of their slots.
    virtual void AccumulateFooters();
    virtual void EmitHead() {}
    virtual void EmitTail() {}
    virtual void EmitTitleRow(const TColumnsEhList& columns) { (void)columns; }
    virtual void EmitDataRow(const TColumnsEhList& columns);
    virtual void EmitDataCell(TDBGridColumnEh& column, TColCellParamsEh& params) {
        (void)column;
        (void)params;
    }
    virtual void EmitFooterRow(const TColumnsEhList& columns, int footerRow);
    virtual void EmitFooterCell(int position, int footerRow, const std::string& text,
                                TAlignment alignment, const QColor& background, const QFont& font,
                                TDBGridColumnEh& column) {
        (void)position, (void)footerRow, (void)text, (void)alignment, (void)background;
        (void)font, (void)column;
    }

    // The accumulated footer as text; empty for footers that are not sums or counts.
    std::string FooterText(int footerRow, int position);
    // Number of rows the walk will emit (title row included) when that is known before the
    // walk, -1 otherwise: lets a format refuse an export it cannot hold before writing.
    long long PlannedRowCount() const { return plannedRows_; }
    TDBGridEhSelectionType ExportKind() const { return kind_; }

    TStream& Stream() const { return *stream_; }
    TColCellParamsEh& CellParams() { return cellParams_; }
    TDBGridEh& Grid() const { return *DBGridEh; }

    // The font colour of cells, titles and footers: the column model keeps fonts without a
    // colour, so text is always in the window-text colour.
    static QColor FontColor(const QFont& font);
    // Whether the format writes fonts, colours or alignment of data cells. Formats that write
    // only the text answer false and their cells get the text alone (unless a cell-parameter
    // event is assigned, which sees the full parameters).
    virtual bool UsesCellAppearance() const { return true; }

  private:
    void Walk();
    void WalkRows();
    TColumnFooterEh* FooterOf(TDBGridColumnEh& column, int footerRow) const;
    std::string GridFooterText(TDBGridColumnEh& column, int footerRow);

    TColCellParamsEh cellParams_;
    QFont rowFont_;
    TStream* stream_ = nullptr;
    const TColumnsEhList* exportColumns_ = nullptr;
    TColumnsEhList ownColumns_;
    TFooterValues footerValues_;
    TDBGridEhSelectionType kind_ = gstNon;
    long long plannedRows_ = -1;
};

// Makes a writer of the class, runs it once on the grid and frees it, also after an error.
void WriteGridToFile(TDBGridEhExportClass writerClass, TDBGridEh& grid, const QString& fileName,
                     bool allSelected);
// The same into a stream that stays the caller's, positioned after the written bytes.
void WriteGridToStream(TDBGridEhExportClass writerClass, TDBGridEh& grid, TStream& stream,
                       bool allSelected);

// The class reference of a writer: `ExportClassOf<TDBGridEhExportAsCSV>()`.
template <typename Writer> TDBGridEhExportClass ExportClassOf() {
    return []() -> std::unique_ptr<TDBGridEhExport> { return std::make_unique<Writer>(); };
}
