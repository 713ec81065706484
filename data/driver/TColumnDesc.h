#pragma once
// How the driver describes one column of a result: what a provider needs to declare a field.
#include "Value.h"

#include <string>

struct TColumnDesc {
    std::string name;     // the column's alias as the statement delivers it (ARTI_COD)
    std::string relation; // table the column comes from, empty for expressions
    TFieldType type = TFieldType::ftUnknown;
    int size = 0;          // strings: most characters (bytes, single-byte text); others 0
    int precision = 0;     // exact decimals: total digits
    int scale = 0;         // exact decimals: digits after the point
    bool required = false; // NOT NULL in the database
};
