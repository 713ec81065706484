/*
 * Holds the parameter list of one database connection, turns it into driver options when
 * connecting, and passes transaction calls to the driver. It keeps a list of the queries with an
 * open cursor on it: queries add themselves when they open and remove themselves when they close,
 * and closing or destroying the connection closes them first. BusyScope brackets each connect with
 * onBusy(true) and onBusy(false).
 */
#include "TSQLConnection.h"

#include "AsciiText.h"
#include "TSQLQuery.h"

#include <algorithm>
#include <cstdlib>

TSQLConnection::TSQLConnection() {
    // The stored parameter list of the suite's connection. The password line is empty: the
    // program carries no password of its own; the user's is set before connecting.
    params_.setLines({
        "BlobSize=-1",
        "CommitRetain=False",
        "Database=C:\\VELARIX2021\\SOP\\VELARIX.FDB",
        "DriverName=Interbase",
        "ErrorResourceFile=",
        "LocaleCode=0000",
        "Password=",
        "RoleName=RoleName",
        "ServerCharSet=",
        "SQLDialect=3",
        "Interbase TransIsolation=ReadCommited",
        "User_Name=sysdba",
        "WaitOnLocks=True",
    });
}

TSQLConnection::~TSQLConnection() {
    // Queries that outlive the connection must not reach back into it.
    for (TSQLQuery* q : std::vector<TSQLQuery*>(openQueries_))
        q->close();
    driver_.disconnect();
}

TSQLConnection::BusyScope::BusyScope(const TSQLConnection& c) : c_(c) {
    if (c_.onBusy) c_.onBusy(true);
}

TSQLConnection::BusyScope::~BusyScope() {
    if (c_.onBusy) c_.onBusy(false);
}

TDriverOptions TSQLConnection::driverOptions() const {
    TDriverOptions o;
    o.database = trimmed(params_.value("Database"));
    o.user = trimmed(params_.value("User_Name"));
    // The password is not trimmed, so spaces in it are kept.
    o.password = params_.value("Password");
    o.role = trimmed(params_.value("RoleName"));
    o.charSet = trimmed(params_.value("ServerCharSet"));
    // Only "true" in any case turns commit-retain on; any other text turns it off.
    o.commitRetain = asciiLower(trimmed(params_.value("CommitRetain"))) == "true";
    const std::string wait = asciiLower(trimmed(params_.value("WaitOnLocks")));
    // An empty or missing value means waiting on locks.
    o.waitOnLocks = wait.empty() || wait == "true";
    const std::string iso =
        asciiLower(trimmed(params_.value(params_.value("DriverName") + " TransIsolation")));
    o.isolation = iso == "repeatableread" ? TTransIsolation::RepeatableRead
                  : iso == "dirtyread"    ? TTransIsolation::DirtyRead
                                          : TTransIsolation::ReadCommitted;
    const std::string dialect = trimmed(params_.value("SQLDialect"));
    char* end = nullptr;
    const long d = std::strtol(dialect.c_str(), &end, 10);
    o.dialect =
        (!dialect.empty() && end && *end == '\0' && d >= 1 && d <= 3) ? static_cast<int>(d) : 3;
    return o;
}

void TSQLConnection::open() {
    // Returns before the busy scope, so an open connection triggers no onBusy calls.
    if (driver_.connected()) return;
    BusyScope busy(*this);
    driver_.connect(driverOptions());
}

void TSQLConnection::close() {
    for (TSQLQuery* q : std::vector<TSQLQuery*>(openQueries_))
        q->close();
    openQueries_.clear();
    if (!driver_.connected()) return;
    driver_.disconnect();
}

bool TSQLConnection::connected() const {
    return driver_.connected();
}

void TSQLConnection::startTransaction() {
    open();
    driver_.startTransaction();
}

void TSQLConnection::commit() {
    driver_.commit();
}

void TSQLConnection::rollback() {
    driver_.rollback();
}

bool TSQLConnection::inTransaction() const {
    return driver_.inTransaction();
}

std::string TSQLConnection::quoteChar() const {
    // Opening changes driver state, hence the const_cast in a const query.
    const_cast<TSQLConnection*>(this)->open();
    return driver_.quoteChar();
}

int TSQLConnection::sqlDialect() const {
    // Unlike quoteChar, this does not open the connection first.
    return driver_.databaseDialect();
}

void TSQLConnection::registerQuery(TSQLQuery* query) {
    // A query is listed once however often it registers.
    if (std::find(openQueries_.begin(), openQueries_.end(), query) == openQueries_.end())
        openQueries_.push_back(query);
}

void TSQLConnection::unregisterQuery(TSQLQuery* query) {
    openQueries_.erase(std::remove(openQueries_.begin(), openQueries_.end(), query),
                       openQueries_.end());
}
