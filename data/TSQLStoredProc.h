#pragma once
// A stored procedure run with EXECUTE PROCEDURE: input parameters in list order, output
// parameters filled from what it returns.
#include "Params.h"

#include <string>

class TSQLConnection;

class TSQLStoredProc {
  public:
    explicit TSQLStoredProc(std::string name = {}, TSQLConnection* connection = nullptr,
                            std::string procName = {})
        : Name(std::move(name)), SQLConnection(connection), StoredProcName(std::move(procName)) {}

    std::string Name;
    TSQLConnection* SQLConnection = nullptr;
    std::string StoredProcName;
    TParams Params;

    void execProc();
};
