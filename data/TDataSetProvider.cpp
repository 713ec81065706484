/*
 * Serves a record set from a TSQLQuery. It packs every row of the query into a new MemTable,
 * returns the query's parameters, and hands a delta to a TSQLResolver built over the same query.
 * After reading, the provider closes the query only if it opened it (tracked by openedQuery_), so
 * a query the caller left open stays open. The rollback outcome of the last apply is kept for
 * lastApplyRolledBack.
 */
#include "TDataSetProvider.h"

#include "DatabaseError.h"
#include "TSQLQuery.h"
#include "TSQLResolver.h"

TDataSetProvider::TDataSetProvider(TComponentOwner* owner, std::string name, TSQLQuery* dataSet)
    : TCustomProvider(owner, std::move(name)), DataSet(dataSet) {}

TDataSetProvider::~TDataSetProvider() = default;

TSQLQuery& TDataSetProvider::query() const {
    if (!DataSet) throw EDatabaseError(componentError(Name, "Missing DataSet property"));
    return *DataSet;
}

void TDataSetProvider::reset() {
    if (openedQuery_ && DataSet) DataSet->close();
    openedQuery_ = false;
}

std::unique_ptr<MemTable> TDataSetProvider::AS_GetRecords(int /*count: always all rows*/,
                                                          int& recordsOut,
                                                          const std::string& commandText,
                                                          const TParams& params) {
    recordsOut = 0;
    try {
        TSQLQuery& q = query();
        // An empty command text keeps the query's SQL. A non-empty one replaces it, but only when
        // poAllowCommandText is set.
        if (!commandText.empty()) {
            if (!Options.poAllowCommandText)
                throw EDatabaseError("CommandText changes are not allowed");
            q.setSQL(commandText);
        }
        // Parameters are set only when some are given and they differ from the query's, so an
        // empty list keeps the query's own.
        if (params.count() > 0 && !(params == q.Params)) q.setParams(params);
        if (!q.active()) {
            q.open();
            openedQuery_ = true;
        }
        std::vector<MemColumn> cols;
        cols.reserve(q.columns().size());
        for (const TColumnDesc& c : q.columns())
            cols.push_back({c.name, c.type, c.size, c.precision, c.scale, c.required});
        auto table = std::make_unique<MemTable>(std::move(cols));
        const int n = table->columnCount();
        std::vector<TFieldType> types;
        for (const auto& c : table->columns())
            types.push_back(c.type);
        // Rows go straight from the cursor's buffer into the table's arena.
        MemTable::RowBuilder row(*table);
        // One blob slot per column keeps the blob handed to setBlob alive at least until the same
        // column of the next row replaces it.
        std::vector<TBlob> blobs(static_cast<std::size_t>(n));
        while (q.next()) {
            for (int c = 0; c < n; ++c) {
                if (q.isNull(c)) {
                    row.setNull(c);
                    continue;
                }
                switch (types[static_cast<std::size_t>(c)]) {
                case TFieldType::ftString:
                case TFieldType::ftFixedChar:
                    row.setText(c, q.text(c));
                    break;
                case TFieldType::ftSmallint:
                case TFieldType::ftInteger:
                    row.setInteger(c, q.integer(c));
                    break;
                case TFieldType::ftDate:
                    row.setDate(c, q.date(c));
                    break;
                case TFieldType::ftBCD:
                    row.setValue(c, TValue(q.decimal(c)));
                    break;
                case TFieldType::ftBlob:
                case TFieldType::ftUnknown:
                    blobs[static_cast<std::size_t>(c)] = q.blob(c);
                    row.setBlob(c, blobs[static_cast<std::size_t>(c)]);
                    break;
                }
            }
            row.append();
            ++recordsOut;
        }
        // Both the normal path and the failure path call reset, so a query opened by this call is
        // closed either way; on failure recordsOut keeps the number of rows appended so far.
        reset();
        return table;
    } catch (...) {
        reset();
        throw;
    }
}

TParams TDataSetProvider::AS_GetParams() {
    return query().Params;
}

TErrorPacket TDataSetProvider::AS_ApplyUpdates(const TDelta& delta, int maxErrors,
                                               int& errorCount) {
    // Cleared first, so that if building or running the resolver throws, lastApplyRolledBack
    // reports false rather than the previous apply's result.
    rolledBack_ = false;
    TSQLResolver resolver(*this, query());
    TErrorPacket errors = resolver.applyUpdates(delta, maxErrors, errorCount);
    rolledBack_ = resolver.rolledBack();
    return errors;
}
