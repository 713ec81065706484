#pragma once
// What a grid may ask of the record set behind it beyond reading it: sorting by the title
// markers. Features are registered per record-set class name; a record set gets the features of
// its own class or of its nearest registered ancestor, so a derived record set inherits them.
#include <memory>
#include <string>
#include <vector>

class TClientDataSet;
class TDBGridEh;

class TDatasetFeaturesEh {
  public:
    TDatasetFeaturesEh() = default;
    TDatasetFeaturesEh(const TDatasetFeaturesEh&) = delete;
    TDatasetFeaturesEh& operator=(const TDatasetFeaturesEh&) = delete;
    virtual ~TDatasetFeaturesEh();

    // Orders the grid's record set as the grid's SortOrderColumns say.
    virtual void ApplySorting(TDBGridEh& grid, TClientDataSet& dataSet);
};

// A class chain lists a class name first and then its ancestors, nearest first.
using TClassChainEh = std::vector<std::string>;

// The chain of the in-memory record set, as the component library names its classes.
const TClassChainEh& ClientDataSetClassChain();

// Registers features for a class name; a second registration of the same name (compared
// without regard to case) replaces the first.
void RegisterDatasetFeaturesEh(const std::string& className,
                               std::shared_ptr<TDatasetFeaturesEh> features);
void UnregisterDatasetFeaturesEh(const std::string& className);
// The features of the nearest class of the chain that has any; null when none has.
TDatasetFeaturesEh* GetDatasetFeaturesForClassChain(const TClassChainEh& chain);
TDatasetFeaturesEh* GetDatasetFeaturesForDataSet(const TClientDataSet& dataSet);
