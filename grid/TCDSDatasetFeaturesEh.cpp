#include "TCDSDatasetFeaturesEh.h"

#include "GridText.h"
#include "TClientDataSet.h"
#include "TComponentOwner.h"
#include "TDBGridEh.h"

#include <algorithm>

TCDSDatasetFeaturesEh::SortLists TCDSDatasetFeaturesEh::BuildSortLists(const TDBGridEh& grid) {
    SortLists lists;
    for (const TDBGridColumnEh* column : grid.SortOrderColumns) {
        if (!column) continue;
        lists.fields += column->FieldName() + ";";
        if (column->Title().SortMarker() == smUpEh) lists.descFields += column->FieldName() + ";";
    }
    if (!lists.fields.empty()) lists.fields.pop_back();
    if (!lists.descFields.empty()) lists.descFields.pop_back();
    return lists;
}

void TCDSDatasetFeaturesEh::ApplySorting(TDBGridEh& grid, TClientDataSet& dataSet) {
    if (grid.SortLocal) {
        const SortLists lists = BuildSortLists(grid);
        dataSet.indexDefsUpdate();
        const auto names = dataSet.indexDefNames();
        if (std::any_of(names.begin(), names.end(), [](const std::string& n) {
                return gridtext::AnsiSameText(n, kSortIndexName);
            }))
            dataSet.deleteIndex(kSortIndexName);
        if (!lists.fields.empty()) {
            dataSet.addIndex(kSortIndexName, lists.fields, lists.descFields);
            dataSet.indexDefsUpdate();
            dataSet.setIndexName(kSortIndexName);
        } else {
            dataSet.setIndexName({});
        }
        if (dataSet.active()) dataSet.first();
        return;
    }
    // Sorting at the source: the provider's query would be asked to order its rows and the
    // record set refetched. No features exist for the query classes behind the providers, so
    // what is left is the refetch, which keeps the order the query gives.
    if (!dataSet.Owner || dataSet.ProviderName.empty() ||
        !dataSet.Owner->findProvider(dataSet.ProviderName))
        return;
    dataSet.close();
    dataSet.open();
}
