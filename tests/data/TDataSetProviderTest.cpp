// Providers and applying changes against a real embedded Firebird database, created for each
// test case with isql-fb.
#include "TDataSetProvider.h"
#include "TClientDataSet.h"
#include "TComponentOwner.h"
#include "TSQLConnection.h"
#include "TSQLQuery.h"
#include "TSQLResolver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Same helper as in the other tests: the message of an EDatabaseError, or "(no error)" when the
// call succeeds.
std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const EDatabaseError& e) {
        return e.what();
    }
    return "(no error)";
}

// Each test builds a fresh database file by running isql-fb on a generated script; SetUp only
// gives the connection its parameters, and it is opened by the first thing that uses it.
class FirebirdDatabase : public ::testing::Test {
  protected:
    fs::path dir;
    fs::path db;
    TSQLConnection conn;
    TComponentOwner owner;

    void SetUp() override {
        // The process id plus the test name keeps parallel runs and test cases in separate
        // directories; remove_all clears anything left from an earlier run.
        dir = fs::temp_directory_path() /
              ("impimagenes-provider-" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The embedded engine reads its lock directory once per process.
        static const bool lockReady = [] {
            if (!std::getenv("FIREBIRD_LOCK")) {
                const fs::path l = fs::temp_directory_path() / "impimagenes-test-lock";
                fs::create_directories(l);
                ::setenv("FIREBIRD_LOCK", l.c_str(), 1);
            }
            return true;
        }();
        (void)lockReady;
        db = dir / "velarix.fdb";
        const fs::path script = dir / "create.sql";
        // Seeds three articles and one picture row for A1; the trigger logs current_transaction
        // for every picture insert so tests can count the transactions an apply used.
        std::ofstream(script)
            << "create database '" << db.string() << "' user 'SYSDBA';\n"
            << "create table ARTICULO (ARTI_COD varchar(15) not null primary key,"
               " ARTI_DES varchar(60), ARTI_PRECIO numeric(15,2), ARTI_STOCK smallint,"
               " ARTI_ALTA date, ARTI_FOTO blob sub_type 0);\n"
            << "create table FOTOS_ARTICULO (ARTI_COD varchar(15) not null,"
               " FTAR_ITEM integer not null, FTAR_IMAGEN blob sub_type 0, FTAR_NOMBRE varchar(60),"
               " primary key (ARTI_COD, FTAR_ITEM));\n"
            << "insert into ARTICULO values ('B2', 'Tuerca', 0.50, 3, '2024-01-02', null);\n"
            << "insert into ARTICULO values ('A1', 'Tornillo \xF1', 12.25, -4, null, null);\n"
            << "insert into ARTICULO values ('C3', 'Arandela', null, null, null, 'x');\n"
            << "insert into FOTOS_ARTICULO values ('A1', 1, 'old', null);\n"
            // Every insert notes the transaction it ran in.
            << "create table TXLOG (TX integer);\n"
            << "set term ^;\n"
            << "create trigger FOTOS_TX for FOTOS_ARTICULO before insert as begin"
               " insert into TXLOG values (current_transaction); end^\n"
            << "set term ;^\n"
            << "commit;\n";
        const std::string cmd =
            "isql-fb -q -i '" + script.string() + "' > '" + (dir / "isql.log").string() + "' 2>&1";
        // A nonzero exit from isql-fb fails the setup; its output goes to isql.log in the test
        // directory.
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        conn.setParam("Database", db.string());
        conn.setParam("User_Name", "SYSDBA");
        conn.setParam("RoleName", "");
    }
    void TearDown() override {
        conn.close();
        fs::remove_all(dir);
    }
    std::int64_t scalar(const std::string& sql) {
        TSQLQuery q("QCount", &conn, sql);
        q.open();
        q.next();
        // Returns the first column of the first row, or -1 when that value is null.
        const std::int64_t v = q.isNull(0) ? -1 : q.integer(0);
        q.close();
        return v;
    }
};

// The import's CNotadoc over QFotosart.
struct Notadoc {
    // Members are built in declaration order, so the query exists before the provider that takes
    // its address, and both before the client set.
    TSQLQuery q;
    TDataSetProvider p;
    TClientDataSet cds;
    Notadoc(TComponentOwner& owner, TSQLConnection& conn)
        : q("QFotosart", &conn, "SELECT * FROM FOTOS_ARTICULO WHERE ARTI_COD = :COD"),
          p(&owner, "PNotadoc", &q), cds(&owner, "CNotadoc") {
        q.GetMetadata = true;
        cds.ProviderName = "PNotadoc";
        cds.addField("ARTI_COD", TFieldType::ftString, 15, true);
        cds.addField("FTAR_ITEM", TFieldType::ftInteger, 0, true);
        cds.addField("FTAR_IMAGEN", TFieldType::ftBlob);
        cds.addField("FTAR_NOMBRE", TFieldType::ftString, 60);
    }
    void openFor(const std::string& cod) {
        cds.close();
        // fetchParams replaces the set's parameters with the query's, so the COD value is set
        // after it.
        cds.fetchParams();
        cds.Params.paramByName("COD").setAsString(cod);
        cds.open();
    }
    // Posts one picture record; FTAR_NOMBRE is left unassigned, so it is absent from the generated
    // insert.
    void insertPicture(const std::string& cod, int item, const std::string& bytes) {
        cds.insert();
        cds.fieldByName("ARTI_COD").setAsString(cod);
        cds.fieldByName("FTAR_ITEM").setAsInteger(item);
        cds.fieldByName("FTAR_IMAGEN").setValue(TValue(TBlob{bytes}));
        cds.post();
    }
};

} // namespace

TEST_F(FirebirdDatabase, OpenPacksAllRowsWithTypesAndClosesTheQuery) {
    TSQLQuery q("QRepcliente", &conn, "select * from articulo order by arti_cod");
    TDataSetProvider p(&owner, "PRepcliente", &q);
    TClientDataSet cds(&owner, "CRepcliente");
    // The provider is found by name ignoring case.
    cds.ProviderName = "prepcliente"; // found ignoring case
    ASSERT_FALSE(conn.connected());
    cds.open(); // opens the connection with the parameters it holds now
    EXPECT_TRUE(conn.connected());
    // The query is closed again once its rows are copied into the set.
    EXPECT_FALSE(q.active());
    ASSERT_EQ(cds.recordCount(), 3);
    ASSERT_EQ(cds.fieldCount(), 6); // no declared fields: one per column
    EXPECT_EQ(cds.fieldByName("ARTI_DES").Size, 60);
    EXPECT_EQ(cds.fieldByName("ARTI_STOCK").DataType, TFieldType::ftSmallint);
    EXPECT_EQ(cds.fieldByName("ARTI_PRECIO").DataType, TFieldType::ftBCD);
    // Required comes from the column's not-null constraint.
    EXPECT_TRUE(cds.fieldByName("ARTI_COD").Required);
    EXPECT_EQ(cds.fieldByName("ARTI_COD").asString(), "A1");
    EXPECT_EQ(cds.fieldByName("ARTI_DES").asString(), "Tornillo \xF1");
    EXPECT_EQ(cds.fieldByName("ARTI_PRECIO").displayText(), "12.25");
    EXPECT_EQ(cds.fieldByName("ARTI_STOCK").asInteger(), -4);
    EXPECT_TRUE(cds.fieldByName("ARTI_ALTA").isNull());
    cds.next();
    // The date stored as '2024-01-02' displays as "02/01/2024".
    EXPECT_EQ(cds.fieldByName("ARTI_ALTA").displayText(), "02/01/2024");
    cds.next();
    EXPECT_EQ(cds.fieldByName("ARTI_FOTO").value().asBlob().bytes(), "x");
    EXPECT_TRUE(cds.fieldByName("ARTI_PRECIO").isNull());

    // A snapshot: rows added later show only after closing and opening again.
    TSQLQuery ins("QIns", &conn, "insert into ARTICULO (ARTI_COD) values ('D4')");
    ins.execSQL();
    // The set holds a copy of the rows, so the insert shows only after reopening, when the count
    // reaches 4.
    EXPECT_EQ(cds.recordCount(), 3);
    cds.close();
    cds.open();
    EXPECT_EQ(cds.recordCount(), 4);
}

TEST_F(FirebirdDatabase, CommandTextNeedsPermissionAndParametersReachTheQuery) {
    TSQLQuery q("QRepcliente", &conn, "select arti_cod, arti_des from articulo order by arti_cod");
    TDataSetProvider p(&owner, "PRepcliente", &q);
    TClientDataSet cds(&owner, "CRepcliente");
    cds.ProviderName = "PRepcliente";
    cds.addField("ARTI_COD", TFieldType::ftString, 15);
    cds.addField("ARTI_DES", TFieldType::ftString, 200);
    cds.open(); // empty command text: fine without poAllowCommandText
    EXPECT_EQ(cds.recordCount(), 3);
    // A declared size of 200 is reduced to the column's 60.
    EXPECT_EQ(cds.fieldByName("ARTI_DES").Size, 60); // a declared field longer than its column
    cds.close();
    cds.setCommandText("select arti_cod, arti_des from articulo where arti_foto is null and "
                       "arti_cod > :DESDE order by arti_cod");
    // The changed text is refused because the provider lacks poAllowCommandText; the set and the
    // query both stay closed.
    EXPECT_EQ(errorOf([&] { cds.open(); }), "CommandText changes are not allowed");
    EXPECT_FALSE(cds.active());
    EXPECT_FALSE(q.active());
    p.Options.poAllowCommandText = true;
    cds.Params.paramByName("DESDE").setAsString("A1");
    cds.open();
    EXPECT_EQ(q.SQL(), cds.CommandText());
    // With DESDE = A1 only B2 qualifies: C3 has a picture and A1 is not greater than itself.
    ASSERT_EQ(cds.recordCount(), 1);
    EXPECT_EQ(cds.fieldByName("ARTI_COD").asString(), "B2");
    EXPECT_FALSE(q.active());
}

TEST_F(FirebirdDatabase, BindingErrorsLeaveEverythingClosed) {
    TSQLQuery q("QRepcliente", &conn, "select arti_cod, arti_stock from articulo");
    TDataSetProvider p(&owner, "PRepcliente", &q);
    TClientDataSet cds(&owner, "CRepcliente");
    cds.ProviderName = "PRepcliente";
    cds.addField("ARTI_COD", TFieldType::ftString, 15);
    cds.addField("ARTI_STOCK", TFieldType::ftInteger);
    // A declared Integer over a SmallInt column is a mismatch, reported with the set's name as
    // prefix.
    EXPECT_EQ(
        errorOf([&] { cds.open(); }),
        "CRepcliente: Type mismatch for field 'ARTI_STOCK', expecting: Integer actual: SmallInt");
    EXPECT_FALSE(cds.active());
    EXPECT_FALSE(q.active());

    TClientDataSet other(&owner, "COtro");
    other.ProviderName = "PRepcliente";
    other.addField("ARTI_DES", TFieldType::ftString, 60);
    // A declared field that the query does not return makes open fail.
    EXPECT_EQ(errorOf([&] { other.open(); }), "COtro: Field 'ARTI_DES' not found");
    EXPECT_FALSE(q.active());

    q.setSQL("select nothing from articulo");
    TClientDataSet bad(&owner, "CMal");
    bad.ProviderName = "PRepcliente";
    // With SQL that cannot run, only the fact of an error is checked, not its text.
    EXPECT_NE(errorOf([&] { bad.open(); }), "(no error)");
    EXPECT_FALSE(bad.active());
    EXPECT_FALSE(q.active());
}

TEST_F(FirebirdDatabase, FetchParamsTakesTheQueryParameters) {
    Notadoc n(owner, conn);
    n.cds.Params.add("COD").setAsString("zz");
    // The locally added COD with "zz" is replaced by the query's own parameter, of unknown type
    // and null.
    n.cds.fetchParams();
    ASSERT_EQ(n.cds.Params.count(), 1);
    EXPECT_EQ(n.cds.Params.items[0].dataType, TFieldType::ftUnknown);
    EXPECT_TRUE(n.cds.Params.items[0].value.isNull());
    n.cds.Params.paramByName("cod").setAsString("A1");
    n.cds.open();
    ASSERT_EQ(n.cds.recordCount(), 1);
    EXPECT_EQ(n.cds.fieldByName("FTAR_IMAGEN").value().asBlob().bytes(), "old");
}

TEST(TSQLResolverText, InsertIsExactlyFourLines) {
    TDelta d;
    for (const char* f : {"ARTI_COD", "FTAR_ITEM", "FTAR_IMAGEN", "FTAR_NOMBRE"}) {
        TDeltaField df;
        df.name = f;
        d.fields.push_back(df);
    }
    d.fields[0].type = d.fields[3].type = TFieldType::ftString;
    d.fields[1].type = TFieldType::ftInteger;
    d.fields[2].type = TFieldType::ftBlob;
    TDeltaRecord r;
    r.newValues = {TValue("A1"), TValue(std::int32_t{1}), TValue(TBlob{"jpg"}), TValue()};
    r.assigned = {true, true, true, false};
    TParams params;
    const std::string table = TSQLResolver::quotedTableName("FOTOS_ARTICULO", "\"");
    // Lines end in \r\n and only the assigned fields are listed, each with a ? and a parameter of
    // the same name in the same order.
    EXPECT_EQ(TSQLResolver::insertSQL(d, r, table, "\"", params),
              "insert into \"FOTOS_ARTICULO\"\r\n  (\"ARTI_COD\", \"FTAR_ITEM\", "
              "\"FTAR_IMAGEN\")\r\nvalues\r\n  (?, ?, ?)\r\n");
    ASSERT_EQ(params.count(), 3);
    EXPECT_EQ(params.items[2].name, "FTAR_IMAGEN");
    EXPECT_EQ(params.items[2].value.asBlob().bytes(), "jpg");
    // Explicit null is listed; a hidden or read-only field is not; origin gives the column.
    r.assigned[3] = true;
    // The part after the dot in origin names the column, so FTAR_ITEM is written as FTAR_NUM.
    d.fields[1].origin = "FOTOS_ARTICULO.FTAR_NUM";
    d.fields[2].readOnly = true;
    TParams p2;
    EXPECT_EQ(TSQLResolver::insertSQL(d, r, "FOTOS_ARTICULO", "", p2),
              "insert into FOTOS_ARTICULO\r\n  (ARTI_COD, FTAR_NUM, FTAR_NOMBRE)\r\nvalues\r\n  "
              "(?, ?, ?)\r\n");
    EXPECT_TRUE(p2.items[2].value.isNull());
    // Each dotted part is quoted separately; a name already in quotes is kept as it is.
    EXPECT_EQ(TSQLResolver::quotedTableName("a.b", "\""), "\"a\".\"b\"");
    EXPECT_EQ(TSQLResolver::quotedTableName("\"Mixed\"", "\""), "\"Mixed\"");
}

TEST_F(FirebirdDatabase, ApplyWritesEachInsertInItsOwnTransaction) {
    Notadoc n(owner, conn);
    n.openFor("B2");
    // The argument 0 is the error limit; the result is the error count, and an empty log sends
    // nothing.
    EXPECT_EQ(n.cds.applyUpdates(0), 0); // nothing to send
    EXPECT_EQ(scalar("select count(*) from TXLOG"), 0);
    n.insertPicture("B2", 1, std::string("\xFF\xD8\0jpeg", 7));
    EXPECT_EQ(n.cds.changeCount(), 1);

    EXPECT_EQ(n.cds.applyUpdates(0), 0);
    EXPECT_EQ(n.cds.changeCount(), 0);
    // Apply started its own transaction and ended it, so none is left open.
    EXPECT_FALSE(conn.inTransaction());
    n.openFor("C3");
    n.insertPicture("C3", 1, "bmp");
    EXPECT_EQ(n.cds.applyUpdates(0), 0);
    EXPECT_EQ(scalar("select count(*) from fotos_articulo"), 3);
    // Three rows are the seeded one plus B2 and C3; two distinct TX values show each apply ran in
    // its own transaction.
    EXPECT_EQ(scalar("select count(distinct TX) from TXLOG"), 2);
    n.openFor("B2");
    ASSERT_EQ(n.cds.recordCount(), 1);
    EXPECT_EQ(n.cds.fieldByName("FTAR_IMAGEN").value().asBlob().bytes(),
              std::string("\xFF\xD8\0jpeg", 7));
    EXPECT_TRUE(n.cds.fieldByName("FTAR_NOMBRE").isNull());
}

TEST_F(FirebirdDatabase, DuplicateKeyIsRefusedQuietly) {
    Notadoc n(owner, conn);
    n.openFor("A1");
    n.insertPicture("A1", 1, "new");
    int result = -1;
    EXPECT_NO_THROW(result = n.cds.applyUpdates(0));
    // The (A1, 1) key already exists: apply returns one error without throwing.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(n.cds.changeCount(), 1); // the insert stays in the log
    EXPECT_FALSE(conn.inTransaction());
    EXPECT_EQ(scalar("select count(*) from fotos_articulo"), 1);
    // The rollback also undid the trigger's TXLOG insert.
    EXPECT_EQ(scalar("select count(*) from TXLOG"), 0); // rolled back
}

TEST_F(FirebirdDatabase, FailureAfterGoodInsertsRollsBackAndKeepsEveryChange) {
    Notadoc n(owner, conn);
    n.openFor("A1");
    n.insertPicture("A1", 2, "ok");
    n.insertPicture("A1", 1, "dup");
    n.insertPicture("A1", 3, "never tried");
    // With limit 0 the first error stops the apply and rolls back the whole batch, the item 2
    // insert that had succeeded included.
    EXPECT_EQ(n.cds.applyUpdates(0), 1);
    EXPECT_EQ(scalar("select count(*) from fotos_articulo"), 1);
    EXPECT_EQ(n.cds.changeCount(), 3); // nothing reached the database, nothing is lost

    // Without a limit every change is tried; the good ones are committed and leave the log.
    EXPECT_EQ(n.cds.applyUpdates(-1), 1);
    EXPECT_EQ(scalar("select count(*) from fotos_articulo"), 3);
    // The table now has the seeded row plus items 2 and 3; only the duplicate stays in the log.
    EXPECT_EQ(n.cds.changeCount(), 1);
}

TEST_F(FirebirdDatabase, ApplyInsideATransactionLeavesItToTheCaller) {
    Notadoc n(owner, conn);
    n.openFor("B2");
    n.insertPicture("B2", 7, "x");
    conn.startTransaction();
    EXPECT_EQ(n.cds.applyUpdates(0), 0);
    // Apply inside the caller's transaction leaves it open and does not commit, so the rollback
    // removes the insert.
    EXPECT_TRUE(conn.inTransaction());
    conn.rollback();
    EXPECT_EQ(scalar("select count(*) from fotos_articulo where arti_cod = 'B2'"), 0);
}

TEST_F(FirebirdDatabase, InsertsCanBeDisabledAndTableMustBeKnown) {
    Notadoc n(owner, conn);
    n.openFor("B2");
    n.insertPicture("B2", 1, "x");
    n.p.Options.poDisableInserts = true;
    // With inserts disabled the insert counts as an error and stays in the log.
    EXPECT_EQ(n.cds.applyUpdates(-1), 1);
    EXPECT_EQ(n.cds.changeCount(), 1);
    n.p.Options.poDisableInserts = false;
    n.q.setSQL("select 1 as ARTI_COD");
    // With a query that names no table the apply fails again, and the table keeps only the seeded
    // row.
    EXPECT_EQ(n.cds.applyUpdates(-1), 1);
    EXPECT_EQ(scalar("select count(*) from fotos_articulo"), 1);
}
