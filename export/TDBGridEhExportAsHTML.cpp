/*
 * Writes the grid as an HTML table. EmitHead opens the document and the table, and each title,
 * data and footer row is wrapped in TR tags. Every cell goes through WriteCell, which builds the
 * whole TD in the reused piece_ buffer and writes it in one call. Font markup comes from TagsFor,
 * a small per-writer cache keyed by font and RGB colour. Text is escaped by AppendEscaped, and
 * EmitTail closes the table and the document.
 */
#include "TDBGridEhExportAsHTML.h"

#include "AnsiText.h"
#include "ExportFormat.h"
#include "TStream.h"

#include "TDBGridEh.h"

using ExportFormat::colorHex;

void TDBGridEhExportAsHTML::AppendEscaped(std::string& out, std::string_view text) {
    // An empty cell gets a non-breaking space, so it still has content.
    if (text.empty()) {
        out += "&nbsp";
        return;
    }
    // The entities go out without their closing semicolon, as the readers of these files
    // have always received them.
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp";
            break;
        case '<':
            out += "&lt";
            break;
        case '>':
            out += "&gt";
            break;
        case '"':
            out += "&quot";
            break;
        default:
            out += c;
            break;
        }
    }
}

const char* TDBGridEhExportAsHTML::AlignmentWord(TAlignment alignment) {
    switch (alignment) {
    case taRightJustify:
        return "RIGHT";
    case taCenter:
        return "CENTER";
    default:
        return "LEFT";
    }
}

const TDBGridEhExportAsHTML::FontTags& TDBGridEhExportAsHTML::TagsFor(const QFont& font,
                                                                      const QColor& fontColor) {
    // Entries are matched on the RGB value and the full font, so two colours with the same RGB
    // share one entry.
    const QRgb rgb = ExportFormat::rgbOf(fontColor);
    for (const FontTags& t : tags_)
        if (t.color == rgb && t.font == font) return t;
    FontTags t{font, rgb, {}, {}};
    t.open = "<FONT STYLE=\"font-family: ";
    t.open += AnsiText::fromQString(font.family());
    t.open += "; font-size: ";
    t.open += std::to_string(ExportFormat::pointSize(font));
    t.open += "pt; color: #";
    t.open += colorHex(fontColor);
    t.open += "\">";
    if (font.bold()) t.open += "<B>";
    if (font.italic()) t.open += "<I>";
    if (font.underline()) t.open += "<U>";
    if (font.strikeOut()) t.open += "<STRIKE>";
    if (font.bold()) t.close += "</B>";
    if (font.italic()) t.close += "</I>";
    if (font.underline()) t.close += "</U>";
    if (font.strikeOut()) t.close += "</STRIKE>";
    t.close += "</FONT>";
    // At most 16 entries are kept, and the oldest is dropped first. The returned reference is only
    // good until the next call, because that call may move or erase entries.
    if (tags_.size() >= 16) tags_.erase(tags_.begin());
    tags_.push_back(std::move(t));
    return tags_.back();
}

std::string TDBGridEhExportAsHTML::FontPiece(const QFont& font, const QColor& fontColor,
                                             std::string_view text) {
    // A fresh writer is used, so its cache starts empty on every call and the tags are built anew.
    TDBGridEhExportAsHTML w;
    const FontTags& t = w.TagsFor(font, fontColor);
    std::string s = t.open;
    AppendEscaped(s, text);
    s += t.close;
    return s;
}

void TDBGridEhExportAsHTML::WriteLine(std::string_view text) {
    Stream().write(text);
    Stream().write("\r\n", 2);
}

void TDBGridEhExportAsHTML::EmitHead() {
    TDBGridEh& grid = Grid();
    WriteLine("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2//EN\">");
    WriteLine("<html>");
    WriteLine("<head>");
    WriteLine("<title>");
    WriteLine(grid.Name);
    WriteLine("</title>");
    // The bytes are Windows-1252; readers that assume UTF-8 otherwise garble every accent.
    WriteLine("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">");
    WriteLine("</head>");
    WriteLine("<body>");
    std::string table = "<table ";
    const TDBGridOptions options = grid.Options();
    // With neither column nor row lines the table has no border. With lines, Ctl3D picks BORDER=1;
    // otherwise the table gets CELLSPACING=1 with no border.
    if (!options.contains(dgColLines) && !options.contains(dgRowLines))
        table += "BORDER=0 CELLSPACING=0 CELLPADDING=";
    else if (grid.Ctl3D)
        table += "BORDER=1 CELLSPACING=0 CELLPADDING=";
    else
        table += "BORDER=0 CELLSPACING=1 CELLPADDING=";
    // Padding is 1 for a Flat grid and 2 otherwise, and the table background is the grid's
    // FixedColor.
    table += grid.Flat ? "1" : "2";
    table += " BGCOLOR=#" + colorHex(grid.FixedColor()) + ">\r\n";
    WriteLine(table);
}

void TDBGridEhExportAsHTML::EmitTail() {
    WriteLine("</table>");
    WriteLine("</body>");
    WriteLine("</html>");
}

void TDBGridEhExportAsHTML::WriteCell(int width, TAlignment alignment, const QColor* background,
                                      const QFont& font, std::string_view text) {
    // Titles pass a null background and so get no BGCOLOR, while data and footer cells always pass
    // one.
    piece_ = "  <TD WIDTH=";
    piece_ += std::to_string(width);
    piece_ += " ALIGN=\"";
    piece_ += AlignmentWord(alignment);
    piece_ += '"';
    if (background) piece_ += " BGCOLOR=#" + colorHex(*background);
    piece_ += '>';
    // The text colour comes from FontColor(font), so it becomes part of the cache key through its
    // RGB value.
    const FontTags& t = TagsFor(font, FontColor(font));
    piece_ += t.open;
    AppendEscaped(piece_, text);
    piece_ += t.close;
    piece_ += "</TD>\r\n";
    Stream().write(piece_);
}

void TDBGridEhExportAsHTML::EmitTitleRow(const TColumnsEhList& columns) {
    WriteLine("<TR>");
    for (TDBGridColumnEh* column : columns) {
        const TColumnTitleEh& title = column->Title();
        WriteCell(column->Width(), title.Alignment(), nullptr, title.Font(), title.Caption());
    }
    WriteLine("</TR>");
}

void TDBGridEhExportAsHTML::EmitDataRow(const TColumnsEhList& columns) {
    WriteLine("<TR>");
    // The cells that the base export writes land between these two TR tags.
    TDBGridEhExport::EmitDataRow(columns);
    WriteLine("</TR>");
}

void TDBGridEhExportAsHTML::EmitDataCell(TDBGridColumnEh& column, TColCellParamsEh& params) {
    WriteCell(column.Width(), params.Alignment, &params.Background, *params.Font, params.Text);
}

void TDBGridEhExportAsHTML::EmitFooterRow(const TColumnsEhList& columns, int footerRow) {
    WriteLine("<TR>");
    TDBGridEhExport::EmitFooterRow(columns, footerRow);
    WriteLine("</TR>");
}

void TDBGridEhExportAsHTML::EmitFooterCell(int, int footerRow, const std::string& text, TAlignment,
                                           const QColor& background, const QFont& font,
                                           TDBGridColumnEh& column) {
    // The alignment passed in is ignored; the column's own alignment for this footer row is used.
    WriteCell(column.Width(), column.Footers(footerRow).Alignment(), &background, font, text);
}
