#pragma once
// What the driver needs to attach and to run transactions, taken from the connection's parameters.
#include <string>

enum class TTransIsolation { ReadCommitted, RepeatableRead, DirtyRead };

struct TDriverOptions {
    std::string database; // plain path opens embedded; "host:/path" goes through a server
    std::string user;
    std::string password;
    std::string role;          // sent when not empty
    std::string charSet;       // lc_ctype; not sent while empty (bytes then pass through)
    bool waitOnLocks = true;   // wait on lock conflicts instead of failing at once
    bool commitRetain = false; // commit keeps the transaction context
    TTransIsolation isolation = TTransIsolation::ReadCommitted;
    int dialect = 3;
};
