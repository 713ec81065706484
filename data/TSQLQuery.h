#pragma once
// A query on the connection: SQL text with ":NAME" markers, its parameter list read from the
// text, a cursor over all rows with typed columns, and what a provider needs to apply changes.
#include "Params.h"
#include "Value.h"
#include "driver/TColumnDesc.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TSQLConnection;
class FirebirdStatement;

class TSQLQuery {
  public:
    TSQLQuery();
    explicit TSQLQuery(std::string name, TSQLConnection* connection = nullptr,
                       std::string sql = {});
    ~TSQLQuery();
    TSQLQuery(const TSQLQuery&) = delete;
    TSQLQuery& operator=(const TSQLQuery&) = delete;

    std::string Name;
    TSQLConnection* SQLConnection = nullptr;
    int MaxBlobSize = -1;     // blobs fetched whole
    bool GetMetadata = false; // read the key columns of the table from the database
    TParams Params;           // read from the SQL text; values set by the caller
    // Master of a detail query (the query behind its data source): at open, parameters named
    // like a column of the master's current row take that row's value.
    TSQLQuery* MasterQuery = nullptr;

    const std::string& SQL() const { return sql_; }
    // A changed text closes the query and reads the parameter list again from it, keeping the
    // values of same-named parameters. The same text again changes nothing.
    void setSQL(const std::string& sql);
    // New parameters close the query (the provider hands over the record set's).
    void setParams(const TParams& params);

    // Opens the connection when it is closed, binds the parameters by position and runs the
    // statement; the cursor stands before the first row (call next()).
    void open();
    void close();
    bool active() const { return stmt_ != nullptr; }

    // Columns of the open cursor.
    int fieldCount() const { return static_cast<int>(columns_.size()); }
    const std::vector<TColumnDesc>& columns() const { return columns_; }
    int fieldIndex(const std::string& name) const; // ignores case; -1 when absent

    // Row walk of the open cursor: next() moves to the following row, false past the last.
    bool next();
    bool eof() const { return eof_; }
    bool isNull(int col) const;
    const TValue& value(int col);
    std::string_view text(int col) const;
    std::int32_t integer(int col) const;
    TDecimal decimal(int col) const;
    TDate date(int col) const;
    TBlob blob(int col);

    // Runs the SQL text with the parameter list (a statement without rows); rows affected.
    std::int64_t execSQL();
    // Runs another statement text on the same connection, with "?" markers bound by position
    // to the values of `params` in order (the resolver's generated statements).
    std::int64_t execSQL(const std::string& sql, const TParams& params);

    // For the resolver: the first name after FROM (dotted parts joined by ".", a trailing ";"
    // dropped), the quote character of the connection, the table's primary-key columns (empty
    // unless GetMetadata) and the connection's transaction.
    std::string tableName() const;
    std::string quoteChar() const;
    std::vector<std::string> keyFields();
    bool isSQLBased() const { return true; }
    bool inTransaction() const;
    void startTransaction();
    void commit();
    void rollback();

  private:
    TSQLConnection& connection() const; // fails with "SQLConnection property not set"
    std::vector<TValue> boundValues(const std::string& parsedText, std::string& sqlOut) const;

    std::string sql_;
    std::unique_ptr<FirebirdStatement> stmt_;
    std::vector<TColumnDesc> columns_;
    bool eof_ = true;
};
