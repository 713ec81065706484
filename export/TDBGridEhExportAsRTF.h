#pragma once
// A rich-text document with one table reproducing the grid: widths, borders, alignment, font
// and background colour of every title, cell and footer. The colour and font tables stand at the
// head but are only complete once every cell has been seen, so the body is staged in memory and
// written after the head.
#include "TDBGridEhExport.h"
#include "TMemoryStreamEh.h"

#include <QRgb>
#include <memory>
#include <vector>

class TDBGridEhExportAsRTF : public TDBGridEhExport {
  public:
    void ExportGridToStream(TStream& stream, bool allSelected) override;

    static void AppendEscaped(std::string& out, std::string_view text);

  protected:
    void EmitTail() override;
    void EmitTitleRow(const TColumnsEhList& columns) override;
    void EmitDataRow(const TColumnsEhList& columns) override;
    void EmitDataCell(TDBGridColumnEh& column, TColCellParamsEh& params) override;
    void EmitFooterRow(const TColumnsEhList& columns, int footerRow) override;
    void EmitFooterCell(int position, int footerRow, const std::string& text, TAlignment alignment,
                        const QColor& background, const QFont& font,
                        TDBGridColumnEh& column) override;

    // Index of a colour in the colour table (colours with the same RGB share an entry).
    int ColorIndex(const QColor& color);
    // Index of a font name in the font table (exact comparison).
    int FontIndex(const QFont& font);

  private:
    enum class RowKind { Title, Data, Footer };
    void WriteLine(std::string_view text);
    void WriteRowStart(const TColumnsEhList& columns, RowKind kind, int footerRow);
    void WriteRowEnd();
    void WriteCell(TAlignment alignment, const QFont& font, std::string_view text,
                   const QColor& background);

    std::unique_ptr<TMemoryStreamEh> body_;
    std::vector<QRgb> colors_;
    std::vector<std::string> fonts_;
    std::string piece_;
    // The formatting piece of the last fonts and backgrounds, made once each.
    struct Format {
        QFont font;
        QRgb background;
        std::string piece;
    };
    std::vector<Format> formats_;
};
