/*
 * Holds one Firebird attachment and its transactions through the client's OO API. The
 * FirebirdClient helpers turn an error status into EDatabaseError, mark the attachment lost when
 * the status names a dropped connection, and start transactions from a hand-built parameter block.
 * attach builds a complete FirebirdAttachment and moves it into att_ only at the end, so a failure
 * leaves the driver disconnected; the other calls reach it through attachment(), which raises when
 * not connected. The explicit transaction lives in tra, a commit retaining parks it in retained,
 * shared reads use reading, and primary keys and precisions are cached per attachment.
 */
#include "FirebirdDriver.h"

#include "AsciiText.h"
#include "driver/FirebirdApi.h"
#include "driver/FirebirdStatement.h"

#include <algorithm>
#include <cstring>
#include <iterator>

using namespace Firebird;

namespace FirebirdClient {
IMaster* master() {
    // Fetched on first use and kept for the life of the process.
    static IMaster* m = fb_get_master_interface();
    return m;
}

[[noreturn]] void raiseStatus(CheckStatusWrapper& status) {
    char buf[4096];
    // n is the length of the whole text, which can exceed the buffer, so the copy is capped at the
    // bytes actually written.
    const unsigned n = master()->getUtilInterface()->formatStatus(buf, sizeof buf, &status);
    std::string text(buf, std::min<unsigned>(n, sizeof buf - 1));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    const intptr_t* errors = status.getErrors();
    // The vector starts with isc_arg_gds and the main code when the server reported one; otherwise
    // the code is 0.
    const int code = errors && errors[0] == isc_arg_gds ? static_cast<int>(errors[1]) : 0;
    throw EDatabaseError("SQL Server Error: " + text, code);
}

void check(CheckStatusWrapper& status) {
    if (status.getState() & IStatus::STATE_ERRORS) raiseStatus(status);
}

void noteLost(FirebirdAttachment& a, CheckStatusWrapper& status) {
    // The codes of a connection that is gone: dropped by the server (an administrator deleting
    // the attachment, a shutdown) or broken on the way.
    static constexpr ISC_STATUS gone[] = {
        isc_att_shutdown, isc_shutdown,      isc_conn_lost,         isc_network_error,
        isc_net_read_err, isc_net_write_err, isc_lost_db_connection};
    // A lost attachment has already been cancelled, and without one there is nothing to cancel.
    if (a.lost || !a.att) return;
    const intptr_t* errors = status.getErrors();
    // The status vector holds pairs, a tag then its value, up to isc_arg_end; any one matching
    // code in any pair marks the attachment lost.
    for (const intptr_t* e = errors; e && *e != isc_arg_end; e += 2)
        if (e[0] == isc_arg_gds &&
            std::find(std::begin(gone), std::end(gone), e[1]) != std::end(gone))
            a.lost = true;
    if (!a.lost) return;
    // Closed on this side at once: every later call (ending a transaction, releasing a
    // handle, detaching) then fails without a word to the server, which may never answer a
    // connection it dropped.
    FirebirdStatus ignored;
    // Best effort: the cancellation's own failure is discarded, since the caller is already
    // raising the original status.
    a.att->cancelOperation(&ignored, fb_cancel_abort);
}

[[noreturn]] void raiseStatus(FirebirdAttachment& a, CheckStatusWrapper& status) {
    noteLost(a, status);
    raiseStatus(status);
}

void check(FirebirdAttachment& a, CheckStatusWrapper& status) {
    if (status.getState() & IStatus::STATE_ERRORS) raiseStatus(a, status);
}

FirebirdHandle<ITransaction> startTransaction(FirebirdAttachment& a, bool readOnly) {
    // A transaction's parameters are a handful of bytes: built by hand, without the XPB
    // builder's allocations on every statement that runs in a transaction of its own.
    unsigned char tpb[8];
    unsigned n = 0;
    // At most five bytes: version, access, up to two isolation bytes and the wait mode; read
    // committed for writing gives version3, write, read_committed, rec_version, wait.
    tpb[n++] = isc_tpb_version3;
    tpb[n++] = readOnly ? isc_tpb_read : isc_tpb_write;
    for (unsigned i = 0; i < a.isolationLength; ++i)
        tpb[n++] = a.isolation[i];
    tpb[n++] = a.wait ? isc_tpb_wait : isc_tpb_nowait;
    FirebirdStatus st;
    FirebirdHandle<ITransaction> tra(a.att->startTransaction(&st, n, tpb));
    check(a, st);
    return tra;
}

ITransaction* readingTransaction(FirebirdAttachment& a) {
    // Without shared reads, or under repeatable read, returns null and the statement runs in a
    // transaction of its own.
    if (a.sharingReads == 0 || a.isolation[0] != isc_tpb_read_committed) return nullptr;
    // Started on the first shared read and reused by later ones until endReading commits it.
    if (!a.reading) a.reading = startTransaction(a, true);
    return a.reading.get();
}
void endReading(FirebirdAttachment& a) noexcept {
    // Kept while reads are still shared or a cursor still reads through it.
    if (!a.reading || a.sharingReads > 0 || a.readingCursors > 0) return;
    FirebirdStatus st;
    // noexcept: a failed commit is not raised; the attachment is checked for loss and the handle
    // dropped, so the next shared read starts afresh.
    if (!a.reading.end(st, [](auto* t, auto* s) { t->commit(s); })) {
        noteLost(a, st);
        a.reading.reset();
    }
}
} // namespace FirebirdClient

[[noreturn]] void raiseDriverError(const std::string& text) {
    // Uses the constructor without a code, so code() returns 0.
    throw EDatabaseError("Driver Error: " + text);
}

FirebirdDriver::FirebirdDriver() = default;

FirebirdDriver::~FirebirdDriver() {
    // Resetting att_ runs the attachment's destructor, which rolls back and detaches.
    disconnect();
}

FirebirdAttachment& FirebirdDriver::attachment() {
    if (!att_) raiseDriverError("Not connected to a database");
    return *att_;
}

bool FirebirdDriver::connected() const {
    return att_ != nullptr;
}

void FirebirdDriver::connect(const TDriverOptions& options) {
    attach(options, false, true);
}

void FirebirdDriver::createDatabase(const TDriverOptions& options, bool forcedWrites) {
    attach(options, true, forcedWrites);
}

void FirebirdDriver::attach(const TDriverOptions& options, bool create, bool forcedWrites) {
    // Any earlier attachment is closed first; options_ is stored before attaching, so
    // databaseDialect and quoteChar answer from the options even when the attach fails.
    disconnect();
    options_ = options;
    auto a = std::make_unique<FirebirdAttachment>();
    a->master = FirebirdClient::master();
    a->util = a->master->getUtilInterface();
    a->wait = options.waitOnLocks;
    a->commitRetain = options.commitRetain;
    switch (options.isolation) {
    case TTransIsolation::RepeatableRead:
        a->isolation[0] = isc_tpb_concurrency;
        a->isolationLength = 1;
        break;
    case TTransIsolation::DirtyRead: // Firebird has no dirty read: the closest is read committed
    case TTransIsolation::ReadCommitted:
        a->isolation[0] = isc_tpb_read_committed;
        a->isolation[1] = isc_tpb_rec_version;
        a->isolationLength = 2;
        break;
    }

    // Should anything below fail, destroying `a` detaches what was attached.
    a->provider.reset(a->master->getDispatcher());
    FirebirdStatus st;
    FirebirdHandle<IXpbBuilder> dpb(a->util->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0));
    // The builder is checked as soon as it is made; the inserts that follow are checked together
    // after the last of them.
    FirebirdClient::check(st);
    // The user name is trimmed; the password is passed exactly as given.
    dpb->insertString(&st, isc_dpb_user_name, trimmed(options.user).c_str());
    dpb->insertString(&st, isc_dpb_password, options.password.c_str());
    if (!options.role.empty()) dpb->insertString(&st, isc_dpb_sql_role_name, options.role.c_str());
    if (!options.charSet.empty()) dpb->insertString(&st, isc_dpb_lc_ctype, options.charSet.c_str());
    dpb->insertInt(&st, isc_dpb_sql_dialect, options.dialect);
    if (create) {
        // Page size and forced writes apply only to a new database.
        dpb->insertInt(&st, isc_dpb_page_size, 8192);
        dpb->insertInt(&st, isc_dpb_force_write, forcedWrites ? 1 : 0);
    }
    FirebirdClient::check(st);
    const std::string path = trimmed(options.database);
    a->att.reset(create ? a->provider->createDatabase(&st, path.c_str(), dpb->getBufferLength(&st),
                                                      dpb->getBuffer(&st))
                        : a->provider->attachDatabase(&st, path.c_str(), dpb->getBufferLength(&st),
                                                      dpb->getBuffer(&st)));
    FirebirdClient::check(st);
    // The parameter buffer is no longer needed once attached.
    dpb.reset();

    const unsigned char items[] = {isc_info_db_sql_dialect, isc_info_end};
    unsigned char info[32] = {};
    // The reply is the item tag, a two-byte length, then the value; for dialect 3 the bytes are
    // the tag, 1, 0, 3, so len is 1 and the value 3.
    a->att->getInfo(&st, sizeof items, items, sizeof info, info);
    FirebirdClient::check(st);
    if (info[0] == isc_info_db_sql_dialect) {
        const int len = isc_portable_integer(info + 1, 2);
        a->dialect = static_cast<int>(isc_portable_integer(info + 3, static_cast<short>(len)));
    }
    // The lower of the two governs quoting: options for dialect 3 against a dialect 1 database
    // give 1, and quoteChar returns an empty string.
    a->clientDialect = std::min(options.dialect, a->dialect);
    // Calls to shareReads made before connecting take effect on the new attachment.
    a->sharingReads = sharingReads_;
    att_ = std::move(a);
}

FirebirdAttachment::~FirebirdAttachment() {
    // Kept statements first: they belong to the attachment.
    idleStatements.clear();
    FirebirdStatus st;
    // Each open transaction is rolled back; a failure only marks the attachment lost, since a
    // destructor cannot raise.
    for (FirebirdHandle<ITransaction>* t : {&tra, &retained, &reading})
        if (*t && !t->end(st, [](auto* x, auto* s) { x->rollback(s); }))
            FirebirdClient::noteLost(*this, st);
    if (att && !att.end(st, [](auto* x, auto* s) { x->detach(s); }))
        FirebirdClient::noteLost(*this, st);
    // Whatever failed to end is released by its handle.
}

void FirebirdDriver::disconnect() {
    // Destroying the attachment rolls back any open transaction and detaches; with no attachment
    // it does nothing.
    att_.reset();
}

int FirebirdDriver::databaseDialect() const {
    return att_ ? att_->dialect : options_.dialect;
}

std::string FirebirdDriver::quoteChar() const {
    // Quoted names exist only in dialect 3, on both sides of the connection.
    const int d = att_ ? att_->clientDialect : options_.dialect;
    return d >= 3 ? "\"" : "";
}

void FirebirdDriver::shareReads(bool share) noexcept {
    // Nested pairs keep a count; reading ends only when it falls back to 0 and no cursor is open.
    sharingReads_ += share ? 1 : -1;
    if (!att_) return;
    att_->sharingReads = sharingReads_;
    FirebirdClient::endReading(*att_);
}

bool FirebirdDriver::inTransaction() const {
    return att_ && static_cast<bool>(att_->tra);
}

void FirebirdDriver::startTransaction() {
    FirebirdAttachment& a = attachment();
    if (a.tra) raiseDriverError("A transaction is already active");
    // After a commit retaining inTransaction is false, yet the same server context is taken back
    // here rather than starting a new one.
    if (a.retained) {
        // A commit retaining kept this context alive: it serves as the next transaction.
        a.tra = std::move(a.retained);
        return;
    }
    a.tra = FirebirdClient::startTransaction(a);
}

void FirebirdDriver::commit() {
    FirebirdAttachment& a = attachment();
    if (!a.tra) raiseDriverError("No active transaction");
    FirebirdStatus st;
    if (a.commitRetain) {
        // On success the context moves to retained and tra becomes empty; on failure tra stays and
        // the check below raises.
        a.tra->commitRetaining(&st);
        if (!st.hasData()) a.retained = std::move(a.tra);
    } else {
        a.tra.end(st, [](auto* t, auto* s) { t->commit(s); });
    }
    FirebirdClient::check(a, st);
}

void FirebirdDriver::rollback() {
    FirebirdAttachment& a = attachment();
    if (!a.tra) raiseDriverError("No active transaction");
    FirebirdStatus st;
    // On failure the handle is dropped and the error raised; the next startTransaction can then
    // begin a new transaction.
    if (!a.tra.end(st, [](auto* t, auto* s) { t->rollback(s); })) {
        // The transaction is unusable either way: drop it so a new one can start.
        FirebirdClient::noteLost(a, st);
        a.tra.reset();
        FirebirdClient::raiseStatus(a, st);
    }
}

std::unique_ptr<FirebirdStatement> FirebirdDriver::prepare(const std::string& sql) {
    return std::make_unique<FirebirdStatement>(*this, sql);
}

std::vector<std::string> FirebirdDriver::primaryKey(const std::string& table) {
    // The relation name parameter is CHAR(31): blank-padded to compare equal.
    std::string name = table;
    // A quoted name keeps its case without the quotes; any other is upper-cased, so "articulo" and
    // "ARTICULO" share one cache entry, while "\"Art\"" is looked up as Art.
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
        name = name.substr(1, name.size() - 2);
    else
        name = asciiUpper(name);
    FirebirdAttachment& a = attachment();
    if (const auto known = a.primaryKeys.find(name); known != a.primaryKeys.end())
        return known->second;
    auto stmt = prepare("select trim(s.RDB$FIELD_NAME) from RDB$RELATION_CONSTRAINTS rc "
                        "join RDB$INDEX_SEGMENTS s on s.RDB$INDEX_NAME = rc.RDB$INDEX_NAME "
                        "where rc.RDB$RELATION_NAME = ? and rc.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
                        "order by s.RDB$FIELD_POSITION");
    stmt->execute({TValue(name)});
    std::vector<std::string> keys;
    while (stmt->next())
        keys.emplace_back(stmt->text(0));
    stmt->close();
    // A table without a primary key caches an empty list, so it is not queried again.
    a.primaryKeys[name] = keys;
    return keys;
}

int FirebirdDriver::numericPrecision(const std::string& relation, const std::string& field,
                                     int fallback) {
    // Without a relation or a connection the caller's fallback is used, and no query runs.
    if (relation.empty() || !att_) return fallback;
    auto it = att_->precisions.find(relation);
    // One query per relation loads all its precisions; later fields of the same relation come from
    // the cache.
    if (it == att_->precisions.end()) {
        std::map<std::string, int> cols;
        auto stmt = prepare(
            "select trim(rf.RDB$FIELD_NAME), f.RDB$FIELD_PRECISION from RDB$RELATION_FIELDS rf "
            "join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
            "where rf.RDB$RELATION_NAME = ? and f.RDB$FIELD_PRECISION is not null");
        stmt->execute({TValue(relation)});
        while (stmt->next())
            cols[std::string(stmt->text(0))] = stmt->integer(1);
        stmt->close();
        it = att_->precisions.emplace(relation, std::move(cols)).first;
    }
    auto c = it->second.find(field);
    // An absent field or a stored precision of 0 gives the fallback.
    return c == it->second.end() || c->second == 0 ? fallback : c->second;
}
