#pragma once
// Provider over a query: packs all rows of the query into a record set's table, hands out the
// query's parameters, and writes a record set's changes back through TSQLResolver.
#include "TCustomProvider.h"

#include <string>

class TSQLQuery;

struct TProviderOptions {
    bool poAllowCommandText = false; // a record set may replace the query's SQL text
    bool poDisableInserts = false;
    bool poDisableEdits = false;
    bool poDisableDeletes = false;
};

class TDataSetProvider : public TCustomProvider {
  public:
    TDataSetProvider(TComponentOwner* owner, std::string name, TSQLQuery* dataSet = nullptr);
    ~TDataSetProvider() override;

    TSQLQuery* DataSet = nullptr;
    TProviderOptions Options;

    std::unique_ptr<MemTable> AS_GetRecords(int count, int& recordsOut,
                                            const std::string& commandText,
                                            const TParams& params) override;
    TParams AS_GetParams() override;
    TErrorPacket AS_ApplyUpdates(const TDelta& delta, int maxErrors, int& errorCount) override;
    bool lastApplyRolledBack() const override { return rolledBack_; }
    // Closes the query when this provider opened it.
    void reset() override;
    bool openedQuery() const { return openedQuery_; }

  private:
    TSQLQuery& query() const;
    bool openedQuery_ = false;
    bool rolledBack_ = false;
};
