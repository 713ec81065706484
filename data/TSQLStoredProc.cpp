/*
 * Runs a stored procedure by name with EXECUTE PROCEDURE. Every parameter that is not an output is
 * bound in list order to a "?" marker, and each output parameter takes the returned column of the
 * same name, ignoring case.
 */
#include "TSQLStoredProc.h"

#include "DatabaseError.h"
#include "TSQLConnection.h"
#include "driver/FirebirdStatement.h"

void TSQLStoredProc::execProc() {
    if (!SQLConnection)
        throw EDatabaseError(componentError(Name, "SQLConnection property not set"));
    TSQLConnection& c = *SQLConnection;
    c.open();
    TSQLConnection::BusyScope busy(c);
    std::vector<TValue> inputs;
    std::string marks;
    for (const TParam& p : Params.items) {
        // Every parameter except pure outputs is sent, so their list order must match the
        // procedure's inputs. With no inputs the text has no parentheses.
        if (p.paramType == TParamType::ptOutput) continue;
        inputs.push_back(p.value);
        marks += marks.empty() ? "?" : ", ?";
    }
    std::string sql = "EXECUTE PROCEDURE " + StoredProcName;
    if (!marks.empty()) sql += " (" + marks + ")";
    auto stmt = c.driver().prepare(sql);
    stmt->execute(inputs);
    // Outputs are matched by name; an output the procedure does not return stays as it was.
    const auto& cols = stmt->columns();
    for (TParam& p : Params.items) {
        if (p.paramType != TParamType::ptOutput) continue;
        for (size_t i = 0; i < cols.size(); ++i) {
            if (sameTextIgnoringCase(cols[i].name, p.name)) {
                p.value = stmt->value(static_cast<int>(i));
                break;
            }
        }
    }
    stmt->close();
}
