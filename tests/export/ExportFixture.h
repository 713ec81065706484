#pragma once
// The missing-images list in memory, shown by a grid configured as the window's DBGridEh2.
#include "TClientDataSet.h"
#include "TDBGridEh.h"
#include "TDBGridEhExport.h"
#include "TDBGridEhWidget.h"
#include "TDataSource.h"
#include "TMemoryStreamEh.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

using Rows = std::vector<std::pair<std::string, std::string>>;

struct ListFixture {
    TClientDataSet ds{nullptr, "CRepcliente"};
    TDataSource source{"DFaltantes"};
    std::unique_ptr<TDBGridEhWidget> widget;

    // Rows of (code, description); a null description is written as std::nullopt-like "\x01".
    explicit ListFixture(const std::vector<std::pair<std::string, std::string>>& rows);

    TDBGridEh& grid() { return widget->Grid(); }
    TDBGridColumnEh& column(int i) { return grid().Columns()[i]; }

    // Runs one writer class on the grid into memory.
    std::string run(TDBGridEhExportClass writer, bool allSelected = false);
};

// A record set of one row per entry with an integer, a BCD, a date and a blob field, for the
// typed cells of XLS and VCLDBIF.
struct TypedFixture {
    TClientDataSet ds{nullptr, "CTipos"};
    TDataSource source{"DTipos"};
    std::unique_ptr<TDBGridEhWidget> widget;
    TypedFixture();
    TDBGridEh& grid() { return widget->Grid(); }
    std::string run(TDBGridEhExportClass writer, bool allSelected = true);
};

std::string hex(std::string_view bytes);
