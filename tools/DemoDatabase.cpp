/*
 * Sets up a throwaway demo installation for tests. The constructor makes a unique temporary folder
 * and, in Server mode, a second one under /var/tmp. It then fills DemoOptions and runs
 * DemoBuilder::build, removing both folders if the build throws; the destructor removes them
 * again. Static helpers read FB_SERVER to decide whether server cases run and to probe port 3050.
 * ensureLockDirectory gives embedded use a per-user FIREBIRD_LOCK folder. configure points a
 * TSQLConnection at the built database.
 */
#include "DemoDatabase.h"

#include "TSQLConnection.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
fs::path makeTempDir(const fs::path& parent) {
    // mkdtemp creates no parent folders, so the parent must exist first.
    fs::create_directories(parent);
    std::string templ = (parent / "demo-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place, so templ ends up naming the created folder.
    if (!mkdtemp(templ.data()))
        throw std::runtime_error("No se pudo crear la carpeta temporal en " + parent.string());
    return templ;
}
} // namespace

void DemoDatabase::ensureLockDirectory() {
    // An FIREBIRD_LOCK already set is left as it is.
    if (std::getenv("FIREBIRD_LOCK")) return;
    const fs::path lock =
        fs::temp_directory_path() / ("impimagenes-lock-" + std::to_string(getuid()));
    fs::create_directories(lock);
    setenv("FIREBIRD_LOCK", lock.c_str(), 1);
}

bool DemoDatabase::serverRequested() {
    const char* host = std::getenv("FB_SERVER");
    return host && *host;
}

bool DemoDatabase::serverAvailable() {
    const char* host = std::getenv("FB_SERVER");
    if (!host || !*host) return false;
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(3050);
    // FB_SERVER must be a numeric IPv4 address; a host name fails inet_pton and reads as
    // unavailable.
    const bool ok = inet_pton(AF_INET, host, &addr.sin_addr) == 1 &&
                    connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(s);
    return ok;
}

DemoDatabase::DemoDatabase(long articulos, int archivos, Mode mode) {
    ensureLockDirectory();
    dir_ = makeTempDir(fs::temp_directory_path());
    DemoOptions o;
    o.destino = dir_;
    o.articulos = articulos;
    o.archivos = archivos;
    // Zero files also turns image writing off.
    o.imagenes = archivos > 0;
    if (mode == Server) {
        // The server opens only files under its own writable folder.
        serverDir_ = makeTempDir("/var/tmp/impimagenes-fb");
        const char* host = std::getenv("FB_SERVER");
        o.servidorRoot =
            std::string(host && *host ? host : "127.0.0.1") + ":" + serverDir_.string();
    }
    builder_ = new DemoBuilder(o);
    try {
        builder_->build();
    } catch (...) {
        delete builder_;
        std::error_code ec;
        fs::remove_all(dir_, ec);
        if (!serverDir_.empty()) fs::remove_all(serverDir_, ec);
        throw;
    }
}

DemoDatabase::~DemoDatabase() {
    delete builder_;
    std::error_code ec;
    fs::remove_all(dir_, ec);
    if (!serverDir_.empty()) fs::remove_all(serverDir_, ec);
}

void DemoDatabase::configure(TSQLConnection& connection) const {
    connection.setParam("Database", database());
    connection.setParam("User_Name", "SYSDBA");
    connection.setParam("password", "masterkey");
}
