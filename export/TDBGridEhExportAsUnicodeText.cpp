/*
 * Follows the same row and cell flow as the text writer but emits UTF-16 little-endian. WriteText
 * converts each value's single-byte Windows-1252 text into the reused wide_ buffer. The CR LF and
 * tab separators are written as two-byte code units with a zero high byte.
 */
#include "TDBGridEhExportAsUnicodeText.h"

#include "TStream.h"
#include "Windows1252.h"

void TDBGridEhExportAsUnicodeText::ExportGridToStream(TStream& stream, bool allSelected) {
    // This is reset for each export, so the first row never gets a leading line break.
    FirstRow = true;
    TDBGridEhExport::ExportGridToStream(stream, allSelected);
}

void TDBGridEhExportAsUnicodeText::WriteText(std::string_view ansi) {
    wide_.clear();
    Windows1252::appendUtf16le(wide_, ansi);
    Stream().write(wide_);
}

void TDBGridEhExportAsUnicodeText::WriteRowSeparator() {
    if (FirstRow) {
        FirstRow = false;
        return;
    }
    // These four bytes are CR and LF as little-endian 16-bit units.
    Stream().write(std::string_view("\r\0\n\0", 4));
}

void TDBGridEhExportAsUnicodeText::WriteCellSeparator() {
    if (FirstCell) {
        FirstCell = false;
        return;
    }
    Stream().write(std::string_view("\t\0", 2));
}

void TDBGridEhExportAsUnicodeText::EmitTitleRow(const TColumnsEhList& columns) {
    WriteRowSeparator();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        WriteText(columns[i]->Title().Caption());
        // Titles are joined by a tab here rather than through WriteCellSeparator, so FirstCell
        // stays as it was.
        if (i + 1 < columns.size()) Stream().write(std::string_view("\t\0", 2));
    }
}

void TDBGridEhExportAsUnicodeText::EmitDataRow(const TColumnsEhList& columns) {
    WriteRowSeparator();
    FirstCell = true;
    TDBGridEhExport::EmitDataRow(columns);
}

void TDBGridEhExportAsUnicodeText::EmitDataCell(TDBGridColumnEh&, TColCellParamsEh& params) {
    WriteCellSeparator();
    WriteText(params.Text);
}

void TDBGridEhExportAsUnicodeText::EmitFooterRow(const TColumnsEhList& columns, int footerRow) {
    WriteRowSeparator();
    FirstCell = true;
    TDBGridEhExport::EmitFooterRow(columns, footerRow);
}

void TDBGridEhExportAsUnicodeText::EmitFooterCell(int, int, const std::string& text, TAlignment,
                                                  const QColor&, const QFont&, TDBGridColumnEh&) {
    WriteCellSeparator();
    WriteText(text);
}
