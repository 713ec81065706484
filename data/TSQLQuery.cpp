/*
 * Runs one SQL statement on a TSQLConnection, either as an open cursor walked with next() and read
 * by column, or executed once with execSQL. The SQL text defines the parameter list; when opening,
 * named markers are bound by name, or, with "?" markers, the list is bound in order, after a
 * master query's current row has filled parameters of matching names. While open the query is
 * registered with its connection so that closing the connection closes it. tableName and keyFields
 * read the table after FROM for callers that need the key columns.
 */
#include "TSQLQuery.h"

#include "DatabaseError.h"
#include "TSQLConnection.h"
#include "driver/FirebirdStatement.h"

#include <cctype>

namespace {
bool isNameChar(char c) {
    // Bytes of 0x80 and above count as name characters, so names in multi-byte text are not split.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' ||
           static_cast<unsigned char>(c) >= 0x80;
}

bool isKeywordAt(const std::string& s, size_t i, const char* word) {
    size_t n = 0;
    while (word[n]) {
        // The word must be given in upper case; the text is compared case-insensitively.
        if (i + n >= s.size() || std::toupper(static_cast<unsigned char>(s[i + n])) != word[n])
            return false;
        ++n;
    }
    // The match must stand alone: "FROMAGE" or "XFROM" do not count.
    if (i > 0 && isNameChar(s[i - 1])) return false;
    return i + n >= s.size() || !isNameChar(s[i + n]);
}
} // namespace

TSQLQuery::TSQLQuery() = default;

TSQLQuery::TSQLQuery(std::string name, TSQLConnection* connection, std::string sql)
    : Name(std::move(name)), SQLConnection(connection) {
    setSQL(sql);
}

TSQLQuery::~TSQLQuery() {
    close();
}

TSQLConnection& TSQLQuery::connection() const {
    if (!SQLConnection)
        throw EDatabaseError(componentError(Name, "SQLConnection property not set"));
    return *SQLConnection;
}

void TSQLQuery::setSQL(const std::string& sql) {
    // The same text keeps the open cursor and the current parameter values.
    if (sql == sql_) return;
    close();
    sql_ = sql;
    TParams fresh = paramsFromSql(sql_);
    // The new list is built from the markers in the text and then takes values from the old list
    // through assignValues.
    fresh.assignValues(Params);
    Params = std::move(fresh);
}

void TSQLQuery::setParams(const TParams& params) {
    close();
    Params = params;
}

std::vector<TValue> TSQLQuery::boundValues(const std::string& text, std::string& sqlOut) const {
    const ParsedSql parsed = parseSqlMarkers(text);
    sqlOut = parsed.text;
    std::vector<TValue> values;
    if (parsed.names.empty()) {
        // A text written with "?" markers takes the parameters in list order.
        for (const TParam& p : Params.items)
            values.push_back(p.value);
        return values;
    }
    // Each marker takes the parameter of its name, so a name used twice binds the same value.
    values.reserve(parsed.names.size());
    for (size_t i = 0; i < parsed.names.size(); ++i) {
        const TParam* p = Params.findParam(parsed.names[i]);
        if (!p)
            throw EDatabaseError(
                componentError(Name, formatMessage("Parameter '%s' not found", parsed.names[i])));
        values.push_back(p->value);
    }
    return values;
}

void TSQLQuery::open() {
    if (active()) return;
    TSQLConnection& c = connection();
    c.open();
    TSQLConnection::BusyScope busy(c);
    // Detail parameters take the master's current row only while the master is open and on a row;
    // otherwise they keep their values.
    if (MasterQuery && MasterQuery->active() && !MasterQuery->eof()) {
        for (TParam& p : Params.items) {
            const int col = MasterQuery->fieldIndex(p.name);
            if (col >= 0) p.value = MasterQuery->value(col);
        }
    }
    std::string text;
    std::vector<TValue> values = boundValues(sql_, text);
    if (text.find_first_not_of(" \t\r\n") == std::string::npos)
        throw EDatabaseError(componentError(Name, "No SQL statement available"));
    auto stmt = c.driver().prepare(text);
    // Checked before executing, so a statement that returns no rows is never run through open().
    if (!stmt->returnsRows())
        throw EDatabaseError(componentError(Name, "Cursor not returned from Query"));
    stmt->execute(values);
    columns_ = stmt->columns();
    // The statement is kept only after execute succeeded, so a failure leaves the query closed.
    stmt_ = std::move(stmt);
    eof_ = false;
    c.registerQuery(this);
}

void TSQLQuery::close() {
    if (!stmt_) return;
    // Moving the statement out first makes a nested or repeated close find no statement and
    // return.
    auto stmt = std::move(stmt_);
    eof_ = true;
    columns_.clear();
    if (SQLConnection) SQLConnection->unregisterQuery(this);
    try {
        stmt->close();
    } catch (const EDatabaseError&) {
        // Ending a read-only walk cannot lose anything; a broken connection shows on next use.
    }
}

int TSQLQuery::fieldIndex(const std::string& name) const {
    for (size_t i = 0; i < columns_.size(); ++i)
        if (sameTextIgnoringCase(columns_[i].name, name)) return static_cast<int>(i);
    return -1;
}

bool TSQLQuery::next() {
    // Once the end is reached the flag stays set until the query is reopened.
    if (!stmt_ || eof_) return false;
    if (!stmt_->next()) eof_ = true;
    return !eof_;
}

bool TSQLQuery::isNull(int col) const {
    // These readers use the statement directly, so they need an open query.
    return stmt_->isNull(col);
}
const TValue& TSQLQuery::value(int col) {
    return stmt_->value(col);
}
std::string_view TSQLQuery::text(int col) const {
    return stmt_->text(col);
}
std::int32_t TSQLQuery::integer(int col) const {
    return stmt_->integer(col);
}
TDecimal TSQLQuery::decimal(int col) const {
    return stmt_->decimal(col);
}
TDate TSQLQuery::date(int col) const {
    return stmt_->date(col);
}
TBlob TSQLQuery::blob(int col) {
    return stmt_->blob(col);
}

std::int64_t TSQLQuery::execSQL() {
    TSQLConnection& c = connection();
    c.open();
    TSQLConnection::BusyScope busy(c);
    std::string text;
    std::vector<TValue> values = boundValues(sql_, text);
    auto stmt = c.driver().prepare(text);
    // Rows are not required here; the result is the count execute reports.
    const std::int64_t n = stmt->execute(values);
    stmt->close();
    return n;
}

std::int64_t TSQLQuery::execSQL(const std::string& sql, const TParams& params) {
    TSQLConnection& c = connection();
    c.open();
    TSQLConnection::BusyScope busy(c);
    std::vector<TValue> values;
    values.reserve(params.items.size());
    // The given list is bound in order; the text is passed to the driver without marker parsing.
    for (const TParam& p : params.items)
        values.push_back(p.value);
    auto stmt = c.driver().prepare(sql);
    const std::int64_t n = stmt->execute(values);
    stmt->close();
    return n;
}

std::string TSQLQuery::tableName() const {
    const std::string& s = sql_;
    size_t i = 0;
    // Find FROM outside literals and quoted names.
    while (i < s.size()) {
        const char c = s[i];
        if (c == '\'' || c == '"' || c == '`') {
            // An unclosed literal or quoted name runs to the end, leaving no FROM to find.
            const size_t close = s.find(c, i + 1);
            i = close == std::string::npos ? s.size() : close + 1;
            continue;
        }
        if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
            const size_t eol = s.find('\n', i);
            i = eol == std::string::npos ? s.size() : eol + 1;
            continue;
        }
        if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            const size_t end = s.find("*/", i + 2);
            i = end == std::string::npos ? s.size() : end + 2;
            continue;
        }
        if (isKeywordAt(s, i, "FROM")) break;
        ++i;
    }
    if (i >= s.size()) return {};
    // Skips the keyword; the name follows, parts joined by dots with spaces allowed around them,
    // so "from  s . \"T\"" gives s."T".
    i += 4;
    std::string name;
    for (;;) {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
            ++i;
        if (i >= s.size()) break;
        const char c = s[i];
        std::string part;
        if (c == '"' || c == '\'' || c == '`') {
            const size_t close = s.find(c, i + 1);
            const size_t end = close == std::string::npos ? s.size() : close + 1;
            part = s.substr(i, end - i);
            i = end;
        } else {
            const size_t start = i;
            while (i < s.size() && isNameChar(s[i]))
                ++i;
            part = s.substr(start, i - start);
        }
        // Anything else after FROM, such as "(", ends the scan; with nothing read the result is
        // empty.
        if (part.empty()) break;
        name += part;
        size_t j = i;
        while (j < s.size() && std::isspace(static_cast<unsigned char>(s[j])))
            ++j;
        if (j < s.size() && s[j] == '.') {
            name += '.';
            i = j + 1;
            continue;
        }
        break;
    }
    if (!name.empty() && name.back() == ';') name.pop_back();
    return name;
}

std::string TSQLQuery::quoteChar() const {
    return connection().quoteChar();
}

std::vector<std::string> TSQLQuery::keyFields() {
    // Without GetMetadata or a table name there are no key fields, and the connection is not
    // opened.
    if (!GetMetadata) return {};
    const std::string table = tableName();
    if (table.empty()) return {};
    TSQLConnection& c = connection();
    c.open();
    TSQLConnection::BusyScope busy(c);
    // A dotted name keeps its last part: the table itself.
    const auto dot = table.rfind('.');
    return c.driver().primaryKey(dot == std::string::npos ? table : table.substr(dot + 1));
}

bool TSQLQuery::inTransaction() const {
    // Without a connection this reports false instead of throwing like the other transaction
    // calls.
    return SQLConnection && SQLConnection->inTransaction();
}
void TSQLQuery::startTransaction() {
    connection().startTransaction();
}
void TSQLQuery::commit() {
    connection().commit();
}
void TSQLQuery::rollback() {
    connection().rollback();
}
