#pragma once
// Sorting of the in-memory record set: the title markers become its local index "SortIndexEh".
#include "TDatasetFeaturesEh.h"

#include <string>

class TCDSDatasetFeaturesEh : public TDatasetFeaturesEh {
  public:
    static constexpr const char* kSortIndexName = "SortIndexEh";

    void ApplySorting(TDBGridEh& grid, TClientDataSet& dataSet) override;

    // The ";"-separated field list and descending-field list of the grid's sort order.
    struct SortLists {
        std::string fields;
        std::string descFields;
    };
    static SortLists BuildSortLists(const TDBGridEh& grid);
};
