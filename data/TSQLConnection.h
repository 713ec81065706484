#pragma once
// The company database connection (the data module's `Velarix`): its parameter list, opening
// through the Firebird driver, the explicit transaction and the queries open on it.
#include "FirebirdDriver.h"
#include "TConnectionParams.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TSQLQuery;

class TSQLConnection {
  public:
    TSQLConnection();
    ~TSQLConnection();
    TSQLConnection(const TSQLConnection&) = delete;
    TSQLConnection& operator=(const TSQLConnection&) = delete;

    std::string Name = "Velarix";
    std::string ConnectionName = "IBLocal";
    std::string DriverName = "Interbase";
    std::string VendorLib = "GDS32.DLL";
    bool LoginPrompt = false;
    bool KeepConnection = true;
    bool LoadParamsOnConnect = false;

    TConnectionParams& Params() { return params_; }
    const TConnectionParams& Params() const { return params_; }
    void setParam(const std::string& name, const std::string& value) {
        params_.setValue(name, value);
    }
    std::string param(const std::string& name) const { return params_.value(name); }

    // Opens with the parameters held at this moment; failures raise EDatabaseError with the
    // driver's text and leave the connection closed. Opening an open connection does nothing.
    void open();
    // Closes every query open on the connection first, then disconnects.
    void close();
    bool connected() const;

    void startTransaction();
    void commit();
    void rollback();
    bool inTransaction() const;

    std::string quoteChar() const; // opens the connection when closed
    int sqlDialect() const;

    // Called with true before connecting or running a statement and false after it (also when
    // it fails): the application shows the hourglass meanwhile.
    std::function<void(bool busy)> onBusy;

    // The options the driver gets from the parameter list as it stands.
    TDriverOptions driverOptions() const;

    FirebirdDriver& driver() { return driver_; }
    void registerQuery(TSQLQuery* query);
    void unregisterQuery(TSQLQuery* query);

    // While one lives, the selects run outside the explicit transaction share one read-only
    // transaction (see FirebirdDriver::shareReads): for bursts of lookups, such as an import's.
    class SharedReads {
      public:
        explicit SharedReads(TSQLConnection& c) : c_(c) { c_.driver_.shareReads(true); }
        ~SharedReads() { c_.driver_.shareReads(false); }
        SharedReads(const SharedReads&) = delete;
        SharedReads& operator=(const SharedReads&) = delete;

      private:
        TSQLConnection& c_;
    };

    // Calls onBusy(true) now and onBusy(false) when it goes out of scope.
    class BusyScope {
      public:
        explicit BusyScope(const TSQLConnection& c);
        ~BusyScope();
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;

      private:
        const TSQLConnection& c_;
    };

  private:
    TConnectionParams params_;
    FirebirdDriver driver_;
    std::vector<TSQLQuery*> openQueries_;
};
