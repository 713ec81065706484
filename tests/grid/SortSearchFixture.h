#pragma once
// Grids over small in-memory record sets, configured as the window configures its two grids
// (automatic and multi-column sort marking, quick search, find dialog, local sorting), with
// sorting and search installed. Texts are Windows-1252.
#include "MemTable.h"
#include "SortingAndSearch.h"
#include "TClientDataSet.h"
#include "TComponentOwner.h"
#include "TCustomProvider.h"
#include "TDBGridEh.h"
#include "TDBGridEhSortSearch.h"
#include "TDBGridEhWidget.h"
#include "TDataSource.h"

#include <memory>
#include <string>
#include <vector>

using Rows = std::vector<std::vector<std::string>>;

// Serves a fixed list of rows, in the order given, each time the record set opens: what a
// query brings back on a refill (F8).
class RowsProvider : public TCustomProvider {
  public:
    RowsProvider(TComponentOwner* owner, std::string name, std::vector<std::string> columns)
        : TCustomProvider(owner, std::move(name)), columns_(std::move(columns)) {}
    Rows rows;
    int opens = 0;

    std::unique_ptr<MemTable> AS_GetRecords(int, int& recordsOut, const std::string&,
                                            const TParams&) override {
        ++opens;
        std::vector<MemColumn> cols;
        for (const auto& c : columns_)
            cols.push_back({c, TFieldType::ftString, 60});
        auto table = std::make_unique<MemTable>(cols);
        MemTable::RowBuilder b(*table);
        for (const auto& r : rows) {
            for (std::size_t i = 0; i < r.size(); ++i)
                b.setText(static_cast<int>(i), r[i]);
            b.append();
        }
        recordsOut = static_cast<int>(rows.size());
        return table;
    }
    TParams AS_GetParams() override { return {}; }
    TErrorPacket AS_ApplyUpdates(const TDelta&, int, int& errorCount) override {
        errorCount = 0;
        return {};
    }

  private:
    std::vector<std::string> columns_;
};

struct SortSearchGrid {
    TComponentOwner owner;
    std::unique_ptr<RowsProvider> provider;
    TClientDataSet cds{&owner, "CRepcliente"};
    TDataSource ds{"DFaltantes"};
    std::unique_ptr<TDBGridEhWidget> widget;
    TDBGridEhSortSearch* search = nullptr;

    // fields: name and title caption. Without a provider the record set is created in memory
    // and filled with rows; with one, rows come from the provider at each open.
    SortSearchGrid(const std::vector<std::pair<std::string, std::string>>& fields, const Rows& rows,
                   bool withProvider = false) {
        std::vector<std::string> names;
        for (const auto& [name, caption] : fields) {
            cds.addField(name, TFieldType::ftString, 60).DisplayLabel = caption;
            names.push_back(name);
        }
        if (withProvider) {
            provider = std::make_unique<RowsProvider>(&owner, "PRepcliente", names);
            provider->rows = rows;
            cds.ProviderName = "PRepcliente";
            cds.open();
        } else {
            cds.createDataSet();
            for (const auto& r : rows) {
                cds.append();
                for (std::size_t i = 0; i < r.size(); ++i)
                    cds.field(static_cast<int>(i))->setAsString(r[i]);
                cds.post();
            }
            cds.first();
        }
        ds.setDataSet(&cds);
        widget = std::make_unique<TDBGridEhWidget>();
        TDBGridEh& g = grid();
        g.SetOptionsEh({dghFixed3D, dghHighlightFocus, dghClearSelection, dghAutoSortMarking,
                        dghMultiSortMarking, dghEnterAsTab, dghIncSearch, dghRowHighlight,
                        dghDialogFind, dghColumnResize, dghColumnMove});
        g.ColumnDefValues().Title.TitleButton = true;
        g.SortLocal = true;
        g.Columns().BeginUpdate();
        for (const auto& [name, caption] : fields) {
            TDBGridColumnEh& c = g.Columns().Add();
            c.SetFieldName(name);
            c.SetWidth(80);
        }
        g.Columns().EndUpdate();
        g.SetDataSource(&ds);
        g.SetClientSize(400, 200);
        search = &installSortingAndSearch(*widget);
    }

    TDBGridEh& grid() { return widget->Grid(); }
    TDBGridColumnEh& col(int i) { return grid().Columns()[i]; }
    void click(int column, bool ctrl = false) {
        grid().TitleClick(col(column), ctrl ? Qt::ControlModifier : Qt::NoModifier);
    }
    std::string value(int field = 0) { return cds.field(field)->asString(); }
    // The values of one field in the record set's current order.
    std::vector<std::string> order(int field = 0) {
        std::vector<std::string> out;
        for (int p = 0; p < cds.recordCount(); ++p)
            out.push_back(cds.displayTextAt(p, field));
        return out;
    }
};
