/*
 * Turns each record of a delta into one generated insert, update or delete statement with "?"
 * markers and runs it through the query's connection, inside one transaction per apply.
 * applyUpdates first marks key fields from the table's primary key when the delta has none, quotes
 * the table name once, then calls resolveRecord for each record. resolveRecord checks the
 * provider's options, builds the text with insertSQL, updateSQL or deleteSQL, and requires exactly
 * one affected row. Failures go into an error packet until maxErrors is passed, and a transaction
 * started here is then committed or rolled back. rolledBack_ is shared by resolveRecord and
 * applyUpdates so that neither ends a transaction that the other already rolled back.
 */
#include "TSQLResolver.h"

#include "DatabaseError.h"
#include "TDataSetProvider.h"
#include "TSQLQuery.h"

#include <exception>

namespace {
// A field without provider flags counts as in update and in where and is never hidden; when flags
// are present, they decide.
bool inUpdate(const TDeltaField& f) {
    return !f.hasFlags || f.flags.pfInUpdate;
}
bool inWhere(const TDeltaField& f) {
    return !f.hasFlags || f.flags.pfInWhere;
}
bool hidden(const TDeltaField& f) {
    return f.hasFlags && f.flags.pfHidden;
}

// Column name for the statement: the part of the origin after its last dot, so origin "T.COL"
// gives "COL". An empty origin falls back to the field's own name.
std::string originOf(const TDeltaField& f) {
    if (f.origin.empty()) return f.name;
    const auto dot = f.origin.rfind('.');
    return dot == std::string::npos ? f.origin : f.origin.substr(dot + 1);
}

// A field the statement may write: a stored column of a known type that nobody protects.
bool writable(const TDeltaField& f) {
    return inUpdate(f) && f.type != TFieldType::ftUnknown && !f.readOnly && !hidden(f);
}

// Parameters are appended in the same order as the "?" markers, because execSQL binds them by
// position.
void addParam(TParams& params, const TDeltaField& f, const TValue& v) {
    TParam& p = params.add(f.name, f.type, TParamType::ptInput);
    p.value = v;
}

// If any field is flagged as key, only key fields locate the row; otherwise every where-field
// except blobs does. A null old value gives "is null" with no parameter, since "= ?" never matches
// null. Example: keys A (old 5) and B (old null) give "A = ? and B is null" with one parameter, 5.
std::string whereClause(const std::vector<TDeltaField>& fields, const TDeltaRecord& rec,
                        const std::string& q, TParams& params) {
    bool anyKey = false;
    for (const auto& f : fields)
        anyKey = anyKey || (f.hasFlags && f.flags.pfInKey);
    std::string where;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const TDeltaField& f = fields[i];
        const bool use =
            anyKey ? (f.hasFlags && f.flags.pfInKey) : (inWhere(f) && f.type != TFieldType::ftBlob);
        if (!use || f.type == TFieldType::ftUnknown || hidden(f)) continue;
        if (!where.empty()) where += " and\r\n  ";
        // A record with fewer old values than fields treats the missing ones as null.
        const TValue old = i < rec.oldValues.size() ? rec.oldValues[i] : TValue();
        if (old.isNull()) {
            where += q + originOf(f) + q + " is null";
        } else {
            where += q + originOf(f) + q + " = ?";
            addParam(params, f, old);
        }
    }
    return where;
}
} // namespace

TSQLResolver::TSQLResolver(const TDataSetProvider& provider, TSQLQuery& query)
    : provider_(provider), query_(query) {}

// A name that already starts or ends with a quote-like character, or that has more than three
// dotted parts, is returned unchanged. Otherwise each part is wrapped: S.T with quote " becomes
// "S"."T". An empty name gives an empty result, which resolveRecord then rejects.
std::string TSQLResolver::quotedTableName(const std::string& name, const std::string& quote) {
    if (name.empty()) return {};
    const auto quoteLike = [](char c) { return c == '"' || c == '\'' || c == '`'; };
    if (quoteLike(name.front()) || quoteLike(name.back())) return name;
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const auto dot = name.find('.', start);
        parts.push_back(
            name.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    if (parts.size() > 3) return name;
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i)
        out += (i ? "." : "") + quote + parts[i] + quote;
    return out;
}

// Only writable fields that the record assigned are listed. An assigned field past the end of
// newValues is inserted as null.
std::string TSQLResolver::insertSQL(const TDelta& delta, const TDeltaRecord& rec,
                                    const std::string& table, const std::string& q,
                                    TParams& params) {
    std::string columns, markers;
    for (std::size_t i = 0; i < delta.fields.size(); ++i) {
        const TDeltaField& f = delta.fields[i];
        if (!writable(f) || i >= rec.assigned.size() || !rec.assigned[i]) continue;
        if (!columns.empty()) {
            columns += ", ";
            markers += ", ";
        }
        columns += q + originOf(f) + q;
        markers += "?";
        addParam(params, f, i < rec.newValues.size() ? rec.newValues[i] : TValue());
    }
    return "insert into " + table + "\r\n  (" + columns + ")\r\nvalues\r\n  (" + markers + ")\r\n";
}

// SET parameters are added before the WHERE parameters, which matches the order of the markers in
// the text.
std::string TSQLResolver::updateSQL(const TDelta& delta, const TDeltaRecord& rec,
                                    const std::string& table, const std::string& q,
                                    TParams& params) {
    std::string set;
    for (std::size_t i = 0; i < delta.fields.size(); ++i) {
        const TDeltaField& f = delta.fields[i];
        if (!writable(f) || i >= rec.assigned.size() || !rec.assigned[i]) continue;
        if (!set.empty()) set += ", ";
        set += q + originOf(f) + q + " = ?";
        addParam(params, f, i < rec.newValues.size() ? rec.newValues[i] : TValue());
    }
    const std::string where = whereClause(delta.fields, rec, q, params);
    return "update " + table + " set\r\n  " + set + "\r\nwhere\r\n  " + where + "\r\n";
}

std::string TSQLResolver::deleteSQL(const TDelta& delta, const TDeltaRecord& rec,
                                    const std::string& table, const std::string& q,
                                    TParams& params) {
    return "delete from " + table + "\r\nwhere\r\n  " + whereClause(delta.fields, rec, q, params) +
           "\r\n";
}

// The permission checks come before the table-name check, so a disabled kind reports its own
// message even when there is no table.
void TSQLResolver::resolveRecord(const TDelta& delta, const TDeltaRecord& rec,
                                 const std::string& table, const std::string& quote) {
    const TProviderOptions& o = provider_.Options;
    TParams params;
    std::string sql;
    switch (rec.kind) {
    case TUpdateKind::ukInsert:
        if (o.poDisableInserts) throw EDatabaseError("Inserts are not allowed");
        break;
    case TUpdateKind::ukModify:
        if (o.poDisableEdits) throw EDatabaseError("Modifications are not allowed");
        break;
    case TUpdateKind::ukDelete:
        if (o.poDisableDeletes) throw EDatabaseError("Deletes are not allowed");
        break;
    }
    if (table.empty()) throw EDatabaseError("Unable to resolve records.  Table name not found.");
    switch (rec.kind) {
    case TUpdateKind::ukInsert:
        sql = insertSQL(delta, rec, table, quote, params);
        break;
    case TUpdateKind::ukModify:
        sql = updateSQL(delta, rec, table, quote, params);
        break;
    case TUpdateKind::ukDelete:
        sql = deleteSQL(delta, rec, table, quote, params);
        break;
    }
    // Zero rows means the old values no longer match any row. More than one row means the where
    // clause did not single out a row; those rows are already changed, so the whole transaction is
    // rolled back and flagged before throwing.
    const std::int64_t rows = query_.execSQL(sql, params);
    if (rows == 0) throw EDatabaseError("Record not found or changed by another user");
    if (rows > 1) {
        query_.rollback();
        rolledBack_ = true;
        throw EDatabaseError("Update affected more than 1 record.");
    }
}

// A transaction already open on the connection is left to whoever opened it; only one started here
// is ended here.
TErrorPacket TSQLResolver::applyUpdates(const TDelta& deltaIn, int maxErrors, int& errorCount) {
    errorCount = 0;
    TErrorPacket errors;
    bool started = false;
    if (!query_.inTransaction()) {
        query_.startTransaction();
        started = true;
    }
    // A value of -1 means no limit. An abort lowers most to errorCount - 1, so that errorCount >
    // most selects a rollback when the transaction ends.
    int most = maxErrors;
    const auto endTransaction = [&] {
        if (!started || rolledBack_) return;
        started = false;
        if (most == -1 || errorCount <= most) {
            query_.commit();
        } else {
            query_.rollback();
            rolledBack_ = true;
        }
    };
    try {
        // The delta is copied so that key flags can be added without changing the caller's delta.
        TDelta delta = deltaIn;
        bool anyKey = false;
        for (const auto& f : delta.fields)
            anyKey = anyKey || (f.hasFlags && f.flags.pfInKey);
        // When no field is a key, each field whose column name matches a primary-key column,
        // ignoring case, gets pfInKey. A field that had no flags starts from default flags.
        if (!anyKey) {
            const std::vector<std::string> keys = query_.keyFields();
            for (auto& f : delta.fields)
                for (const auto& k : keys)
                    if (sameTextIgnoringCase(originOf(f), k)) {
                        if (!f.hasFlags) f.flags = TProviderFlags{};
                        f.hasFlags = true;
                        f.flags.pfInKey = true;
                    }
        }
        const std::string name = delta.tableName.empty() ? query_.tableName() : delta.tableName;
        const std::string quote = query_.quoteChar();
        const std::string table = quotedTableName(name, quote);
        for (const TDeltaRecord& rec : delta.records) {
            if (most != -1 && errorCount > most) break; // an abort stops the walk
            std::string message;
            int code = 0;
            try {
                resolveRecord(delta, rec, table, quote);
                continue;
            } catch (const EDatabaseError& e) {
                message = e.what();
                code = e.code();
            } catch (const std::exception& e) {
                message = e.what();
            } catch (...) {
            }
            // An exception of unknown type, or one with no text, still yields a message.
            if (message.empty()) message = "SQL Error: Error mapping failed";
            // Example with maxErrors 1: the first failure sees errorCount 0 < 1 and gets skip. The
            // second sees 1 >= 1 and gets abort, which sets most to 1 and stops the walk; because
            // errorCount is then 2 > 1, the transaction is rolled back.
            TResolverResponse response = (most != -1 && errorCount >= most)
                                             ? TResolverResponse::rrAbort
                                             : TResolverResponse::rrSkip;
            ++errorCount;
            if (most != -1 && errorCount > most) response = TResolverResponse::rrAbort;
            // Once the transaction is gone, later changes would run in transactions of their own
            // and stay written after a failure: stop here.
            if (rolledBack_) response = TResolverResponse::rrAbort;
            if (response == TResolverResponse::rrAbort) most = errorCount - 1;
            errors.push_back({rec.recNo, static_cast<int>(response) + 1, code, message, {}});
            if (response == TResolverResponse::rrAbort) break;
        }
    } catch (...) {
        // An exception from outside the per-record handling ends the transaction by the same
        // commit-or-rollback rule. Errors raised while ending it are swallowed so that the
        // original exception propagates.
        try {
            if (started && !rolledBack_) {
                if (most == -1 || errorCount <= most) {
                    query_.commit();
                } else {
                    query_.rollback();
                    rolledBack_ = true;
                }
            }
        } catch (...) {
        }
        throw;
    }
    endTransaction();
    return errors;
}
