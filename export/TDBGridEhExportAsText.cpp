/*
 * Writes tab-separated rows through the base export. Each title, data and footer row starts with
 * WriteRowSeparator, which writes CR LF before every row but the first. Data and footer cells
 * start with WriteCellSeparator, which writes a tab before every cell but the first of its row.
 * The CSV writer reuses this flow and replaces the separator and value hooks.
 */
#include "TDBGridEhExportAsText.h"

#include "TStream.h"

void TDBGridEhExportAsText::ExportGridToStream(TStream& stream, bool allSelected) {
    // Resetting FirstRow lets a writer be reused without a leading line break on the next export.
    FirstRow = true;
    TDBGridEhExport::ExportGridToStream(stream, allSelected);
}

void TDBGridEhExportAsText::WriteRowSeparator() {
    if (FirstRow) {
        FirstRow = false;
        return;
    }
    Stream().write("\r\n", 2);
}

void TDBGridEhExportAsText::WriteCellSeparator() {
    if (FirstCell) {
        FirstCell = false;
        return;
    }
    Stream().write("\t", 1);
}

void TDBGridEhExportAsText::WriteValue(const std::string& text) {
    Stream().write(text);
}

void TDBGridEhExportAsText::EmitTitleRow(const TColumnsEhList& columns) {
    WriteRowSeparator();
    // The title row places TitleSeparator between captions itself and leaves FirstCell untouched.
    const char separator = TitleSeparator();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        WriteValue(columns[i]->Title().Caption());
        if (i + 1 < columns.size()) Stream().write(&separator, 1);
    }
}

void TDBGridEhExportAsText::EmitDataRow(const TColumnsEhList& columns) {
    WriteRowSeparator();
    FirstCell = true;
    TDBGridEhExport::EmitDataRow(columns);
}

void TDBGridEhExportAsText::EmitDataCell(TDBGridColumnEh&, TColCellParamsEh& params) {
    WriteCellSeparator();
    WriteValue(params.Text);
}

void TDBGridEhExportAsText::EmitFooterRow(const TColumnsEhList& columns, int footerRow) {
    WriteRowSeparator();
    FirstCell = true;
    TDBGridEhExport::EmitFooterRow(columns, footerRow);
}

void TDBGridEhExportAsText::EmitFooterCell(int, int, const std::string& text, TAlignment,
                                           const QColor&, const QFont&, TDBGridColumnEh&) {
    WriteCellSeparator();
    WriteValue(text);
}
