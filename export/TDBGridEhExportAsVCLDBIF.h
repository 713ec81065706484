#pragma once
// The grid-interchange clipboard format "VCLDBIF": a head with the column count, one entry per
// column, then every cell as a type byte and its value, and a closing zero byte. No titles, no
// footers.
#include "TDBGridEhExport.h"

class TDBGridEhExportAsVCLDBIF : public TDBGridEhExport {
  public:
    enum CellType : unsigned char {
        NoValue = 1,
        Null = 2,
        Integer = 3,
        Float = 4,
        Text = 5,
        Binary = 6,
        WideText = 7,
    };

  protected:
    bool UsesCellAppearance() const override { return false; }
    void EmitHead() override;
    void EmitTail() override;
    void EmitDataCell(TDBGridColumnEh& column, TColCellParamsEh& params) override;

  private:
    void WriteType(CellType type);
    void WriteBytes(CellType type, std::string_view bytes);
};
