/*
 * Two fixtures build a client data set, fill and post their rows, move it back to the first
 * record, attach it to a data source and only then hand that source to a factory function that
 * creates the grid widget. The client size is fixed afterwards so that cell and title geometry in
 * the tests is the same on every run. The members are declared data set, source, widget, so the
 * widget is destroyed first, while the source it was given still exists.
 */
#pragma once
// Record sets shaped like the main window's two lists, and grids configured as the window does.
#include "GridFactory.h"
#include "TClientDataSet.h"
#include "TDBGridEh.h"
#include "TDBGridEhWidget.h"
#include "TDataSource.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct FoundDocs {
    TClientDataSet cds{nullptr, "CEncontrados"};
    TDataSource ds{"DRepcliente"};
    std::unique_ptr<TDBGridEhWidget> widget;

    // rows: NUMERO and ENCONTRADO (nullopt leaves it null, as the import does).
    explicit FoundDocs(
        const std::vector<std::pair<std::string, std::optional<std::string>>>& rows) {
        cds.addField("NUMERO", TFieldType::ftString, 15);
        cds.addField("ENCONTRADO", TFieldType::ftString, 1).DisplayLabel = "Encontrado";
        // TIPO is defined but no row ever sets it, so it stays null in every record.
        cds.addField("TIPO", TFieldType::ftInteger);
        cds.createDataSet();
        for (const auto& [numero, encontrado] : rows) {
            cds.append();
            cds.fieldByName("NUMERO").setAsString(numero);
            if (encontrado) cds.fieldByName("ENCONTRADO").setAsString(*encontrado);
            cds.post();
        }
        // Tests rely on the grid starting on record 1 in row 0, so the cursor is reset after the
        // last post.
        cds.first();
        ds.setDataSet(&cds);
        // The widget takes ownership of the raw pointer returned by the factory.
        widget.reset(CreateDBGridEh1(&ds, nullptr));
        grid().SetClientSize(400, 300);
    }
    TDBGridEh& grid() { return widget->Grid(); }
};

struct Missing {
    TClientDataSet cds{nullptr, "CRepcliente"};
    TDataSource ds{"DFaltantes"};
    std::unique_ptr<TDBGridEhWidget> widget;

    explicit Missing(int rows, int clientHeight = 300) {
        // The trailing true makes the field required; a test relies on a post without ARTI_DES
        // failing.
        TField& cod = cds.addField("ARTI_COD", TFieldType::ftString, 15, true);
        // The literal is split because 'd' is a hex digit and would otherwise be read as part of
        // the \xF3 escape; the 'n' after the escape in the next label is not.
        cod.DisplayLabel = "C\xF3"
                           "digo";
        TField& des = cds.addField("ARTI_DES", TFieldType::ftString, 60, true);
        des.DisplayLabel = "Descripci\xF3n";
        cds.createDataSet();
        for (int i = 0; i < rows; ++i) {
            cds.append();
            char code[16];
            // For i = 2 this gives "A00002" and the description "Articulo A00002"; the 16-byte
            // buffer holds any int after the 'A'.
            std::snprintf(code, sizeof code, "A%05d", i);
            cds.fieldByName("ARTI_COD").setAsString(code);
            cds.fieldByName("ARTI_DES").setAsString(std::string("Articulo ") + code);
            cds.post();
        }
        cds.first();
        ds.setDataSet(&cds);
        widget.reset(CreateDBGridEh2(&ds, nullptr));
        // The height can be lowered so that fewer data rows are visible.
        grid().SetClientSize(400, clientHeight);
    }
    TDBGridEh& grid() { return widget->Grid(); }
};
