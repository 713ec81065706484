// Time of what CiaExit does to the connection (close, set Database/User_Name/password, open) on
// the demo company, embedded and through the server on FB_SERVER (127.0.0.1), median of runs.
#include "DemoDatabase.h"
#include "TSQLConnection.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {
double openMedian(const std::string& location, int runs) {
    TSQLConnection c;
    std::vector<double> t;
    for (int i = 0; i < runs + 1; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        c.close();
        c.setParam("Database", location);
        c.setParam("User_Name", "SYSDBA");
        c.setParam("password", "masterkey");
        c.open();
        const double s =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (i > 0) t.push_back(s); // the first run also loads the client and engine libraries
    }
    c.close();
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}
} // namespace

int main() {
    const int runs = 15;
    DemoDatabase embedded(300);
    const double e = openMedian(embedded.database(), runs);
    std::printf("CiaExit open, embedded:        %7.1f ms (median of %d)\n", e * 1000, runs);
    if (DemoDatabase::serverAvailable()) {
        DemoDatabase served(300, 0, DemoDatabase::Server);
        const double s = openMedian(served.database(), runs);
        std::printf("CiaExit open, via 127.0.0.1:   %7.1f ms (median of %d)  %.2f x embedded\n",
                    s * 1000, runs, s / e);
    } else {
        std::printf("CiaExit open, via server: skipped (set FB_SERVER=127.0.0.1 with the server "
                    "running)\n");
    }
    return 0;
}
