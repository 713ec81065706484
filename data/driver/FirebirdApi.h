#pragma once
// Client-library handles shared by the driver's own files; nothing outside the driver sees them.
#include "driver/FirebirdHandle.h"

#include <firebird/Interface.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

struct FirebirdStatementState;
// Frees a kept statement's handles; defined where the statement state is.
struct IdleStatementDeleter {
    void operator()(FirebirdStatementState* state) const noexcept;
};
using IdleStatement = std::unique_ptr<FirebirdStatementState, IdleStatementDeleter>;

// Destroying it rolls back what is still open and detaches.
struct FirebirdAttachment {
    FirebirdAttachment() = default;
    FirebirdAttachment(const FirebirdAttachment&) = delete;
    FirebirdAttachment& operator=(const FirebirdAttachment&) = delete;
    ~FirebirdAttachment();

    Firebird::IMaster* master = nullptr; // the client's own, never released
    Firebird::IUtil* util = nullptr;
    FirebirdHandle<Firebird::IProvider> provider;
    FirebirdHandle<Firebird::IAttachment> att;
    FirebirdHandle<Firebird::ITransaction> tra; // the explicit transaction, when started
    int dialect = 3;                            // of the database
    int clientDialect = 3; // statements are prepared in: the connection's, at most the database's
    unsigned char isolation[2] = {isc_tpb_read_committed, isc_tpb_rec_version};
    unsigned isolationLength = 2;
    bool wait = true;
    bool commitRetain = false;
    FirebirdHandle<Firebird::ITransaction> retained; // kept alive by a commit retaining
    // While reads are shared (a burst of lookups, such as an import's), selects outside the
    // explicit transaction read in this one: read-only and read committed, so it sees every
    // commit as a transaction of the statement's own would and holds back no garbage
    // collection, but unlike a transaction per statement costs the database no page write per
    // query. Ended when the sharing ends and no cursor reads in it any more: a transaction keeps
    // the tables it read in use, which would stop others from changing them. Only under read
    // committed isolation: a repeatable read kept open would read an ever older snapshot.
    FirebirdHandle<Firebird::ITransaction> reading;
    int sharingReads = 0;   // open sharing scopes
    int readingCursors = 0; // cursors open in `reading`
    // The server dropped the connection (or it broke); it is closed on this side too.
    bool lost = false;
    // relation -> (column -> precision) of exact-decimal columns, read once per relation.
    std::map<std::string, std::map<std::string, int>> precisions;
    // table -> its primary-key columns, read once per table while no DDL runs.
    std::map<std::string, std::vector<std::string>> primaryKeys;
    // Prepared statements not in use, by their text: a text run again (the same query opened
    // file after file, the resolver's same insert) skips the prepare and the describe. A
    // statement handle belongs to the attachment, not to the transaction it was prepared in.
    std::multimap<std::string, IdleStatement> idleStatements;
};

namespace FirebirdClient {
// Raises "SQL Server Error: <formatted status>" when the status holds an error.
void check(Firebird::CheckStatusWrapper& status);
[[noreturn]] void raiseStatus(Firebird::CheckStatusWrapper& status);
// The same for a call on the attachment `a`, noting on it an error that says the connection is
// gone.
void check(FirebirdAttachment& a, Firebird::CheckStatusWrapper& status);
[[noreturn]] void raiseStatus(FirebirdAttachment& a, Firebird::CheckStatusWrapper& status);
// Notes a status saying the connection is gone, and closes the connection on this side.
void noteLost(FirebirdAttachment& a, Firebird::CheckStatusWrapper& status);
Firebird::IMaster* master();
// A transaction with the attachment's isolation and lock-wait options.
FirebirdHandle<Firebird::ITransaction> startTransaction(FirebirdAttachment& a,
                                                        bool readOnly = false);
// The attachment's reading transaction (started when needed), or null when reads are not shared
// or the isolation is not read committed: the statement then needs a transaction of its own.
Firebird::ITransaction* readingTransaction(FirebirdAttachment& a);
// Commits the reading transaction once nothing shares or reads in it any more.
void endReading(FirebirdAttachment& a) noexcept;
} // namespace FirebirdClient
