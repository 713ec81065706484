/*
 * Declares the Unicode-text writer. It derives from the base export directly and keeps its own row
 * and cell flags and conversion buffer rather than using the text writer's.
 */
#pragma once
// The tab-separated layout of the text writer in UTF-16 little-endian without a byte-order mark:
// the Unicode-text clipboard format.
#include "TDBGridEhExport.h"

class TDBGridEhExportAsUnicodeText : public TDBGridEhExport {
  public:
    void ExportGridToStream(TStream& stream, bool allSelected) override;

  protected:
    bool UsesCellAppearance() const override { return false; }
    void EmitTitleRow(const TColumnsEhList& columns) override;
    void EmitDataRow(const TColumnsEhList& columns) override;
    void EmitDataCell(TDBGridColumnEh& column, TColCellParamsEh& params) override;
    void EmitFooterRow(const TColumnsEhList& columns, int footerRow) override;
    void EmitFooterCell(int position, int footerRow, const std::string& text, TAlignment alignment,
                        const QColor& background, const QFont& font,
                        TDBGridColumnEh& column) override;

    virtual void WriteRowSeparator();
    virtual void WriteCellSeparator();
    void WriteText(std::string_view ansi);

    // FirstRow is reset by ExportGridToStream, and FirstCell is set again at the start of each
    // data and footer row.
    bool FirstRow = true;
    bool FirstCell = true;

  private:
    std::string wide_;
};
