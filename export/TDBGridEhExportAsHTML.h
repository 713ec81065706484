#pragma once
// An HTML 3.2 document with one table that looks like the grid: widths, alignment, background
// and font of every title, cell and footer. Single-byte Windows-1252 text, declared as such in
// the head.
#include "TDBGridEhExport.h"

#include <vector>

class TDBGridEhExportAsHTML : public TDBGridEhExport {
  public:
    // The FONT piece of a cell: family, size, colour and styles around the escaped text.
    static std::string FontPiece(const QFont& font, const QColor& fontColor, std::string_view text);
    static void AppendEscaped(std::string& out, std::string_view text);
    static const char* AlignmentWord(TAlignment alignment);

  protected:
    void EmitHead() override;
    void EmitTail() override;
    void EmitTitleRow(const TColumnsEhList& columns) override;
    void EmitDataRow(const TColumnsEhList& columns) override;
    void EmitDataCell(TDBGridColumnEh& column, TColCellParamsEh& params) override;
    void EmitFooterRow(const TColumnsEhList& columns, int footerRow) override;
    void EmitFooterCell(int position, int footerRow, const std::string& text, TAlignment alignment,
                        const QColor& background, const QFont& font,
                        TDBGridColumnEh& column) override;

  private:
    struct FontTags {
        QFont font;
        QRgb color;
        std::string open, close;
    };
    // The tags around a text for a font; a list uses a handful of fonts, so they are made once.
    const FontTags& TagsFor(const QFont& font, const QColor& fontColor);
    void WriteLine(std::string_view text);
    void WriteCell(int width, TAlignment alignment, const QColor* background, const QFont& font,
                   std::string_view text);
    std::string piece_;
    std::vector<FontTags> tags_;
};
