/*
 * Writes the grid as an RTF table in two passes. ExportGridToStream runs the base export into the
 * memory stream body_, and meanwhile every cell enters its colours and font into colors_ and
 * fonts_. Only then is the head with both tables written to the real stream, followed by the
 * staged body. Each row is a row definition from WriteRowStart, one WriteCell per cell, and
 * WriteRowEnd. All table state is cleared before and after each export, so one writer can be
 * reused.
 */
#include "TDBGridEhExportAsRTF.h"

#include "AnsiText.h"
#include "ExportFormat.h"
#include "TStream.h"

#include "TDBGridEh.h"

#include <algorithm>

namespace {
// Every border uses colour 0, which ExportGridToStream always seeds as black.
constexpr std::string_view CellBorders = "\\clbrdrl\\brdrs\\brdrcf0\r\n"
                                         "\\clbrdrt\\brdrs\\brdrcf0\r\n"
                                         "\\clbrdrb\\brdrs\\brdrcf0\r\n"
                                         "\\clbrdrr\\brdrs\\brdrcf0\r\n";

const char* alignmentWord(TAlignment a) {
    switch (a) {
    case taRightJustify:
        return "\\qr";
    case taCenter:
        return "\\qc";
    default:
        return "\\ql";
    }
}
} // namespace

void TDBGridEhExportAsRTF::AppendEscaped(std::string& out, std::string_view text) {
    for (char c : text) {
        if (c == '\\' || c == '{' || c == '}') out += '\\';
        out += c;
    }
}

int TDBGridEhExportAsRTF::ColorIndex(const QColor& color) {
    // The alpha byte is masked off, so colours that differ only in alpha share one index.
    const QRgb rgb = ExportFormat::rgbOf(color) & 0xFFFFFF;
    const auto it = std::find(colors_.begin(), colors_.end(), rgb);
    if (it != colors_.end()) return static_cast<int>(it - colors_.begin());
    colors_.push_back(rgb);
    return static_cast<int>(colors_.size()) - 1;
}

int TDBGridEhExportAsRTF::FontIndex(const QFont& font) {
    // Fonts are told apart by family name only; size and styles go into each cell's format piece.
    const std::string name = AnsiText::fromQString(font.family());
    const auto it = std::find(fonts_.begin(), fonts_.end(), name);
    if (it != fonts_.end()) return static_cast<int>(it - fonts_.begin());
    fonts_.push_back(name);
    return static_cast<int>(fonts_.size()) - 1;
}

void TDBGridEhExportAsRTF::ExportGridToStream(TStream& stream, bool allSelected) {
    body_ = std::make_unique<TMemoryStreamEh>();
    colors_.clear();
    fonts_.clear();
    formats_.clear();
    // The guard releases the staged body and the tables even when the base export throws.
    struct Release {
        TDBGridEhExportAsRTF& w;
        ~Release() {
            w.body_.reset();
            w.colors_.clear();
            w.fonts_.clear();
            w.formats_.clear();
        }
    } release{*this};

    // Seeding puts black, white and the button-face colour at indices 0, 1 and 2 before any cell
    // adds its own.
    ColorIndex(QColor(0, 0, 0));
    ColorIndex(QColor(255, 255, 255));
    ColorIndex(TDBGridEh::clBtnFace());

    // With body_ as the target stream, every row and cell is written into memory and not into
    // stream.
    TDBGridEhExport::ExportGridToStream(*body_, allSelected);

    std::string head = "{\\rtf0\\ansi\r\n{\\colortbl";
    for (QRgb c : colors_)
        head += "\\red" + std::to_string(qRed(c)) + "\\green" + std::to_string(qGreen(c)) +
                "\\blue" + std::to_string(qBlue(c)) + ";";
    head += "}\r\n{\\fonttbl";
    for (std::size_t i = 0; i < fonts_.size(); ++i)
        head += "\\f" + std::to_string(i) + "\\fnil " + fonts_[i] + ";";
    head += "}\r\n";
    stream.write(head);
    // The closing brace written by EmitTail is part of the body, and it closes the group that the
    // head opens.
    stream.writeBuffer(body_->data(), static_cast<std::size_t>(body_->size()));
}

void TDBGridEhExportAsRTF::WriteLine(std::string_view text) {
    Stream().write(text);
    Stream().write("\r\n", 2);
}

void TDBGridEhExportAsRTF::EmitTail() {
    Stream().write("}", 1);
}

void TDBGridEhExportAsRTF::WriteRowStart(const TColumnsEhList& columns, RowKind kind,
                                         int footerRow) {
    TDBGridEh& grid = Grid();
    Stream().write("\\trowd");
    WriteLine("\\trgaph40");
    const long double ppi = ExportFormat::screenPixelsPerInch();
    long long edge = 0;
    for (TDBGridColumnEh* column : columns) {
        Stream().write(CellBorders);
        // Cell edges are cumulative right borders in twips, computed as pixels / ppi * 1440 and
        // truncated for each column. At 96 ppi, widths of 100 and 50 give 1500 and 2250.
        edge += static_cast<long long>(static_cast<long double>(column->Width()) / ppi * 1440.0L);
        QColor shading;
        switch (kind) {
        case RowKind::Title:
            shading = column->Title().Color();
            break;
        case RowKind::Data: {
            shading = column->Color();
            // For data rows the grid's cell-parameters handler may change shading for the current
            // record; the font and state it gets are thrown away.
            if (grid.OnGetCellParams) {
                QFont font = column->Font();
                TColCellParamsEh state;
                grid.OnGetCellParams(grid, *column, font, shading, state);
            }
            break;
        }
        case RowKind::Footer:
            shading = column->Footers(footerRow).Color();
            break;
        }
        // The cell colour as the cell's background: word processors that honour shading draw
        // a full-strength pattern in the pattern colour, which hides the text.
        Stream().write("\\clcbpat" + std::to_string(ColorIndex(shading)));
        WriteLine("\\cellx" + std::to_string(edge));
    }
    // This group is closed by the "}" in WriteRowEnd.
    WriteLine("{\\trrh0");
}

void TDBGridEhExportAsRTF::WriteRowEnd() {
    WriteLine("\\pard\\intbl\\row}");
}

void TDBGridEhExportAsRTF::WriteCell(TAlignment alignment, const QFont& font, std::string_view text,
                                     const QColor& background) {
    // This sets the space before and after each paragraph, in twips: 12 for a Flat grid and 24
    // otherwise.
    const char* spacing = Grid().Flat ? "12" : "24";
    piece_ = "\\pard\\intbl{";
    piece_ += alignmentWord(alignment);
    piece_ += "\\sb";
    piece_ += spacing;
    piece_ += "\\sa";
    piece_ += spacing;
    const QRgb bg = ExportFormat::rgbOf(background);
    const Format* format = nullptr;
    for (const Format& f : formats_)
        if (f.background == bg && f.font == font) format = &f;
    if (!format) {
        // Entering the font and the colours here keeps the tables in the order of first use.
        std::string p = "\\fs" + std::to_string(2 * ExportFormat::pointSize(font));
        if (font.bold()) p += "\\b";
        if (font.italic()) p += "\\i";
        if (font.strikeOut()) p += "\\strike";
        if (font.underline()) p += "\\ul";
        p += "\\f" + std::to_string(FontIndex(font));
        p += "\\cf" + std::to_string(ColorIndex(FontColor(font)));
        p += "\\cb" + std::to_string(ColorIndex(background));
        p += ' ';
        // At most 16 pieces are kept. When a dropped pair comes back, its piece is rebuilt with
        // the same table indices, because ColorIndex and FontIndex reuse existing entries.
        if (formats_.size() >= 16) formats_.erase(formats_.begin());
        formats_.push_back({font, bg, std::move(p)});
        format = &formats_.back();
    }
    piece_ += format->piece;
    AppendEscaped(piece_, text);
    // The closing brace ends the group that was opened after \intbl.
    piece_ += "\\cell}\r\n";
    Stream().write(piece_);
}

void TDBGridEhExportAsRTF::EmitTitleRow(const TColumnsEhList& columns) {
    WriteRowStart(columns, RowKind::Title, 0);
    for (TDBGridColumnEh* column : columns) {
        const TColumnTitleEh& title = column->Title();
        WriteCell(title.Alignment(), title.Font(), title.Caption(), title.Color());
    }
    WriteRowEnd();
}

void TDBGridEhExportAsRTF::EmitDataRow(const TColumnsEhList& columns) {
    WriteRowStart(columns, RowKind::Data, 0);
    TDBGridEhExport::EmitDataRow(columns);
    WriteRowEnd();
}

void TDBGridEhExportAsRTF::EmitDataCell(TDBGridColumnEh&, TColCellParamsEh& params) {
    WriteCell(params.Alignment, *params.Font, params.Text, params.Background);
}

void TDBGridEhExportAsRTF::EmitFooterRow(const TColumnsEhList& columns, int footerRow) {
    WriteRowStart(columns, RowKind::Footer, footerRow);
    TDBGridEhExport::EmitFooterRow(columns, footerRow);
    WriteRowEnd();
}

void TDBGridEhExportAsRTF::EmitFooterCell(int, int, const std::string& text, TAlignment alignment,
                                          const QColor& background, const QFont& font,
                                          TDBGridColumnEh&) {
    WriteCell(alignment, font, text, background);
}
