#pragma once
// What a record set asks of its provider (the provider interface's calls). TDataSetProvider
// serves them from a query; tests may serve them from memory.
#include "MemTable.h"
#include "Params.h"
#include "TDelta.h"

#include <memory>
#include <string>

class TComponentOwner;

class TCustomProvider {
  public:
    // Registers with the owner so that record sets of the same owner find it by name.
    explicit TCustomProvider(TComponentOwner* owner = nullptr, std::string name = {});
    TCustomProvider(const TCustomProvider&) = delete;
    TCustomProvider& operator=(const TCustomProvider&) = delete;
    virtual ~TCustomProvider();

    std::string Name;
    TComponentOwner* owner() const { return owner_; }

    // All records (count -1) of the source for the command text and packed parameters, as a
    // table the record set keeps; recordsOut gets the number of records in it.
    virtual std::unique_ptr<MemTable> AS_GetRecords(int count, int& recordsOut,
                                                    const std::string& commandText,
                                                    const TParams& params) = 0;
    virtual TParams AS_GetParams() = 0;
    // Writes the delta; returns the error packet (empty when nothing failed).
    virtual TErrorPacket AS_ApplyUpdates(const TDelta& delta, int maxErrors, int& errorCount) = 0;
    // Whether the last apply rolled its transaction back, so that none of its changes stayed
    // in the database.
    virtual bool lastApplyRolledBack() const { return false; }
    // The record set closed: release what reading held (the query the provider opened).
    virtual void reset() {}

  private:
    friend class TComponentOwner;
    TComponentOwner* owner_;
};
