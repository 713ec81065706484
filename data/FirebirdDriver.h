#pragma once
// The database driver: one attachment to a Firebird database over the client's OO API.
// Failures raise EDatabaseError with the driver's texts: "Driver Error: %s" for the driver's own
// conditions and "SQL Server Error: %s" with the server's formatted status, joined by CR LF.
#include "DatabaseError.h"
#include "driver/TColumnDesc.h"
#include "driver/TDriverOptions.h"

#include <memory>
#include <string>
#include <vector>

class FirebirdStatement;
struct FirebirdAttachment; // client handles, private to the driver

class FirebirdDriver {
  public:
    FirebirdDriver();
    ~FirebirdDriver();
    FirebirdDriver(const FirebirdDriver&) = delete;
    FirebirdDriver& operator=(const FirebirdDriver&) = delete;

    void connect(const TDriverOptions& options);
    // Creates a new database file (no default character set: text bytes pass through) and
    // stays attached to it. Forced writes off trades crash safety for building speed.
    void createDatabase(const TDriverOptions& options, bool forcedWrites = true);
    void disconnect(); // rolls back a transaction left open; never throws
    bool connected() const;
    const TDriverOptions& options() const { return options_; }

    // The SQL dialect of the database, and the quote character for names: '"' when both the
    // database and the connection speak dialect 3, none otherwise.
    int databaseDialect() const;
    std::string quoteChar() const;

    // The explicit transaction of the connection (identifier 1 in the driver's terms).
    void startTransaction();
    void commit();
    void rollback();
    bool inTransaction() const;
    // Between shareReads(true) and shareReads(false) (nested pairs count), selects outside the
    // explicit transaction share one read-only read-committed transaction instead of each
    // starting and committing its own, which costs the database page writes.
    void shareReads(bool share) noexcept;

    // Statements prepared outside an explicit transaction run in one of their own, ended when
    // the statement finishes (a cursor: when it is closed); while reads are shared, a select
    // under read committed isolation reads instead in one read-only transaction.
    std::unique_ptr<FirebirdStatement> prepare(const std::string& sql);

    // Columns of the table's primary key in key order (upper-case names as stored).
    std::vector<std::string> primaryKey(const std::string& table);

    // Precision of an exact-decimal column, looked up once per column and attachment.
    int numericPrecision(const std::string& relation, const std::string& field, int fallback);

    FirebirdAttachment& attachment();

  private:
    void attach(const TDriverOptions& options, bool create, bool forcedWrites);

    TDriverOptions options_;
    std::unique_ptr<FirebirdAttachment> att_;
    int sharingReads_ = 0;
};

// Text of a driver-side failure: "Driver Error: <text>".
[[noreturn]] void raiseDriverError(const std::string& text);
