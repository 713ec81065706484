#pragma once
// TEMPORARY: holds the connection `Velarix` until the data module Tfdm exists; then main()
// creates Tfdm instead and this file goes.
#include "TSQLConnection.h"

struct DataModuleStandIn {
    TSQLConnection Velarix;
};
