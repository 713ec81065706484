#pragma once
// The window or data module that owns record sets and providers: a record set finds its
// provider by name among its owner's providers.
#include <string>
#include <vector>

class TDataSetProvider;

class TComponentOwner {
public:
    void addProvider(TDataSetProvider* p);
    void removeProvider(TDataSetProvider* p);
    // Name compared without regard to case, as component names are; null when absent.
    TDataSetProvider* findProvider(const std::string& name) const;

private:
    std::vector<TDataSetProvider*> providers_;
};
