#pragma once
// Tab-separated single-byte text: the "txt" type of a save and the plain-text clipboard format.
// One line per row, CR LF between lines and none after the last; nothing is escaped.
#include "TDBGridEhExport.h"

class TDBGridEhExportAsText : public TDBGridEhExport {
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
    // How a title or a value goes out: the text writer writes it as it is.
    virtual void WriteValue(const std::string& text);
    // What stands between two titles of the title row.
    virtual char TitleSeparator() const { return '\t'; }

    bool FirstRow = true;
    bool FirstCell = true;
};
