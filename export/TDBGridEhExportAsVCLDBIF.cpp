/*
 * Writes the data cells in the VCLDBIF layout. EmitHead writes the eight-byte signature, the
 * column count and two bytes per column. EmitDataCell writes a type byte per cell, followed by a
 * value that depends on the field type, and EmitTail closes with one zero byte. Cells carry no row
 * or column number; only their order and the column count place them.
 */
#include "TDBGridEhExportAsVCLDBIF.h"

#include "TStream.h"

#include "TClientDataSet.h"

#include <limits>

namespace {
// Day numbers of the format count from 30 December 1899; the record set's from 17 November 1858.
constexpr std::int32_t DayOffset = 15018;
} // namespace

void TDBGridEhExportAsVCLDBIF::EmitHead() {
    TStream& s = Stream();
    s.write(std::string_view("VCLDBIF\x01", 8));
    s.writeInt32Checked(static_cast<std::int32_t>(ExportColumns().size()));
    for (TDBGridColumnEh* column : ExportColumns()) {
        // The field name is left empty: a reader matches columns by position.
        const char entry[2] = {static_cast<char>(column->Visible() ? 1 : 0), 0};
        s.write(entry, 2);
    }
}

void TDBGridEhExportAsVCLDBIF::EmitTail() {
    Stream().write(std::string_view("\0", 1));
}

void TDBGridEhExportAsVCLDBIF::WriteType(CellType type) {
    const char b = static_cast<char>(type);
    Stream().write(&b, 1);
}

void TDBGridEhExportAsVCLDBIF::WriteBytes(CellType type, std::string_view bytes) {
    WriteType(type);
    // Lengths are 32-bit; nothing a record set holds comes near that.
    const auto n = static_cast<std::int32_t>(
        std::min<std::size_t>(bytes.size(), std::numeric_limits<std::int32_t>::max()));
    Stream().writeInt32Checked(n);
    Stream().write(bytes.data(), static_cast<std::size_t>(n));
}

void TDBGridEhExportAsVCLDBIF::EmitDataCell(TDBGridColumnEh& column, TColCellParamsEh&) {
    TField* field = column.Field();
    // A column without a field and any unlisted field type both give NoValue, while a null field
    // gives Null with no value after it.
    if (!field) return WriteType(NoValue);
    if (field->isNull()) return WriteType(Null);
    TStream& s = Stream();
    switch (field->DataType) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
        WriteType(Integer);
        s.writeInt32Checked(field->asInteger());
        return;
    case TFieldType::ftBCD:
        WriteType(Float);
        s.writeDoubleChecked(field->value().asDecimal().toDouble());
        return;
    case TFieldType::ftDate:
        WriteType(Float);
        // The date is shifted by DayOffset, so record day 15018 becomes 0.0 and day 15019 becomes
        // 1.0.
        s.writeDoubleChecked(static_cast<double>(field->value().asDate().days - DayOffset));
        return;
    case TFieldType::ftString:
    case TFieldType::ftFixedChar:
        return WriteBytes(Text, field->asString());
    case TFieldType::ftBlob:
        return WriteBytes(Binary, field->value().asBlob().bytes());
    default:
        return WriteType(NoValue);
    }
}
