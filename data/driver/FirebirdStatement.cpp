/*
 * Runs SQL for the driver through the client library's interfaces: a text is prepared (or taken
 * back from the attachment's idle statements), joins a transaction, gets its parameters bound into
 * an input message built from the values' own types, and yields rows through an output buffer
 * whose layout describeOutput fixes once. FirebirdStatementState owns every handle and buffer, so
 * the destructor can hand the whole state to the attachment's idle pool instead of freeing it. The
 * calls run construct, execute, then next and value per row, then close or destruction, which ends
 * a transaction of the statement's own. Row values are decoded on first access and cached until
 * the next row.
 */
#include "driver/FirebirdStatement.h"

#include "FirebirdDriver.h"
#include "driver/FirebirdApi.h"

#include <algorithm>
#include <cstring>

using namespace Firebird;

namespace {
// The most bytes moved by one getSegment or putSegment call.
constexpr unsigned kMaxSegment = 65535;
// The longest text sent as a varchar parameter; a longer one raises unless its parameter is a
// blob.
constexpr unsigned kMaxVarchar = 32765;
// At most this many prepared statements are kept idle per attachment; past it a finished statement
// is freed.
constexpr std::size_t kMaxIdleStatements = 32;

enum class Kind : unsigned char { Varchar, Char, Short, Long, Int64, Date, Blob };

// Where one output column lies in outBuf and how its bytes are read.
struct OutCol {
    Kind kind;
    unsigned offset;
    unsigned nullOffset;
    unsigned length;
    int scale; // negative: digits after the point
};

// Returned by value() for a null column or when no row is current, so callers always get a
// reference.
const TValue kNull;
} // namespace

// Everything a statement owns; kept whole in the attachment's idle pool, so a reused statement
// keeps its prepared handle, metadata and buffers.
struct FirebirdStatementState {
    FirebirdDriver* driver = nullptr;
    FirebirdAttachment* a = nullptr;
    FirebirdStatus st;
    FirebirdHandle<IStatement> stmt;
    FirebirdHandle<ITransaction> ownTra; // a transaction of this statement's own
    ITransaction* tra = nullptr;         // the one it runs in
    FirebirdHandle<IMessageMetadata> inMeta;
    FirebirdHandle<IMessageMetadata> outMeta;
    FirebirdHandle<IResultSet> rs;
    unsigned type = 0;
    std::string sql; // the text it was prepared from: its key among the idle statements
    std::vector<unsigned char> outBuf;
    std::vector<OutCol> out;
    std::vector<TColumnDesc> cols;
    std::vector<std::string> fields; // origin column names, for the precision lookup
    // Per-column decoded values of the current row; `cached` marks which entries are valid and is
    // cleared on each fetched row.
    std::vector<TValue> cache;
    std::vector<unsigned char> cached;
    bool onRow = false;
    bool atEnd = false;
    bool cursorReads = false; // the open cursor reads in the attachment's reading transaction

    ~FirebirdStatementState() { freeAll(); }

    void check() { FirebirdClient::check(*a, st); }

    // The connection's explicit transaction when one is active; else, for a select, the
    // attachment's reading transaction; else one of the statement's own (kept until the
    // statement ends it).
    void joinTransaction() {
        // A transaction of its own is kept until endOwnTransaction, so a second call does not
        // start another.
        if (ownTra) return;
        if (a->tra) {
            tra = a->tra.get();
            return;
        }
        // Only selects may read in the shared reading transaction; anything that writes needs the
        // explicit one or its own.
        if (type == isc_info_sql_stmt_select) {
            tra = FirebirdClient::readingTransaction(*a);
            if (tra) return;
        }
        ownTra = FirebirdClient::startTransaction(*a);
        tra = ownTra.get();
    }

    // Commits or rolls back only a transaction this statement started; the explicit and reading
    // transactions are left to their owners.
    void endOwnTransaction(bool commit) {
        if (!ownTra) return;
        const bool ended = commit ? ownTra.end(st, [](auto* t, auto* s) { t->commit(s); })
                                  : ownTra.end(st, [](auto* t, auto* s) { t->rollback(s); });
        // A failed end may mean the connection is gone; noteLost records that before the handle is
        // dropped.
        if (!ended) FirebirdClient::noteLost(*a, st);
        ownTra.reset(); // a transaction that failed to end is given up
        tra = nullptr;
        // Only a failed commit raises: a failed rollback loses nothing the caller must hear about,
        // and freeAll and the destructor call this on rollback.
        if (!ended && commit) FirebirdClient::raiseStatus(*a, st);
    }

    void closeCursor() {
        if (!rs) return;
        // On success close() releases the result set itself; on failure the handle still owns it
        // and is released here.
        if (!rs.end(st, [](auto* r, auto* s) { r->close(s); })) {
            FirebirdClient::noteLost(*a, st);
            rs.reset();
        }
        onRow = false;
        atEnd = false;
        // The last cursor out of the reading transaction lets endReading commit it once no sharing
        // scope is open either.
        if (cursorReads) {
            cursorReads = false;
            --a->readingCursors;
            FirebirdClient::endReading(*a);
        }
    }

    // Cursor first, then the statement, then the transaction, since the cursor and statement ran
    // inside that transaction.
    void freeAll() noexcept {
        closeCursor();
        if (stmt && !stmt.end(st, [](auto* x, auto* s) { x->free(s); })) {
            FirebirdClient::noteLost(*a, st);
            stmt.reset();
        }
        inMeta.reset();
        outMeta.reset();
        try {
            // Rolled back; any exception is swallowed because this runs from a destructor and is
            // noexcept.
            endOwnTransaction(false);
        } catch (...) {
        }
    }

    // Reads the whole blob in the statement's current transaction, so it must run before that
    // transaction ends.
    std::string readBlob(const ISC_QUAD& id) {
        FirebirdHandle<IBlob> blob(
            a->att->openBlob(&st, tra, const_cast<ISC_QUAD*>(&id), 0, nullptr));
        check();
        std::string bytes;
        try {
            const unsigned char items[] = {isc_info_blob_total_length};
            unsigned char info[16] = {};
            blob->getInfo(&st, sizeof items, items, sizeof info, info);
            check();
            // The info reply is the item tag, a two-byte length, then the value; the total length
            // only pre-sizes the string, and the segment loop decides what is read.
            if (info[0] == isc_info_blob_total_length) {
                const int len = isc_portable_integer(info + 1, 2);
                bytes.reserve(
                    static_cast<size_t>(isc_portable_integer(info + 3, static_cast<short>(len))));
            }
            std::vector<char> seg(kMaxSegment);
            for (;;) {
                unsigned got = 0;
                const int r = blob->getSegment(&st, kMaxSegment, seg.data(), &got);
                // RESULT_NO_DATA marks the end of the blob; any other failure is raised by
                // check().
                if (r == IStatus::RESULT_NO_DATA) break;
                check();
                bytes.append(seg.data(), got);
            }
            if (!blob.end(st, [](auto* b, auto* s) { b->close(s); }))
                FirebirdClient::raiseStatus(*a, st);
        } catch (...) {
            // Closed rather than only released, so the server lets go of it now.
            FirebirdStatus other;
            // A separate status keeps the first error intact for the rethrow.
            if (blob) blob.end(other, [](auto* b, auto* s) { b->close(s); });
            throw;
        }
        return bytes;
    }

    // Writes in chunks of kMaxSegment: 150000 bytes go as 65535, 65535 and 18930, and `id`
    // receives the new blob's id for the input message.
    void writeBlob(const std::string& bytes, ISC_QUAD& id) {
        FirebirdHandle<IBlob> blob(a->att->createBlob(&st, tra, &id, 0, nullptr));
        check();
        for (size_t pos = 0; pos < bytes.size(); pos += kMaxSegment) {
            const unsigned n =
                static_cast<unsigned>(std::min<size_t>(kMaxSegment, bytes.size() - pos));
            blob->putSegment(&st, n, bytes.data() + pos);
            if (st.hasData()) {
                FirebirdStatus other;
                // Cancelled rather than closed, so the partly written blob is discarded.
                blob.end(other, [](auto* b, auto* s) { b->cancel(s); });
                FirebirdClient::raiseStatus(*a, st);
            }
        }
        if (!blob.end(st, [](auto* b, auto* s) { b->close(s); }))
            FirebirdClient::raiseStatus(*a, st);
    }

    // Builds outMeta from the described output, changing the types the record sets cannot read
    // into 64-byte varchars, then records each column's kind, offsets and length for the readers
    // below.
    void describeOutput() {
        st.init();
        FirebirdHandle<IMessageMetadata> described(stmt->getOutputMetadata(&st));
        check();
        const unsigned n = described->getCount(&st);
        FirebirdHandle<IMetadataBuilder> b(described->getBuilder(&st));
        check();
        cols.resize(n);
        std::vector<Kind> kinds(n);
        fields.resize(n);
        for (unsigned i = 0; i < n; ++i) {
            TColumnDesc& c = cols[i];
            c.name = described->getAlias(&st, i);
            c.relation = described->getRelation(&st, i);
            fields[i] = described->getField(&st, i);
            c.required = !described->isNullable(&st, i);
            // The low bit of a type marks the column nullable; clearing it leaves the base type.
            const unsigned t = described->getType(&st, i) & ~1u;
            const int scale = described->getScale(&st, i);
            const unsigned len = described->getLength(&st, i);
            check();
            switch (t) {
            case SQL_VARYING:
                c.type = TFieldType::ftString;
                c.size = static_cast<int>(len);
                kinds[i] = Kind::Varchar;
                break;
            case SQL_TEXT:
                c.type = TFieldType::ftFixedChar;
                c.size = static_cast<int>(len);
                kinds[i] = Kind::Char;
                break;
            case SQL_SHORT:
            case SQL_LONG:
            case SQL_INT64:
                kinds[i] = t == SQL_SHORT ? Kind::Short : t == SQL_LONG ? Kind::Long : Kind::Int64;
                // A negative scale is an exact decimal: a NUMERIC(9,2) arrives as SQL_LONG with
                // scale -2 and becomes ftBCD with scale 2 and precision 9, until the constructor
                // reads the declared precision.
                if (scale < 0) {
                    c.type = TFieldType::ftBCD;
                    c.scale = -scale;
                    c.precision = t == SQL_SHORT ? 4 : t == SQL_LONG ? 9 : 18;
                } else if (t == SQL_INT64) {
                    // Whole numbers beyond 32 bits: exact decimals without decimals.
                    c.type = TFieldType::ftBCD;
                    c.precision = 18;
                } else {
                    c.type = t == SQL_SHORT ? TFieldType::ftSmallint : TFieldType::ftInteger;
                }
                break;
            case SQL_TYPE_DATE:
                c.type = TFieldType::ftDate;
                kinds[i] = Kind::Date;
                break;
            case SQL_BLOB:
                c.type = TFieldType::ftBlob;
                kinds[i] = Kind::Blob;
                break;
            default:
                // Types the record sets do not know (timestamps, times, floating point, booleans)
                // arrive as the server's own text of the value.
                b->setType(&st, i, SQL_VARYING);
                b->setLength(&st, i, 64);
                b->setScale(&st, i, 0);
                check();
                c.type = TFieldType::ftString;
                c.size = 64;
                kinds[i] = Kind::Varchar;
                break;
            }
        }
        outMeta.reset(b->getMetadata(&st));
        check();
        out.resize(n);
        for (unsigned i = 0; i < n; ++i) {
            // The OutCol scale is the negated column scale: 2 digits after the point gives -2,
            // which decimal() turns back to 2.
            out[i] = {kinds[i], outMeta->getOffset(&st, i), outMeta->getNullOffset(&st, i),
                      outMeta->getLength(&st, i), -cols[i].scale};
        }
        check();
        outBuf.assign(outMeta->getMessageLength(&st), 0);
        check();
        cache.assign(n, TValue());
        // Everything is sized here, so a reused statement only has to clear the cache.
        cached.assign(n, 0);
    }

    // A nonzero null indicator in the output message means the column is null on the current row.
    bool isNull(int col) const {
        return *reinterpret_cast<const short*>(&outBuf[out[col].nullOffset]) != 0;
    }
};

// Looks up the text among the attachment's idle statements first; only on a miss does it prepare,
// describe and look up precisions.
FirebirdStatement::FirebirdStatement(FirebirdDriver& driver, const std::string& sql) {
    FirebirdAttachment& a = driver.attachment();
    const auto idle = a.idleStatements.find(sql);
    if (idle != a.idleStatements.end()) {
        // Prepared and described before on this attachment: only the transaction is new.
        st_.reset(idle->second.release());
        a.idleStatements.erase(idle);
        FirebirdStatementState& s = *st_;
        // The cache was emptied when the statement was made idle; this clears it again before its
        // first row.
        std::fill(s.cached.begin(), s.cached.end(), 0);
        std::fill(s.cache.begin(), s.cache.end(), TValue());
        s.onRow = s.atEnd = false;
        s.joinTransaction();
        return;
    }
    st_ = std::make_unique<FirebirdStatementState>();
    FirebirdStatementState& s = *st_;
    s.driver = &driver;
    s.a = &a;
    s.sql = sql;
    // Preparing only reads the metadata: any transaction will do, and the reading one costs
    // nothing. The statement joins the one it runs in once its kind is known.
    ITransaction* preparing = a.tra ? a.tra.get() : FirebirdClient::readingTransaction(a);
    if (!preparing) {
        s.joinTransaction();
        preparing = s.tra;
    }
    s.stmt.reset(a.att->prepare(&s.st, preparing, 0, sql.c_str(),
                                static_cast<unsigned>(a.clientDialect),
                                IStatement::PREPARE_PREFETCH_METADATA));
    s.check();
    s.type = s.stmt->getType(&s.st);
    s.check();
    // Runs again now that the type is known, since a non-select may not stay in the reading
    // transaction; when the prepare already started a transaction of its own, that one is kept.
    s.joinTransaction();
    s.inMeta.reset(s.stmt->getInputMetadata(&s.st));
    s.check();
    s.describeOutput();
    // Exact decimals carry the precision declared in the table, read once per relation.
    for (size_t i = 0; i < s.cols.size(); ++i) {
        TColumnDesc& c = s.cols[i];
        // Only columns traced back to a table column can be looked up; computed columns keep the
        // precision their storage type gave.
        if (c.type == TFieldType::ftBCD && !c.relation.empty() && !s.fields[i].empty())
            c.precision = driver.numericPrecision(c.relation, s.fields[i], c.precision);
    }
}

FirebirdStatement::~FirebirdStatement() {
    FirebirdStatementState& s = *st_;
    FirebirdAttachment& a = *s.a;
    // Closing the cursor first releases any hold on the reading transaction before the own
    // transaction is rolled back.
    s.closeCursor();
    try {
        s.endOwnTransaction(false);
    } catch (...) {
    }
    // Statements that change the metadata are not kept (they dropped the kept ones when run).
    const bool ddl = s.type == isc_info_sql_stmt_ddl;
    // A statement whose handle was lost or freed cannot be reused, so it is deleted with the rest
    // of its state.
    if (s.stmt && !ddl && a.idleStatements.size() < kMaxIdleStatements) {
        // An idle statement keeps no row values (a picture can be megabytes).
        std::fill(s.cache.begin(), s.cache.end(), TValue());
        std::fill(s.cached.begin(), s.cached.end(), 0);
        // The multimap lets two statements with the same text sit idle together.
        a.idleStatements.emplace(s.sql, IdleStatement(st_.release()));
    }
}

void IdleStatementDeleter::operator()(FirebirdStatementState* state) const noexcept {
    delete state; // frees its handles
}

// Clearing the map deletes each kept state, freeing its statement handle on the server.
void FirebirdStatement::dropIdleStatements(FirebirdAttachment& a) noexcept {
    a.idleStatements.clear();
}

int FirebirdStatement::paramCount() const {
    st_->st.init();
    const unsigned n = st_->inMeta->getCount(&st_->st);
    return static_cast<int>(n);
}

bool FirebirdStatement::returnsRows() const {
    return st_->type == isc_info_sql_stmt_select || st_->type == isc_info_sql_stmt_select_for_upd;
}

const std::vector<TColumnDesc>& FirebirdStatement::columns() const {
    return st_->cols;
}

// Binds the values, then opens a cursor for a select or runs any other statement and commits a
// transaction of its own; returns the rows affected, 0 for a select.
std::int64_t FirebirdStatement::execute(const std::vector<TValue>& values) {
    FirebirdStatementState& s = *st_;
    if (!s.stmt) raiseDriverError("Statement is closed");
    // DDL can change any table's keys or precisions, so both caches are cleared along with the
    // idle statements.
    if (s.type == isc_info_sql_stmt_ddl) {
        // Kept statements hold their tables in use: a change of a table would fail on them.
        dropIdleStatements(*s.a);
        s.a->primaryKeys.clear();
        s.a->precisions.clear();
    }
    s.closeCursor();
    // The previous run of this statement may have ended its own transaction already.
    s.joinTransaction();
    s.st.init();
    const unsigned n = s.inMeta->getCount(&s.st);
    // Extra values are ignored; too few raises before anything is sent.
    if (values.size() < n) raiseDriverError("Parameter count mismatch");

    // The input message takes each value in its own type; the server converts it to the
    // column's, so an over-long text or an out-of-range number gets the server's own error.
    FirebirdHandle<IMessageMetadata> meta;
    std::vector<unsigned char> buf;
    std::int64_t affected = 0;
    try {
        FirebirdHandle<IMetadataBuilder> b(s.inMeta->getBuilder(&s.st));
        s.check();
        for (unsigned i = 0; i < n; ++i) {
            const TValue& v = values[i];
            const unsigned described = s.inMeta->getType(&s.st, i) & ~1u;
            // A null keeps the described type; only its null flag is set below.
            if (v.isNull()) continue;
            if (v.isString() || v.isBlob()) {
                const std::string& bytes = v.isString() ? v.asString() : v.asBlob().bytes();
                // A blob parameter gets a blob id written below, so any text length fits.
                if (described == SQL_BLOB) {
                    b->setType(&s.st, i, SQL_BLOB);
                } else {
                    if (bytes.size() > kMaxVarchar) raiseDriverError("Parameter value too long");
                    b->setType(&s.st, i, SQL_VARYING);
                    b->setLength(&s.st, i,
                                 std::max<unsigned>(1, static_cast<unsigned>(bytes.size())));
                    b->setScale(&s.st, i, 0);
                    // When the parameter is not text, the value goes with character set 0 and the
                    // server converts it to the parameter's type.
                    if (described != SQL_VARYING && described != SQL_TEXT)
                        b->setCharSet(&s.st, i, 0);
                }
            } else if (v.isInteger()) {
                b->setType(&s.st, i, SQL_LONG);
                b->setLength(&s.st, i, sizeof(ISC_LONG));
                b->setScale(&s.st, i, 0);
            } else if (v.isDecimal()) {
                b->setType(&s.st, i, SQL_INT64);
                b->setLength(&s.st, i, sizeof(ISC_INT64));
                // The value's digits after the point become a negative scale: 12.50 held as 1250
                // units with scale 2 goes as SQL_INT64 with scale -2.
                b->setScale(&s.st, i, -v.asDecimal().scale);
            } else if (v.isDate()) {
                b->setType(&s.st, i, SQL_TYPE_DATE);
                b->setLength(&s.st, i, sizeof(ISC_DATE));
                b->setScale(&s.st, i, 0);
            }
            s.check();
        }
        meta.reset(b->getMetadata(&s.st));
        s.check();
        // The builder is disposed once the metadata exists, before any blob is written.
        b.reset();
        buf.assign(meta->getMessageLength(&s.st), 0);
        for (unsigned i = 0; i < n; ++i) {
            const TValue& v = values[i];
            unsigned char* p = &buf[meta->getOffset(&s.st, i)];
            short* nullFlag = reinterpret_cast<short*>(&buf[meta->getNullOffset(&s.st, i)]);
            const unsigned t = meta->getType(&s.st, i) & ~1u;
            s.check();
            if (v.isNull()) {
                *nullFlag = -1;
                continue;
            }
            *nullFlag = 0;
            if (v.isString() || v.isBlob()) {
                const std::string& bytes = v.isString() ? v.asString() : v.asBlob().bytes();
                if (t == SQL_BLOB) {
                    ISC_QUAD id;
                    // The blob is created in s.tra before the statement runs, so the statement
                    // sees it.
                    s.writeBlob(bytes, id);
                    std::memcpy(p, &id, sizeof id);
                } else {
                    const unsigned short len = static_cast<unsigned short>(bytes.size());
                    std::memcpy(p, &len, sizeof len);
                    std::memcpy(p + sizeof len, bytes.data(), len);
                }
            } else if (v.isInteger()) {
                const ISC_LONG x = v.asInteger();
                std::memcpy(p, &x, sizeof x);
            } else if (v.isDecimal()) {
                const ISC_INT64 x = v.asDecimal().units;
                std::memcpy(p, &x, sizeof x);
            } else if (v.isDate()) {
                const ISC_DATE x = v.asDate().days;
                std::memcpy(p, &x, sizeof x);
            }
        }

        s.st.init();
        if (returnsRows()) {
            s.rs.reset(
                s.stmt->openCursor(&s.st, s.tra, meta.get(), buf.data(), s.outMeta.get(), 0));
            s.check();
            // Counting the cursor keeps endReading from committing the shared transaction under
            // it.
            if (s.tra == s.a->reading.get()) {
                s.cursorReads = true;
                ++s.a->readingCursors;
            }
        } else {
            const bool hasOutput = !s.cols.empty();
            s.stmt->execute(&s.st, s.tra, meta.get(), buf.data(),
                            hasOutput ? s.outMeta.get() : nullptr,
                            hasOutput ? s.outBuf.data() : nullptr);
            s.check();
            affected = static_cast<std::int64_t>(s.stmt->getAffectedRecords(&s.st));
            s.check();
            if (hasOutput) {
                // A procedure's outputs read like the single row of a cursor.
                std::fill(s.cached.begin(), s.cached.end(), 0);
                for (size_t k = 0; k < s.cols.size(); ++k)
                    if (s.cols[k].type == TFieldType::ftBlob && !s.isNull(static_cast<int>(k)))
                        s.cache[k] = TValue(blob(static_cast<int>(k))), s.cached[k] = 1;
                s.onRow = true;
            }
            // Commits only a transaction the statement started itself; work in the explicit
            // transaction waits for its commit.
            s.endOwnTransaction(true);
        }
    } catch (...) {
        // On any failure the own transaction is rolled back so nothing half-done is committed.
        s.endOwnTransaction(false);
        throw;
    }
    return affected;
}

bool FirebirdStatement::next() {
    FirebirdStatementState& s = *st_;
    // No open cursor (a non-select, or after close) or an exhausted one gives false without
    // calling the server.
    if (!s.rs || s.atEnd) return false;
    s.st.init();
    const int r = s.rs->fetchNext(&s.st, s.outBuf.data());
    if (r != IStatus::RESULT_OK) {
        // Raises when the fetch failed; otherwise the cursor is exhausted.
        s.check();
        s.onRow = false;
        s.atEnd = true; // fetching past the end again is an error for the client
        return false;
    }
    // A new row invalidates every cached value.
    std::fill(s.cached.begin(), s.cached.end(), 0);
    s.onRow = true;
    return true;
}

bool FirebirdStatement::isNull(int col) const {
    return st_->isNull(col);
}

std::string_view FirebirdStatement::text(int col) const {
    const FirebirdStatementState& s = *st_;
    const OutCol& c = s.out[col];
    const unsigned char* p = &s.outBuf[c.offset];
    // A varchar is a two-byte length then the bytes; a char is its whole fixed length, padding
    // included.
    if (c.kind == Kind::Varchar) {
        unsigned short len;
        std::memcpy(&len, p, sizeof len);
        return {reinterpret_cast<const char*>(p + sizeof len), len};
    }
    return {reinterpret_cast<const char*>(p), c.length};
}

std::int32_t FirebirdStatement::integer(int col) const {
    const FirebirdStatementState& s = *st_;
    const OutCol& c = s.out[col];
    const unsigned char* p = &s.outBuf[c.offset];
    // Reads the column's own width; a Long column falls through to the 4-byte read.
    if (c.kind == Kind::Short) {
        short x;
        std::memcpy(&x, p, sizeof x);
        return x;
    }
    if (c.kind == Kind::Int64) {
        ISC_INT64 x;
        std::memcpy(&x, p, sizeof x);
        return static_cast<std::int32_t>(x);
    }
    ISC_LONG x;
    std::memcpy(&x, p, sizeof x);
    return x;
}

TDecimal FirebirdStatement::decimal(int col) const {
    const FirebirdStatementState& s = *st_;
    const OutCol& c = s.out[col];
    const unsigned char* p = &s.outBuf[c.offset];
    std::int64_t units = 0;
    if (c.kind == Kind::Int64) {
        ISC_INT64 x;
        std::memcpy(&x, p, sizeof x);
        units = x;
    } else {
        // Short and Long columns are widened through integer().
        units = integer(col);
    }
    // The OutCol scale is negative, so negating it gives the digits after the point: 12345 units
    // in a scale-2 column become 123.45.
    return TDecimal{units, -c.scale};
}

TDate FirebirdStatement::date(int col) const {
    ISC_DATE x;
    std::memcpy(&x, &st_->outBuf[st_->out[col].offset], sizeof x);
    return TDate{x};
}

// The output slot holds only the blob id; the content is read from the server on each call, which
// value() avoids by caching.
TBlob FirebirdStatement::blob(int col) {
    ISC_QUAD id;
    std::memcpy(&id, &st_->outBuf[st_->out[col].offset], sizeof id);
    return TBlob{st_->readBlob(id)};
}

const TValue& FirebirdStatement::value(int col) {
    FirebirdStatementState& s = *st_;
    // The reference returned stays valid until the next row or the next value() call for the same
    // column replaces the cache.
    if (!s.onRow || isNull(col)) return kNull;
    if (!s.cached[col]) {
        switch (s.cols[col].type) {
        case TFieldType::ftString:
        case TFieldType::ftFixedChar:
            s.cache[col] = TValue(std::string(text(col)));
            break;
        case TFieldType::ftSmallint:
        case TFieldType::ftInteger:
            s.cache[col] = TValue(integer(col));
            break;
        case TFieldType::ftBCD:
            s.cache[col] = TValue(decimal(col));
            break;
        case TFieldType::ftDate:
            s.cache[col] = TValue(date(col));
            break;
        case TFieldType::ftBlob:
            s.cache[col] = TValue(blob(col));
            break;
        case TFieldType::ftUnknown:
            s.cache[col] = TValue();
            break;
        }
        s.cached[col] = 1;
    }
    return s.cache[col];
}

// Unlike the destructor, commits a transaction of the statement's own, and raises when that commit
// fails.
void FirebirdStatement::close() {
    FirebirdStatementState& s = *st_;
    s.closeCursor();
    s.endOwnTransaction(true);
}
