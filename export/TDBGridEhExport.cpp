/*
 * Drives one export of a grid. ExportGridToStream fixes the selection kind, disables the data
 * set's controls and saves the grid's view. Walk then chooses the columns, predicts the row count,
 * zeroes the footer totals and calls the hooks for head, titles, rows and footers. WalkRows moves
 * the data set's cursor over the chosen rows. For each row, EmitDataRow fills the shared cell
 * parameters column by column, and AccumulateFooters adds to sums and counts kept in fixed point
 * with four decimals. Guards restore the view and clear the column lists whether the walk finishes
 * or throws.
 */
#include "TDBGridEhExport.h"

#include "TExportFileStream.h"
#include "TStream.h"

#include "TClientDataSet.h"
#include "TDBGridEh.h"

#include <cmath>
#include <cstdio>

namespace {
// Runs a clean-up on the way out of a scope, whether the walk finished or threw.
template <typename F> class Finally {
  public:
    explicit Finally(F f) : f_(std::move(f)) {}
    ~Finally() { f_(); }
    Finally(const Finally&) = delete;
    Finally& operator=(const Finally&) = delete;

  private:
    F f_;
};

// Repeated multiplication; an n of zero or less gives 1.
std::int64_t pow10(int n) {
    std::int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// A field value in the footer's fixed point (four decimals, halves to even); false when the
// value is not a number.
bool toFixed4(const TValue& v, std::int64_t& out) {
    if (v.isInteger()) {
        // Integers only scale: 7 becomes 70000.
        out = static_cast<std::int64_t>(v.asInteger()) * 10000;
        return true;
    }
    if (!v.isDecimal()) return false;
    const TDecimal d = v.asDecimal();
    if (d.scale <= 4) {
        // Scales up to 4 widen: units 1234 at scale 2 (12.34) times 100 give 123400.
        out = d.units * pow10(4 - d.scale);
        return true;
    }
    // Larger scales divide and round half to even: units 123455 at scale 5 give div 10, q 12345, r
    // 5; twice equals div and q is odd, so q becomes 12346.
    const std::int64_t div = pow10(d.scale - 4);
    std::int64_t q = d.units / div;
    const std::int64_t r = d.units % div;
    const std::int64_t twice = 2 * (r < 0 ? -r : r);
    // Division truncates toward zero, so negative values step by -1 to move away from zero.
    if (twice > div || (twice == div && (q % 2) != 0)) q += (d.units < 0 ? -1 : 1);
    out = q;
    return true;
}

// General number text of a fixed-point value: no trailing decimal zeros, no point for whole
// numbers.
std::string generalText(std::int64_t fixed4) {
    const bool negative = fixed4 < 0;
    // Negating in unsigned arithmetic keeps the most negative value from overflowing.
    const std::uint64_t a =
        negative ? 0 - static_cast<std::uint64_t>(fixed4) : static_cast<std::uint64_t>(fixed4);
    // 123400 gives "12" with fraction 3400, trimmed to "34", so "12.34"; 70000 gives "7".
    std::string s = std::to_string(a / 10000);
    std::uint64_t frac = a % 10000;
    if (frac != 0) {
        char buf[8];
        // %04 keeps the fraction's leading zeros: 50 becomes "0050", then ".005".
        std::snprintf(buf, sizeof buf, "%04llu", static_cast<unsigned long long>(frac));
        std::string f = buf;
        while (!f.empty() && f.back() == '0')
            f.pop_back();
        s += '.' + f;
    }
    return negative ? "-" + s : s;
}
} // namespace

TDBGridEhExport::TDBGridEhExport() = default;
TDBGridEhExport::~TDBGridEhExport() = default;

QColor TDBGridEhExport::FontColor(const QFont&) {
    return TDBGridEh::clWindowText();
}

void TDBGridEhExport::ExportGridToFile(const QString& fileName, bool allSelected) {
    TExportFileStream file(fileName);
    ExportGridToStream(file, allSelected);
    // Reached only when the walk returned; a throw skips the commit.
    file.commit();
}

void TDBGridEhExport::ExportGridToStream(TStream& stream, bool allSelected) {
    TDBGridEh& grid = Grid();
    stream_ = &stream;
    // allSelected forces the whole-grid walk whatever the grid has selected.
    kind_ = allSelected ? gstAll : grid.Selection().SelectionType();

    TClientDataSet* ds = grid.DataSet();
    const bool active = ds && ds->active();
    // Declared first, so it runs last, after EmitTail, which can still read ExportColumns().
    Finally freeColumns([&] {
        exportColumns_ = nullptr;
        ownColumns_.clear();
    });
    {
        if (active) {
            ds->disableControls();
            // The walk moves the cursor; the inner guard puts it back before EmitTail runs.
            grid.SaveViewPosition();
        }
        Finally restore([&] {
            if (active) {
                grid.RestoreViewPosition();
                ds->enableControls();
            }
        });
        Walk();
    }
    EmitTail(); // only after a walk that finished
}

void TDBGridEhExport::Walk() {
    TDBGridEh& grid = Grid();
    TClientDataSet* ds = grid.DataSet();
    const bool active = ds && ds->active();
    switch (kind_) {
    case gstRectangle: {
        TDBGridEhSelectionRect& rect = grid.Selection().Rect();
        // Visible columns from left to right of the rectangle, clamped to the column list.
        for (int i = rect.LeftCol(); i >= 0 && i <= rect.RightCol() && i < grid.Columns().Count();
             ++i)
            if (grid.Columns()[i].Visible()) ownColumns_.push_back(&grid.Columns()[i]);
        exportColumns_ = &ownColumns_;
        break;
    }
    case gstColumns:
        exportColumns_ = &grid.Selection().Columns().Columns();
        break;
    case gstNon:
        // With no current column nothing is exported, and there are no titles or footers.
        if (TDBGridColumnEh* current = grid.CurrentColumn()) ownColumns_.push_back(current);
        exportColumns_ = &ownColumns_;
        break;
    default:
        exportColumns_ = &grid.DisplayedColumns();
        break;
    }
    const TColumnsEhList& columns = *exportColumns_;

    const bool titles = kind_ != gstNon && grid.Options().contains(dgTitles);
    const int footerRows = kind_ == gstNon ? 0 : std::max(0, grid.FooterRowCount);
    // A rectangle's row count is known only by walking it, so it stays -1. For example, 100
    // records with titles and one footer row plan 102.
    plannedRows_ = -1;
    if (kind_ == gstNon) {
        plannedRows_ = 1;
    } else if (kind_ == gstAll || kind_ == gstColumns) {
        plannedRows_ = (active ? ds->recordCount() : 0) + (titles ? 1 : 0) + footerRows;
    } else if (kind_ == gstRecordBookmarks) {
        plannedRows_ = grid.SelectedRows().Count() + (titles ? 1 : 0) + footerRows;
    }
    // Row-major, one total per footer row and column, at index column + footerRow × column count,
    // zeroed for each export.
    footerValues_.assign(static_cast<std::size_t>(footerRows) * columns.size(), 0);

    EmitHead();
    if (titles) EmitTitleRow(columns);
    WalkRows();
    for (int r = 0; r < footerRows; ++r)
        EmitFooterRow(columns, r);
}

void TDBGridEhExport::WalkRows() {
    TDBGridEh& grid = Grid();
    const TColumnsEhList& columns = *exportColumns_;
    TClientDataSet* ds = grid.DataSet();
    const bool active = ds && ds->active();

    switch (kind_) {
    case gstNon:
        if (!columns.empty()) EmitDataRow(columns);
        break;
    case gstRecordBookmarks:
        if (!active) break;
        // Rows come in the order the selection list holds the bookmarks; each gotoBookmark moves
        // the cursor.
        for (const std::string& bm : grid.SelectedRows().Items()) {
            ds->gotoBookmark(bm);
            AccumulateFooters();
            EmitDataRow(columns);
        }
        break;
    case gstRectangle: {
        if (!active) break;
        TDBGridEhSelectionRect& rect = grid.Selection().Rect();
        const std::string bottom = rect.BottomRow();
        ds->gotoBookmark(rect.TopRow());
        for (;;) {
            EmitDataRow(columns);
            AccumulateFooters();
            // The bottom row is written before this test, so it is included; if it is never met,
            // the walk ends at the last record.
            if (ds->compareBookmarks(ds->bookmark(), bottom) == 0) break;
            ds->next();
            if (ds->eof()) break;
        }
        break;
    }
    default:
        if (!active) break;
        ds->first();
        while (!ds->eof()) {
            EmitDataRow(columns);
            AccumulateFooters();
            ds->next();
        }
        break;
    }
}

void TDBGridEhExport::EmitDataRow(const TColumnsEhList& columns) {
    TDBGridEh& grid = Grid();
    TColCellParamsEh& p = cellParams_;
    const bool rowHook = static_cast<bool>(grid.OnGetCellParams);
    for (TDBGridColumnEh* column : columns) {
        // A format that shows only the text skips the appearance of each cell, unless an event
        // handler may look at it: the grid's fonts and colours are read from the application's
        // settings each time, which would cost more than the rest of the walk.
        const bool full = UsesCellAppearance() || rowHook || column->OnGetCellParams;
        // Exported cells have no screen position, selection or focus; the parameters are reset for
        // each cell because one object is shared.
        p.Row = -1;
        p.Col = -1;
        p.Selected = false;
        p.Focused = false;
        p.ReadOnly = false;
        // rowFont_ is refilled only for full cells, so text-only cells keep the last font read.
        p.Font = &rowFont_;
        if (full) {
            rowFont_ = column->Font();
            p.Background = column->Color();
            p.Alignment = column->Alignment();
            p.ImageIndex = column->CellImageIndex();
        }
        p.Text = column->CellDisplayText();
        if (full) p.CheckState = column->CellCheckState();
        // The grid event edits this copy, and its result replaces whatever the column event set.
        QColor background = p.Background;
        if (rowHook) grid.OnGetCellParams(grid, *column, rowFont_, background, p);
        if (column->OnGetCellParams) column->OnGetCellParams(*column, false, p);
        // The grid-level event decides the background, not the column-level one.
        p.Background = background;
        EmitDataCell(*column, p);
    }
}

TColumnFooterEh* TDBGridEhExport::FooterOf(TDBGridColumnEh& column, int footerRow) const {
    return &column.Footers(footerRow);
}

void TDBGridEhExport::AccumulateFooters() {
    const TColumnsEhList& columns = *exportColumns_;
    // Also guards an empty column list: with n of 0, the loop's test r × n < size would never
    // fail.
    if (footerValues_.empty()) return;
    TClientDataSet* ds = Grid().DataSet();
    const std::size_t n = columns.size();
    for (std::size_t r = 0; r * n < footerValues_.size(); ++r) {
        for (std::size_t i = 0; i < n; ++i) {
            TColumnFooterEh& footer = *FooterOf(*columns[i], static_cast<int>(r));
            if (footer.ValueType != fvtSum && footer.ValueType != fvtCount) continue;
            const std::string& name =
                footer.FieldName.empty() ? columns[i]->FieldName() : footer.FieldName;
            // The footer's own field, else the column's; a footer whose field is missing keeps its
            // zero.
            TField* field = ds ? ds->findField(name) : nullptr;
            if (!field) continue;
            std::int64_t& total = footerValues_[i + r * n];
            // A count adds one (10000) per row whether or not the field is null; a sum skips nulls
            // and non-numbers.
            if (footer.ValueType == fvtCount) {
                total += 10000;
            } else if (!field->isNull()) {
                std::int64_t v = 0;
                if (toFixed4(field->value(), v)) total += v;
            }
        }
    }
}

std::string TDBGridEhExport::FooterText(int footerRow, int position) {
    const TColumnsEhList& columns = *exportColumns_;
    TDBGridColumnEh& column = *columns[static_cast<std::size_t>(position)];
    TColumnFooterEh& footer = *FooterOf(column, footerRow);
    const std::int64_t value = footerValues_[static_cast<std::size_t>(position) +
                                             static_cast<std::size_t>(footerRow) * columns.size()];
    // Three counted rows hold 30000, which prints as "3".
    if (footer.ValueType == fvtCount) return generalText(value);
    if (footer.ValueType != fvtSum) return {};
    TClientDataSet* ds = Grid().DataSet();
    const std::string& name = footer.FieldName.empty() ? column.FieldName() : footer.FieldName;
    TField* field = ds ? ds->findField(name) : nullptr;
    if (!field) return {};
    switch (field->DataType) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
        // Integer fields print the whole part: 150000 gives "15". Decimal fields get the trimmed
        // text, and other types get nothing.
        return std::to_string(value / 10000);
    case TFieldType::ftBCD:
        return generalText(value);
    default:
        return {};
    }
}

std::string TDBGridEhExport::GridFooterText(TDBGridColumnEh& column, int footerRow) {
    TColumnFooterEh& footer = *FooterOf(column, footerRow);
    switch (footer.ValueType) {
    case fvtStaticText:
        return footer.Value;
    case fvtFieldValue: {
        TClientDataSet* ds = Grid().DataSet();
        const std::string& name = footer.FieldName.empty() ? column.FieldName() : footer.FieldName;
        TField* field = ds ? ds->findField(name) : nullptr;
        // Read while the cursor still sits where WalkRows left it, since the view is restored only
        // after the footers.
        return field ? field->displayText() : std::string();
    }
    default:
        return {};
    }
}

void TDBGridEhExport::EmitFooterRow(const TColumnsEhList& columns, int footerRow) {
    for (std::size_t i = 0; i < columns.size(); ++i) {
        TDBGridColumnEh& column = *columns[i];
        TColumnFooterEh& footer = *FooterOf(column, footerRow);
        const QFont font = footer.Font();
        const QColor background = footer.Color();
        const TAlignment alignment = footer.Alignment();
        // Sums and counts come from the walk's totals; other footer kinds come from the grid's own
        // settings.
        const std::string text = (footer.ValueType == fvtSum || footer.ValueType == fvtCount)
                                     ? FooterText(footerRow, static_cast<int>(i))
                                     : GridFooterText(column, footerRow);
        EmitFooterCell(static_cast<int>(i), footerRow, text, alignment, background, font, column);
    }
}

void WriteGridToFile(TDBGridEhExportClass writerClass, TDBGridEh& grid, const QString& fileName,
                     bool allSelected) {
    // The writer is freed by unique_ptr also when the export throws.
    std::unique_ptr<TDBGridEhExport> writer = writerClass();
    writer->DBGridEh = &grid;
    writer->ExportGridToFile(fileName, allSelected);
}

void WriteGridToStream(TDBGridEhExportClass writerClass, TDBGridEh& grid, TStream& stream,
                       bool allSelected) {
    std::unique_ptr<TDBGridEhExport> writer = writerClass();
    writer->DBGridEh = &grid;
    writer->ExportGridToStream(stream, allSelected);
}
