#pragma once
// The window or data module that owns record sets and providers: a record set finds its
// provider by name among its owner's providers. Providers register themselves on creation.
#include <string>
#include <vector>

class TCustomProvider;

class TComponentOwner {
  public:
    TComponentOwner() = default;
    TComponentOwner(const TComponentOwner&) = delete;
    TComponentOwner& operator=(const TComponentOwner&) = delete;
    ~TComponentOwner(); // providers still alive forget their owner
    void addProvider(TCustomProvider* p);
    void removeProvider(TCustomProvider* p);
    // Name compared without regard to case, as component names are; null when absent.
    TCustomProvider* findProvider(const std::string& name) const;

  private:
    std::vector<TCustomProvider*> providers_;
};
