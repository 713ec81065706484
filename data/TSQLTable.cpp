/*
 * Builds the select text from TableName, MasterFields and IndexFieldNames and opens it as a query.
 * With a master query, each master field becomes a ":NAME" parameter that the query fills from the
 * master's current row.
 */
#include "TSQLTable.h"

#include <sstream>

namespace {
// Empty names are dropped, so "A;;B;" gives A and B.
std::vector<std::string> splitNames(const std::string& list) {
    std::vector<std::string> out;
    std::stringstream in(list);
    std::string name;
    while (std::getline(in, name, ';'))
        if (!name.empty()) out.push_back(name);
    return out;
}
} // namespace

void TSQLTable::open() {
    std::string sql = "select * from " + TableName;
    if (MasterQuery) {
        const auto fields = splitNames(MasterFields);
        for (size_t i = 0; i < fields.size(); ++i)
            sql += (i ? " and " : " where ") + fields[i] + " = :" + fields[i];
    }
    const auto order = splitNames(IndexFieldNames);
    for (size_t i = 0; i < order.size(); ++i)
        sql += (i ? ", " : " order by ") + order[i];
    setSQL(sql);
    TSQLQuery::open();
}
