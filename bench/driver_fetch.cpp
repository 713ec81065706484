// Fetch of the missing-images query over a large demo company: this program's driver against a
// bare Firebird client loop (the reference) and isql-fb writing to /dev/null.
//
//   bench_driver_fetch [--articulos N] [--base LOCATION] [--rondas R]
//
// Without --base it builds a demo company of N articles (default 1,000,000) in a temporary folder.
#include "BenchSupport.h"
#include "DemoDatabase.h"
#include "FirebirdDriver.h"
#include "TSQLConnection.h"
#include "TSQLQuery.h"

#include <firebird/Interface.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Firebird;

namespace {
// The one statement all three contenders run, so each times the same rows in the same order.
const char* const kQuery =
    "select arti_cod, arti_des from articulo where arti_foto is null order by arti_cod";

// The reference: the client's OO API with the server-described output message, nothing else.
long bareClientFetch(const std::string& location) {
    IMaster* master = fb_get_master_interface();
    ThrowStatusWrapper st(master->getStatus());
    long rows = 0;
    IAttachment* att = attachBare(master, st, location);
    ITransaction* tra = att->startTransaction(&st, 0, nullptr);
    // Prepared with dialect 3 and metadata prefetched; the output message is taken as the server
    // describes it, so no column conversion is requested.
    IStatement* stmt = att->prepare(&st, tra, 0, kQuery, 3, IStatement::PREPARE_PREFETCH_METADATA);
    IMessageMetadata* meta = stmt->getOutputMetadata(&st);
    std::vector<unsigned char> buf(meta->getMessageLength(&st));
    // The column offsets are read once outside the loop; the code reads two bytes there as a
    // length prefix, as for a VARCHAR.
    const unsigned off0 = meta->getOffset(&st, 0), off1 = meta->getOffset(&st, 1);
    IResultSet* rs = stmt->openCursor(&st, tra, nullptr, nullptr, meta, 0);
    size_t bytes = 0;
    while (rs->fetchNext(&st, buf.data()) == IStatus::RESULT_OK) {
        // Summing the two lengths makes each fetched row be looked at, not just counted.
        bytes += *reinterpret_cast<unsigned short*>(&buf[off0]) +
                 *reinterpret_cast<unsigned short*>(&buf[off1]);
        ++rows;
    }
    rs->close(&st);
    meta->release();
    stmt->free(&st);
    tra->commit(&st);
    att->detach(&st);
    st.dispose();
    // A zero byte total turns the count negative (500 rows, all empty, give -500), so an empty
    // read shows in the printed row count.
    if (bytes == 0) rows = -rows;
    return rows;
}

// typedValues picks value().asString() or text() per column, timing the driver's two ways of
// handing out a column; the sign rule matches bareClientFetch.
long driverWalk(TSQLConnection& c, bool typedValues) {
    TSQLQuery q("QRepcliente", &c, kQuery);
    q.open();
    long rows = 0;
    size_t bytes = 0;
    while (q.next()) {
        if (typedValues)
            bytes += q.value(0).asString().size() + q.value(1).asString().size();
        else
            bytes += q.text(0).size() + q.text(1).size();
        ++rows;
    }
    q.close();
    return bytes ? rows : -rows;
}
} // namespace

int main(int argc, char** argv) {
    long articulos = 1000000;
    std::string base;
    int rondas = 3;
    // Arguments are read in pairs: a trailing flag with no value is ignored, and an unknown flag
    // also skips the word after it.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--articulos"))
            articulos = std::atol(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--base"))
            base = argv[i + 1];
        else if (!std::strcmp(argv[i], "--rondas"))
            rondas = std::max(1, std::atoi(argv[i + 1]));
    }
    DemoDatabase::ensureLockDirectory();
    std::unique_ptr<DemoDatabase> demo;
    // Without --base a demo company is built and timed; the unique_ptr keeps it alive until main
    // returns, so every round reads the same database.
    if (base.empty()) {
        std::printf("building a demo company of %ld articles...\n", articulos);
        const double t = seconds([&] { demo = std::make_unique<DemoDatabase>(articulos); });
        std::printf("  built in %.2f s\n", t);
        base = demo->database();
    }
    std::printf("query: %s\ndatabase: %s\n", kQuery, base.c_str());

    std::vector<double> bare, walk, typed, isql;
    // Only the last round's bare count survives to be printed.
    long rows = 0;
    for (int r = 0; r < rondas; ++r) {
        bare.push_back(seconds([&] { rows = bareClientFetch(base); }));
        // Each round gets its own connection, shared by the text and value walks and closed before
        // isql-fb runs.
        TSQLConnection c;
        c.setParam("Database", base);
        c.setParam("User_Name", "SYSDBA");
        c.setParam("password", "masterkey");
        walk.push_back(seconds([&] { driverWalk(c, false); }));
        typed.push_back(seconds([&] { driverWalk(c, true); }));
        c.close();
        // The query is piped to isql-fb with a terminator and all its output discarded; a failing
        // exit is reported but its time still counts.
        const std::string cmd = "printf '%s;\\n' \"" + std::string(kQuery) +
                                "\" | isql-fb -q -user SYSDBA -password masterkey '" + base +
                                "' >/dev/null 2>&1";
        isql.push_back(seconds([&] {
            if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "isql-fb failed\n");
        }));
    }
    // Each ratio divides a median by the bare loop's median: bare 2.0 s and driver 3.0 s print
    // 1.50.
    const double ref = median(bare);
    std::printf("rows fetched: %ld (median of %d rounds)\n", rows, rondas);
    std::printf("  bare client loop (reference)     %7.3f s  1.00\n", ref);
    std::printf("  driver, text() per column        %7.3f s  %.2f\n", median(walk),
                median(walk) / ref);
    std::printf("  driver, value() per column       %7.3f s  %.2f\n", median(typed),
                median(typed) / ref);
    std::printf("  isql-fb to /dev/null             %7.3f s  %.2f\n", median(isql),
                median(isql) / ref);
    return 0;
}
