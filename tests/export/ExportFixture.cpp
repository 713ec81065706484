/*
 * Builds the two grids the export tests run against and turns their output into text. ListFixture
 * fills a code and description record set and creates the grid from it, while TypedFixture defines
 * typed fields and adds one 60-pixel column per field. Both run a writer class into a memory
 * stream, and hex prints the resulting bytes for byte-exact comparisons.
 */
#include "ExportFixture.h"

#include "GridFactory.h"

#include <cstdio>

ListFixture::ListFixture(const std::vector<std::pair<std::string, std::string>>& rows) {
    ds.addField("ARTI_COD", TFieldType::ftString, 15).DisplayLabel = "C\xF3"
                                                                     "digo";
    ds.addField("ARTI_DES", TFieldType::ftString, 60).DisplayLabel = "Descripci\xF3n";
    ds.createDataSet();
    for (const auto& [code, description] : rows) {
        ds.append();
        ds.fieldByName("ARTI_COD").setAsString(code);
        // The "\x01" marker skips setting the description, leaving it null.
        if (description != "\x01") ds.fieldByName("ARTI_DES").setAsString(description);
        ds.post();
    }
    ds.first();
    source.setDataSet(&ds);
    widget.reset(CreateDBGridEh2(&source, nullptr));
    grid().SetClientSize(400, 200);
}

std::string ListFixture::run(TDBGridEhExportClass writer, bool allSelected) {
    TMemoryStreamEh out;
    WriteGridToStream(writer, grid(), out, allSelected);
    return std::string(out.bytes());
}

TypedFixture::TypedFixture() {
    ds.addField("NUM", TFieldType::ftInteger);
    TField& importe = ds.addField("IMPORTE", TFieldType::ftBCD);
    importe.Precision = 15;
    importe.Scale = 2;
    ds.addField("FECHA", TFieldType::ftDate);
    ds.addField("FOTO", TFieldType::ftBlob);
    ds.addField("NOTA", TFieldType::ftString, 20);
    ds.createDataSet();
    source.setDataSet(&ds);
    widget = std::make_unique<TDBGridEhWidget>(nullptr);
    grid().Name = "DBGridTipos";
    for (const char* name : {"NUM", "IMPORTE", "FECHA", "FOTO", "NOTA"}) {
        TDBGridColumnEh& c = grid().Columns().Add();
        c.SetFieldName(name);
        c.SetWidth(60);
    }
    grid().SetDataSource(&source);
    grid().SetClientSize(400, 200);
}

std::string TypedFixture::run(TDBGridEhExportClass writer, bool allSelected) {
    TMemoryStreamEh out;
    WriteGridToStream(writer, grid(), out, allSelected);
    return std::string(out.bytes());
}

std::string hex(std::string_view bytes) {
    std::string s;
    char buf[4];
    for (unsigned char b : bytes) {
        // Two hex digits, a space and the terminating NUL fill buf exactly; the last space is
        // dropped below, and empty input gives an empty string.
        std::snprintf(buf, sizeof buf, "%02X ", b);
        s += buf;
    }
    if (!s.empty()) s.pop_back();
    return s;
}
