#pragma once
// A query over a whole table by name; as the detail of a master query it reads the rows whose
// MasterFields equal the master's current row.
#include "TSQLQuery.h"

#include <string>

class TSQLTable : public TSQLQuery {
  public:
    using TSQLQuery::TSQLQuery;

    std::string TableName;
    std::string IndexFieldNames; // ";"-separated: the order of the rows
    std::string MasterFields;    // ";"-separated: detail columns matched to the master's

    // Builds "select * from TABLE [where F = :F and ...] [order by ...]" and opens it.
    void open();
};
