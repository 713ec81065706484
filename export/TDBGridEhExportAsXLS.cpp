/*
 * Writes a minimal binary worksheet. EmitHead checks the planned row count and writes the BOF
 * record, each title, data and footer cell becomes one LABEL, NUMBER, RK or BLANK record, and
 * EmitTail writes EOF. row_ and col_ are not taken from the grid. They advance only through
 * NextCell after each record and wrap after ExportColumns().size() cells, so every row has to
 * contribute exactly that many cells.
 */
#include "TDBGridEhExportAsXLS.h"

#include "EExportError.h"
#include "ExportMessages.h"
#include "TStream.h"

#include "DatabaseError.h"
#include "TClientDataSet.h"

namespace {
constexpr std::uint16_t BOF = 0x0809;
constexpr std::uint16_t LABEL = 0x0204;
constexpr std::uint16_t NUMBER = 0x0203;
constexpr std::uint16_t RK = 0x027E;
constexpr std::uint16_t BLANK = 0x0201;
constexpr std::uint16_t EOF_ = 0x000A;
// The integer form of an RK cell keeps 30 bits.
constexpr std::int32_t RkMin = -(1 << 29);
constexpr std::int32_t RkMax = (1 << 29) - 1;
} // namespace

void TDBGridEhExportAsXLS::ExportGridToStream(TStream& stream, bool allSelected) {
    col_ = 0;
    row_ = 0;
    TDBGridEhExport::ExportGridToStream(stream, allSelected);
}

void TDBGridEhExportAsXLS::EmitHead() {
    // Refuse before the first byte when the rows are known to exceed the sheet.
    const long long planned = PlannedRowCount();
    // With no export columns nothing is refused here, whatever the planned count.
    if (planned > MaxRows && !ExportColumns().empty())
        throw EExportError(formatMessage(ExportMessages::XlsTooManyRows, std::to_string(planned)));
    TStream& s = Stream();
    s.writeWord(BOF);
    s.writeWord(8);
    s.writeWord(0x0000);
    s.writeWord(0x0010);
    s.writeWord(0x0000);
    s.writeWord(0x0000);
}

void TDBGridEhExportAsXLS::EmitTail() {
    Stream().writeWord(EOF_);
    Stream().writeWord(0);
}

void TDBGridEhExportAsXLS::CheckRow() {
    // The check runs before each record, so the record that would land on row MaxRows throws and
    // nothing past the limit is written.
    if (row_ >= MaxRows)
        throw EExportError(
            formatMessage(ExportMessages::XlsTooManyRows, "m\xE1s de " + std::to_string(MaxRows)));
}

// Record type and length, then the cell's row, column and format index.
void TDBGridEhExportAsXLS::WriteCellHeader(std::uint16_t type, std::uint16_t length,
                                           std::uint16_t format) {
    TStream& s = Stream();
    s.writeWord(type);
    s.writeWord(length);
    s.writeWord(static_cast<std::uint16_t>(row_));
    s.writeWord(col_);
    s.writeWord(format);
}

void TDBGridEhExportAsXLS::NextCell() {
    // With 3 columns, col_ 0 and 1 step to the next column, and col_ 2 wraps to column 0 of the
    // next row.
    if (static_cast<std::size_t>(col_) + 1 == ExportColumns().size()) {
        ++row_;
        col_ = 0;
    } else {
        ++col_;
    }
}

void TDBGridEhExportAsXLS::WriteLabel(std::string_view text) {
    CheckRow();
    if (text.size() > MaxTextLength)
        throw EExportError(formatMessage(ExportMessages::XlsTextTooLong, std::to_string(row_ + 1),
                                         std::to_string(col_ + 1), std::to_string(text.size())));
    // The length counts the 6 bytes of row, column and format, the 2-byte text length and the text
    // itself, so 5 characters give 13.
    WriteCellHeader(LABEL, static_cast<std::uint16_t>(text.size() + 8));
    Stream().writeWord(static_cast<std::uint16_t>(text.size()));
    Stream().write(text);
    NextCell();
}

void TDBGridEhExportAsXLS::WriteNumber(double value) {
    CheckRow();
    // The length of 14 is the 6 bytes of cell header fields plus the 8-byte double.
    WriteCellHeader(NUMBER, 14);
    Stream().writeDoubleChecked(value);
    NextCell();
}

void TDBGridEhExportAsXLS::WriteRk(std::int32_t value) {
    // A value the 30-bit integer form cannot hold would come back as another number;
    // it goes out as a floating-point cell instead, which holds it exactly.
    if (value < RkMin || value > RkMax) {
        // The range is -536870912 to 536870911; an int outside it converts to double exactly.
        WriteNumber(value);
        return;
    }
    CheckRow();
    WriteCellHeader(RK, 10);
    // The value sits in the upper 30 bits and the low bits are set to 2 to flag the integer form,
    // so 5 is stored as 22.
    Stream().writeInt32Checked(
        static_cast<std::int32_t>(static_cast<std::uint32_t>(value) << 2 | 2u));
    NextCell();
}

void TDBGridEhExportAsXLS::WriteBlank() {
    CheckRow();
    WriteCellHeader(BLANK, 6, 0x0017);
    NextCell();
}

void TDBGridEhExportAsXLS::EmitTitleRow(const TColumnsEhList& columns) {
    for (TDBGridColumnEh* column : columns)
        WriteLabel(column->Title().Caption());
}

void TDBGridEhExportAsXLS::EmitDataCell(TDBGridColumnEh& column, TColCellParamsEh& params) {
    TField* field = column.Field();
    if (!field) return WriteBlank();
    // Key pick-list columns write the shown text, and this is checked before the null test, so a
    // null key still gets a label.
    if (column.ColumnKind() == TColumnKindEh::KeyPickListKind) return WriteLabel(params.Text);
    if (field->isNull()) return WriteBlank();
    switch (field->DataType) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
        return WriteRk(field->asInteger());
    case TFieldType::ftBCD:
        return WriteNumber(field->value().asDecimal().toDouble());
    default:
        return WriteLabel(params.Text);
    }
}

void TDBGridEhExportAsXLS::EmitFooterCell(int position, int footerRow, const std::string& text,
                                          TAlignment, const QColor&, const QFont&,
                                          TDBGridColumnEh& column) {
    const TFooterValueType type = column.Footers(footerRow).ValueType;
    if (type == fvtSum || type == fvtCount) {
        // Footer values are laid out row by row: with 4 columns, footer row 1 at position 2 reads
        // index 6.
        const std::size_t i = static_cast<std::size_t>(position) +
                              static_cast<std::size_t>(footerRow) * ExportColumns().size();
        // Stored values are scaled by 10000, so 12345678 exports as 1234.5678.
        WriteNumber(static_cast<double>(FooterValues()[i]) / 10000.0);
    } else {
        WriteLabel(text);
    }
}
