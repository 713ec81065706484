#pragma once
// One prepared statement of a FirebirdDriver: "?" parameters bound by position, then either a
// cursor walked row by row or the number of rows affected.
#include "Params.h"
#include "Value.h"
#include "driver/TColumnDesc.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class FirebirdDriver;
struct FirebirdAttachment;
struct FirebirdStatementState; // client handles and buffers, private to the driver

class FirebirdStatement {
  public:
    FirebirdStatement(FirebirdDriver& driver, const std::string& sql);
    ~FirebirdStatement(); // closes the cursor and ends a transaction of its own
    FirebirdStatement(const FirebirdStatement&) = delete;
    FirebirdStatement& operator=(const FirebirdStatement&) = delete;

    int paramCount() const;
    bool returnsRows() const; // a SELECT (or a procedure with output) opens a cursor

    // Runs with the values bound to the "?" markers in order. A statement returning rows opens
    // its cursor; any other returns the rows it affected (and ends a transaction of its own);
    // the outputs of an executed procedure then read as the current row.
    std::int64_t execute(const std::vector<TValue>& values);

    const std::vector<TColumnDesc>& columns() const;

    // Cursor walk: next() moves to the following row and returns false past the last one.
    bool next();
    bool isNull(int col) const;
    // Typed reads of the current row; the value of a null column is TValue().
    const TValue& value(int col);
    // Cheap reads without building a TValue (the column must not be null).
    std::string_view text(int col) const; // strings and fixed strings (blank padding kept)
    std::int32_t integer(int col) const;  // small and plain integers
    TDecimal decimal(int col) const;
    TDate date(int col) const;
    TBlob blob(int col); // read whole

    void close(); // closes the cursor and ends a transaction of its own

    // Frees the prepared statements kept for reuse on the attachment (before it detaches).
    static void dropIdleStatements(FirebirdAttachment& a) noexcept;

  private:
    std::unique_ptr<FirebirdStatementState> st_;
};
