// The record set over a large demo company: opening CRepcliente with the missing-images query
// (time and peak memory) against a bare client loop that keeps the rows (the reference) and
// isql-fb; building local indexes; and the per-call cost of locate, next and bookmarks at
// 10,000 and 1,000,000 records.
//
//   bench_recordset_open [--articulos N] [--base LOCATION] [--rondas R]
//
// Without --base it builds a demo company of N articles (default 1,000,000) in a temporary
// folder. Each measured variant runs in a child process of its own so that its peak memory
// (VmHWM) is its own.
#include "BenchSupport.h"
#include "DemoDatabase.h"
#include "MemTable.h"
#include "TClientDataSet.h"
#include "TComponentOwner.h"
#include "TDataSetProvider.h"
#include "TSQLConnection.h"
#include "TSQLQuery.h"

#include <firebird/Interface.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace Firebird;

namespace {
// The bare client, the provider-backed set, the baseline query and isql-fb all run this same text,
// so every variant fetches identical rows.
const char* const kQuery =
    "select arti_cod, arti_des from articulo where arti_foto is null order by arti_cod";

// Processor time of the process as std::clock reports it over f, in seconds; the INDEX line pairs
// it with the wall time of the same steps.
double cpuSeconds(const std::function<void()>& f) {
    const std::clock_t c0 = std::clock();
    f();
    return static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC;
}

// Peak resident memory in kilobytes from the VmHWM line of /proc/self/status; atol skips the
// blanks after the 6-character prefix and stops at the unit. Returns -1 if the line is absent.
long vmHwmKb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

// Reference (a): the client's OO API, keeping every row's two texts in memory (keep = false:
// fetching only, the floor of any reader).
void bareClientKeep(const std::string& location, bool keep = true) {
    IMaster* master = fb_get_master_interface();
    ThrowStatusWrapper st(master->getStatus());
    IAttachment* att = attachBare(master, st, location);
    ITransaction* tra = att->startTransaction(&st, 0, nullptr);
    // Prepared in SQL dialect 3 with metadata prefetched, so the output layout is known before the
    // cursor opens.
    IStatement* stmt = att->prepare(&st, tra, 0, kQuery, 3, IStatement::PREPARE_PREFETCH_METADATA);
    IMessageMetadata* meta = stmt->getOutputMetadata(&st);
    // One message buffer is reused by every fetch; off0 and off1 are where each column starts
    // inside it.
    std::vector<unsigned char> buf(meta->getMessageLength(&st));
    const unsigned off0 = meta->getOffset(&st, 0), off1 = meta->getOffset(&st, 1);
    IResultSet* rs = stmt->openCursor(&st, tra, nullptr, nullptr, meta, 0);
    std::vector<std::pair<std::string, std::string>> rows;
    double t = seconds([&] {
        while (rs->fetchNext(&st, buf.data()) == IStatus::RESULT_OK) {
            // Each text column starts with a 2-byte length and its characters follow at offset +
            // 2, e.g. a 10-character code has n0 = 10 in bytes off0+2 to off0+11.
            const auto n0 = *reinterpret_cast<unsigned short*>(&buf[off0]);
            const auto n1 = *reinterpret_cast<unsigned short*>(&buf[off1]);
            if (keep)
                rows.emplace_back(std::string(reinterpret_cast<char*>(&buf[off0 + 2]), n0),
                                  std::string(reinterpret_cast<char*>(&buf[off1 + 2]), n1));
            else if (n0 + n1 == 0)
                rows.emplace_back();
        }
    });
    (void)t;
    // Released in reverse order of acquisition (cursor, metadata, statement, then commit and
    // detach), with the status wrapper disposed last because every call above uses it.
    rs->close(&st);
    meta->release();
    stmt->free(&st);
    tra->commit(&st);
    att->detach(&st);
    st.dispose();
    std::printf("ROWS %zu\n", rows.size());
}

// Connection, query, provider and client set in one object: the client set reaches the query
// through the provider name, and its command text kQuery goes through the provider, which
// poAllowCommandText permits.
struct Repcliente {
    TComponentOwner owner;
    TSQLConnection conn;
    TSQLQuery q{"QRepcliente", &conn, "select arti_cod, arti_des from articulo order by arti_cod"};
    TDataSetProvider p{&owner, "PRepcliente", &q};
    TClientDataSet cds{&owner, "CRepcliente"};
    explicit Repcliente(const std::string& base) {
        conn.setParam("Database", base);
        conn.setParam("User_Name", "SYSDBA");
        conn.setParam("password", "masterkey");
        p.Options.poAllowCommandText = true;
        cds.ProviderName = "PRepcliente";
        cds.addField("ARTI_COD", TFieldType::ftString, 15).DisplayLabel = "C\xF3"
                                                                          "digo";
        cds.addField("ARTI_DES", TFieldType::ftString, 60).DisplayLabel = "Descripci\xF3n";
        cds.setCommandText(kQuery);
    }
};

// Child: open the record set once; print time, rows, raw bytes, table bytes and index times.
void childRecordSet(const std::string& base) {
    Repcliente r(base);
    // The connection is opened before timing, so OPEN measures the record set open alone.
    r.conn.open();
    const double t = seconds([&] { r.cds.open(); });
    // RAW adds up the lengths of both texts of every record, read from the table by row index, so
    // TABLE can be set against it.
    std::size_t raw = 0;
    const int n = r.cds.recordCount();
    for (int k = 0; k < n; ++k) {
        raw += r.cds.table()->text(static_cast<std::uint32_t>(k), 0).size() +
               r.cds.table()->text(static_cast<std::uint32_t>(k), 1).size();
    }
    // Peak memory is read before any index exists, so index structures are not counted in HWM.
    const long hwm = vmHwmKb();
    std::printf("OPEN %.4f ROWS %d RAW %zu TABLE %zu HWM %ld\n", t, n, raw,
                r.cds.table()->bytesReserved(), hwm);
    // As a title click does it: drop the old index, add the new one, make it current.
    const auto sortBy = [&](const char* fields, const char* desc, double& cpu) {
        return seconds([&] {
            cpu = cpuSeconds([&] {
                // On the first call there is no index name and nothing is deleted; later calls
                // drop the previous SortIndexEh before adding it again.
                if (!r.cds.indexName().empty()) r.cds.deleteIndex("SortIndexEh");
                r.cds.addIndex("SortIndexEh", fields, desc);
                r.cds.setIndexName("SortIndexEh");
                r.cds.first();
            });
        });
    };
    double c1, c2, c3;
    const double i1 = sortBy("ARTI_DES", "", c1);
    // The third argument names the descending fields: codes descend within equal descriptions
    // here, and the next call sorts by code descending alone.
    const double i2 = sortBy("ARTI_DES;ARTI_COD", "ARTI_COD", c2);
    const double i3 = sortBy("ARTI_COD", "ARTI_COD", c3);
    // Prints six numbers, wall then CPU for each of the three sorts; main reads them by skipping 0
    // to 5 words after INDEX.
    std::printf("INDEX %.4f %.4f %.4f %.4f %.4f %.4f\n", i1, c1, i2, c2, i3, c3);
}

void childBaseline(const std::string& base) {
    Repcliente r(base);
    r.conn.open();
    // Run the query without keeping anything: the engine's own cache and buffers.
    TSQLQuery q("Q", &r.conn, kQuery);
    q.open();
    while (q.next()) {
    }
    q.close();
    // The peak with the engine and query but no kept rows; main subtracts it from the other peaks
    // to get what each variant keeps.
    std::printf("HWM %ld\n", vmHwmKb());
}

// Per-call costs on an in-memory record set of n articles.
void perCall(int n) {
    TClientDataSet cds(nullptr, "CRepcliente");
    cds.addField("ARTI_COD", TFieldType::ftString, 15);
    cds.addField("ARTI_DES", TFieldType::ftString, 60);
    cds.createDataSet();
    char cod[32];
    // A fixed seed makes the descriptions, bookmarks and codes the same on every run.
    std::mt19937 rng(42);
    for (int i = 0; i < n; ++i) {
        std::snprintf(cod, sizeof cod, "A%08d", i);
        cds.append();
        cds.field(0)->setAsString(cod);
        // Descriptions take only 100,000 distinct values, so at a million records many repeat and
        // the index's second field orders the ties.
        cds.field(1)->setAsString(std::string("ARTICULO DE DEMOSTRACION ") +
                                  std::to_string(rng() % 100000));
        cds.post();
    }
    cds.addIndex("SortIndexEh", "ARTI_DES;ARTI_COD", "ARTI_COD");
    cds.setIndexName("SortIndexEh");
    // Each measured loop makes 200,000 calls, cycling through 1,000 random bookmarks or codes with
    // i % 1000.
    const int calls = 200000;
    std::vector<std::string> marks;
    for (int i = 0; i < 1000; ++i)
        marks.push_back(cds.bookmarkAt(static_cast<int>(rng() % n)));
    std::vector<std::string> codes;
    for (int i = 0; i < 1000; ++i) {
        std::snprintf(cod, sizeof cod, "A%08d", static_cast<int>(rng() % n));
        codes.emplace_back(cod);
    }
    cds.first();
    const double tNext = seconds([&] {
        for (int i = 0; i < calls; ++i) {
            cds.next();
            // Wrapping to the first record means 10,000 records are crossed 20 times in 200,000
            // calls, each wrap adding one first().
            if (cds.eof()) cds.first();
        }
    });
    const double tGoto = seconds([&] {
        for (int i = 0; i < calls; ++i)
            cds.gotoBookmark(marks[static_cast<std::size_t>(i % 1000)]);
    });
    int sum = 0;
    const double tCmp = seconds([&] {
        for (int i = 0; i < calls; ++i)
            sum += cds.compareBookmarks(marks[static_cast<std::size_t>(i % 1000)],
                                        marks[static_cast<std::size_t>((i * 7) % 1000)]);
    });
    cds.locate("ARTI_COD", {TValue(codes[0])}); // the first locate on a field list scans
    // Only the second locate is timed here; the loop below then measures lookups with the hash
    // already built.
    const double tFirstHash = seconds([&] { cds.locate("ARTI_COD", {TValue(codes[1])}); });
    const double tLocate = seconds([&] {
        for (int i = 0; i < calls; ++i)
            cds.locate("ARTI_COD", {TValue(codes[static_cast<std::size_t>(i % 1000)])});
    });
    // Seconds divided by calls times 1e9 give nanoseconds per call, e.g. 0.02 s over 200,000 calls
    // is 100 ns.
    std::printf("  %9d records: next %6.1f ns  gotoBookmark %6.1f ns  compareBookmarks %6.1f ns  "
                "locate %6.1f ns"
                "  (hash built by the 2nd locate in %.3f s)%s\n",
                n, tNext / calls * 1e9, tGoto / calls * 1e9, tCmp / calls * 1e9,
                tLocate / calls * 1e9, tFirstHash, sum == 12345678 ? " " : "");
}

// Runs this program again in single-quoted shell form with --modo and --base, and returns
// everything the child wrote to stdout, or an empty string if popen fails; each variant thus has a
// VmHWM of its own.
std::string runChild(const char* self, const std::string& mode, const std::string& base) {
    const std::string cmd = std::string("'") + self + "' --modo " + mode + " --base '" + base + "'";
    FILE* p = ::popen(cmd.c_str(), "r");
    std::string out;
    char buf[512];
    while (p && std::fgets(buf, sizeof buf, p))
        out += buf;
    if (p) ::pclose(p);
    return out;
}

double field(const std::string& out, const std::string& key, int skip = 0) {
    std::istringstream in(out);
    std::string w;
    while (in >> w)
        if (w == key) {
            for (int i = 0; i < skip; ++i)
                in >> w;
            double v = 0;
            in >> v;
            return v;
        }
    return -1;
}
} // namespace

int main(int argc, char** argv) {
    long articulos = 1000000;
    std::string base, modo;
    int rondas = 3;
    // Options are read in pairs; an unknown option is skipped together with the word after it, and
    // a final word without a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--articulos"))
            articulos = std::atol(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--base"))
            base = argv[i + 1];
        else if (!std::strcmp(argv[i], "--rondas"))
            rondas = std::max(1, std::atoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--modo"))
            modo = argv[i + 1];
    }
    DemoDatabase::ensureLockDirectory();
    // These modes are the child entry points: each prints one line of key and value pairs and
    // returns before any demo company is built.
    if (modo == "bare") {
        const double t = seconds([&] { bareClientKeep(base); });
        std::printf("TIME %.4f HWM %ld\n", t, vmHwmKb());
        return 0;
    }
    if (modo == "barefetch") {
        const double t = seconds([&] { bareClientKeep(base, false); });
        std::printf("TIME %.4f HWM %ld\n", t, vmHwmKb());
        return 0;
    }
    if (modo == "cds") {
        const double t = seconds([&] { childRecordSet(base); });
        (void)t;
        return 0;
    }
    if (modo == "baseline") {
        childBaseline(base);
        return 0;
    }
    // Unlike "cds", the connection is not opened first; this is the time printed under "connect
    // included".
    if (modo == "cdstotal") {
        Repcliente r(base);
        const double t = seconds([&] { r.cds.open(); });
        std::printf("TIME %.4f HWM %ld\n", t, vmHwmKb());
        return 0;
    }

    // The demo company stays alive until main returns, since every child opens its database.
    std::unique_ptr<DemoDatabase> demo;
    if (base.empty()) {
        std::printf("building a demo company of %ld articles...\n", articulos);
        const double t = seconds([&] { demo = std::make_unique<DemoDatabase>(articulos); });
        std::printf("  built in %.2f s\n", t);
        base = demo->database();
    }
    std::printf("query: %s\ndatabase: %s\n", kQuery, base.c_str());

    std::vector<double> bare, fetch, cds, isql, bareHwm, cdsHwm;
    std::string detail;
    // Each round runs all four variants in turn, so the medians compare runs made under similar
    // load.
    for (int r = 0; r < rondas; ++r) {
        const std::string b = runChild(argv[0], "bare", base);
        bare.push_back(field(b, "TIME"));
        bareHwm.push_back(field(b, "HWM"));
        fetch.push_back(field(runChild(argv[0], "barefetch", base), "TIME"));
        const std::string c = runChild(argv[0], "cdstotal", base);
        cds.push_back(field(c, "TIME"));
        cdsHwm.push_back(field(c, "HWM"));
        // Pipes the query with a terminating semicolon into isql-fb and discards its output; the
        // timed span includes starting the shell and isql-fb.
        const std::string cmd = "printf '%s;\\n' \"" + std::string(kQuery) +
                                "\" | isql-fb -q -user SYSDBA -password masterkey '" + base +
                                "' >/dev/null 2>&1";
        isql.push_back(seconds([&] {
            if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "isql-fb failed\n");
        }));
    }
    detail = runChild(argv[0], "cds", base);
    const std::string baseline = runChild(argv[0], "baseline", base);
    // Every open time is divided by this median, e.g. ref 2.0 s and a provider open of 3.0 s print
    // 1.50.
    const double ref = median(bare);
    const double rows = field(detail, "ROWS");
    const double raw = field(detail, "RAW");
    const double table = field(detail, "TABLE");
    std::printf("rows: %.0f   raw bytes of the rows: %.1f MB (%.1f per row)   (median of %d "
                "rounds, each in its own process)\n",
                rows, raw / 1e6, raw / rows, rondas);
    std::printf("open time (connect included)\n");
    std::printf("  bare client loop keeping rows (ref) %7.3f s  1.00\n", ref);
    std::printf("  bare client loop, nothing kept      %7.3f s  %.2f\n", median(fetch),
                median(fetch) / ref);
    std::printf("  CRepcliente open via provider       %7.3f s  %.2f  (%.2f x the bare fetch)\n",
                median(cds), median(cds) / ref, median(cds) / median(fetch));
    std::printf("  isql-fb to /dev/null                %7.3f s  %.2f\n", median(isql),
                median(isql) / ref);
    std::printf("  open alone, connection already open %7.3f s\n", field(detail, "OPEN"));
    // Only the first field of /proc/loadavg, cut at the first space; "?" if the file cannot be
    // opened. The buffer is static so the returned pointer stays valid for printf.
    std::printf("  (machine load average now: %s)\n", [] {
        static char buf[64] = "?";
        if (FILE* f = std::fopen("/proc/loadavg", "r")) {
            if (!std::fgets(buf, sizeof buf, f)) buf[0] = 0;
            std::fclose(f);
            buf[std::strcspn(buf, " ")] = 0;
        }
        return buf;
    }());
    const double baseHwm = field(baseline, "HWM");
    std::printf("peak memory (VmHWM)\n");
    std::printf("  engine + query, nothing kept        %7.1f MB\n", baseHwm / 1024);
    std::printf("  bare client loop keeping rows (ref) %7.1f MB  1.00  (kept: %.1f MB)\n",
                median(bareHwm) / 1024, (median(bareHwm) - baseHwm) / 1024);
    std::printf("  CRepcliente open                    %7.1f MB  %.2f  (kept: %.1f MB)\n",
                median(cdsHwm) / 1024, median(cdsHwm) / median(bareHwm),
                (median(cdsHwm) - baseHwm) / 1024);
    std::printf("  record table: %.1f MB = %.2f x raw bytes; %.1f bytes per row beyond the raw "
                "bytes (+8 id slot, +8 order/positions)\n",
                table / 1e6, table / raw, (table - raw) / rows);
    std::printf("index creation over all rows (target <= 1 s)             wall       cpu\n");
    std::printf("  ARTI_DES                            %7.3f s %7.3f s\n", field(detail, "INDEX"),
                field(detail, "INDEX", 1));
    std::printf("  ARTI_DES;ARTI_COD (ARTI_COD desc)   %7.3f s %7.3f s\n",
                field(detail, "INDEX", 2), field(detail, "INDEX", 3));
    std::printf("  ARTI_COD desc                       %7.3f s %7.3f s\n",
                field(detail, "INDEX", 4), field(detail, "INDEX", 5));
    std::printf("per-call cost, two-field index active (should not grow with the record count)\n");
    // Per-call costs run in this process after all children have finished.
    perCall(10000);
    perCall(1000000);
    return 0;
}
