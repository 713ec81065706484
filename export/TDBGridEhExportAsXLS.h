#pragma once
// A minimal BIFF worksheet: beginning of file, one cell record per exported cell, end of file.
// Numbers go out as numbers, everything else as text.
#include "TDBGridEhExport.h"

#include <cstdint>

class TDBGridEhExportAsXLS : public TDBGridEhExport {
  public:
    void ExportGridToStream(TStream& stream, bool allSelected) override;

    // Limits of the cell records: 16-bit row numbers and 16-bit record lengths.
    static constexpr long long MaxRows = 65536;
    static constexpr std::size_t MaxTextLength = 65535 - 8;

  protected:
    bool UsesCellAppearance() const override { return false; }
    void EmitHead() override;
    void EmitTail() override;
    void EmitTitleRow(const TColumnsEhList& columns) override;
    void EmitDataCell(TDBGridColumnEh& column, TColCellParamsEh& params) override;
    void EmitFooterCell(int position, int footerRow, const std::string& text, TAlignment alignment,
                        const QColor& background, const QFont& font,
                        TDBGridColumnEh& column) override;

    void WriteLabel(std::string_view text);
    void WriteNumber(double value);
    void WriteRk(std::int32_t value);
    void WriteBlank();

  private:
    void CheckRow();
    void WriteCellHeader(std::uint16_t type, std::uint16_t length, std::uint16_t format = 0x0000);
    void NextCell();
    std::uint16_t col_ = 0;
    std::int32_t row_ = 0; // kept wide: a row past the format's last is refused, not wrapped
};
