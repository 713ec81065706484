#pragma once
// Writes a delta to the database as generated SQL statements, one transaction per apply.
#include "Params.h"
#include "TDelta.h"

#include <string>
#include <vector>

class TDataSetProvider;
class TSQLQuery;

class TSQLResolver {
  public:
    TSQLResolver(const TDataSetProvider& provider, TSQLQuery& query);

    // Returns the error packet (empty when nothing failed); errorCount gets the failures.
    TErrorPacket applyUpdates(const TDelta& delta, int maxErrors, int& errorCount);

    // The last apply rolled the transaction back (at once, or at its end after an abort).
    bool rolledBack() const { return rolledBack_; }

    // The generated texts (four lines each ending CR LF for an insert). `table` is already
    // quoted; `quote` wraps column names. `params` receives one parameter per listed field.
    static std::string insertSQL(const TDelta& delta, const TDeltaRecord& rec,
                                 const std::string& table, const std::string& quote,
                                 TParams& params);
    static std::string updateSQL(const TDelta& delta, const TDeltaRecord& rec,
                                 const std::string& table, const std::string& quote,
                                 TParams& params);
    static std::string deleteSQL(const TDelta& delta, const TDeltaRecord& rec,
                                 const std::string& table, const std::string& quote,
                                 TParams& params);
    // TABLE_NAME of the delta, else the first name after FROM in the query, quoted part by part.
    static std::string quotedTableName(const std::string& name, const std::string& quote);

  private:
    void resolveRecord(const TDelta& delta, const TDeltaRecord& rec, const std::string& table,
                       const std::string& quote);

    const TDataSetProvider& provider_;
    TSQLQuery& query_;
    bool rolledBack_ = false;
};
