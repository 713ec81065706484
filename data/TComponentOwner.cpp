/*
 * Keeps the owner's registry of providers: each provider adds itself when built and removes itself
 * when destroyed, and an owner that dies first clears their back pointers.
 */
#include "TComponentOwner.h"

#include "Params.h"
#include "TCustomProvider.h"

#include <algorithm>

// Clearing owner_ keeps a provider that outlives its owner from calling removeProvider on a
// destroyed owner.
TComponentOwner::~TComponentOwner() {
    for (TCustomProvider* p : providers_)
        p->owner_ = nullptr;
}

void TComponentOwner::addProvider(TCustomProvider* p) {
    if (std::find(providers_.begin(), providers_.end(), p) == providers_.end())
        providers_.push_back(p);
}

void TComponentOwner::removeProvider(TCustomProvider* p) {
    providers_.erase(std::remove(providers_.begin(), providers_.end(), p), providers_.end());
}

TCustomProvider* TComponentOwner::findProvider(const std::string& name) const {
    // An empty name matches nothing; otherwise the first registered provider whose name matches is
    // returned.
    if (name.empty()) return nullptr;
    for (TCustomProvider* p : providers_)
        if (sameTextIgnoringCase(p->Name, name)) return p;
    return nullptr;
}

TCustomProvider::TCustomProvider(TComponentOwner* owner, std::string name)
    : Name(std::move(name)), owner_(owner) {
    if (owner_) owner_->addProvider(this);
}

TCustomProvider::~TCustomProvider() {
    if (owner_) owner_->removeProvider(this);
}
