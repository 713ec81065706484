/*
 * Keeps a process-wide registry of dataset features keyed by class name and resolves a record
 * set's features by walking a class chain, nearest class first. The registry starts out holding
 * the in-memory record set's features under TClientDataSet. Registering a name already present
 * (matched without regard to case) replaces that entry in place. Lookup for a record set always
 * uses the fixed TClientDataSet chain.
 */
#include "TDatasetFeaturesEh.h"

#include "GridText.h"
#include "TCDSDatasetFeaturesEh.h"

#include <algorithm>

TDatasetFeaturesEh::~TDatasetFeaturesEh() = default;

// The base does nothing, so features that cannot sort leave the order as it is.
void TDatasetFeaturesEh::ApplySorting(TDBGridEh&, TClientDataSet&) {}

const TClassChainEh& ClientDataSetClassChain() {
    static const TClassChainEh chain{"TClientDataSet", "TCustomClientDataSet", "TDataSet",
                                     "TComponent",     "TPersistent",          "TObject"};
    return chain;
}

namespace {
struct Registration {
    std::string className;
    std::shared_ptr<TDatasetFeaturesEh> features;
};

// The grids use the in-memory record set only; its features are there from the start.
std::vector<Registration>& Registry() {
    // Function-local static, built on first use.
    static std::vector<Registration> registry{
        {"TClientDataSet", std::make_shared<TCDSDatasetFeaturesEh>()}};
    return registry;
}

std::vector<Registration>::iterator Find(const std::string& className) {
    auto& reg = Registry();
    return std::find_if(reg.begin(), reg.end(), [&](const Registration& r) {
        return gridtext::AnsiSameText(r.className, className);
    });
}
} // namespace

void RegisterDatasetFeaturesEh(const std::string& className,
                               std::shared_ptr<TDatasetFeaturesEh> features) {
    if (auto it = Find(className); it != Registry().end())
        *it = {className, std::move(features)};
    else
        Registry().push_back({className, std::move(features)});
}

void UnregisterDatasetFeaturesEh(const std::string& className) {
    if (auto it = Find(className); it != Registry().end()) Registry().erase(it);
}

TDatasetFeaturesEh* GetDatasetFeaturesForClassChain(const TClassChainEh& chain) {
    // Chain order wins over registry order: features registered under TDataSet are found only
    // after TClientDataSet is unregistered. The returned pointer is owned by the entry and goes
    // when that entry is replaced or removed.
    for (const std::string& name : chain)
        if (auto it = Find(name); it != Registry().end()) return it->features.get();
    return nullptr;
}

TDatasetFeaturesEh* GetDatasetFeaturesForDataSet(const TClientDataSet&) {
    return GetDatasetFeaturesForClassChain(ClientDataSetClassChain());
}
