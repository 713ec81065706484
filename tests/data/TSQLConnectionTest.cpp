// The connection's parameter list and what opening, closing and transactions do with it.
#include "TSQLConnection.h"
#include "DemoDatabase.h"
#include "TSQLQuery.h"

#include <gtest/gtest.h>

namespace {
TEST(TSQLConnectionParams, InitialLinesAsStored) {
    TSQLConnection c;
    EXPECT_EQ(c.Name, "Velarix");
    // The lines are compared whole and in order, so adding, dropping or reordering a default
    // breaks this test; the isolation key starts with the DriverName value, as the options test
    // relies on.
    EXPECT_EQ(c.Params().lines(), (std::vector<std::string>{
                                      "BlobSize=-1",
                                      "CommitRetain=False",
                                      "Database=C:\\VELARIX2021\\SOP\\VELARIX.FDB",
                                      "DriverName=Interbase",
                                      "ErrorResourceFile=",
                                      "LocaleCode=0000",
                                      "Password=",
                                      "RoleName=RoleName",
                                      "ServerCharSet=",
                                      "SQLDialect=3",
                                      "Interbase TransIsolation=ReadCommited",
                                      "User_Name=sysdba",
                                      "WaitOnLocks=True",
                                  }));
    EXPECT_FALSE(c.connected());
}

// Keys match without regard to case, and a replaced line is rewritten with the key spelled as
// passed; a key not yet present is appended, so only "HostName" raises the count from 13 to 14.
TEST(TSQLConnectionParams, SettingReplacesTheFirstMatchOrAppends) {
    TSQLConnection c;
    // Only the text before the first '=' is the key, so the value keeps its own equals signs and
    // param() returns it whole.
    c.setParam("password", "clave=con=iguales");
    c.setParam("USER_NAME", "ana");
    c.setParam("HostName", "servidor");
    const auto& l = c.Params().lines();
    ASSERT_EQ(l.size(), 14u);
    // Index 6 is where "Password=" stood in the defaults, so replacing a line keeps its position
    // in the list.
    EXPECT_EQ(l[6], "password=clave=con=iguales"); // spelled as the setter gives it
    EXPECT_EQ(l[11], "USER_NAME=ana");
    EXPECT_EQ(l[13], "HostName=servidor");
    EXPECT_EQ(c.param("PASSWORD"), "clave=con=iguales");
    EXPECT_EQ(c.param("user_name"), "ana");
    // A key missing from the list reads as an empty string, not as an error.
    EXPECT_EQ(c.param("Custom String"), "");
    // This key differs from "HostName" only in case, so it replaces the appended line instead of
    // adding a fifteenth.
    c.setParam("hostname", "otro");
    EXPECT_EQ(c.Params().lines().size(), 14u);
    EXPECT_EQ(c.Params().lines()[13], "hostname=otro");
}

// driverOptions turns the text lines into typed fields; the defaults are checked first, then each
// case changes one parameter on a fresh connection.
TEST(TSQLConnectionParams, DriverOptionsFollowTheParameterMeanings) {
    TSQLConnection c;
    TDriverOptions o = c.driverOptions();
    EXPECT_EQ(o.database, "C:\\VELARIX2021\\SOP\\VELARIX.FDB");
    EXPECT_EQ(o.user, "sysdba");
    EXPECT_EQ(o.password, "");
    EXPECT_EQ(o.role, "RoleName");
    EXPECT_EQ(o.charSet, "");
    EXPECT_FALSE(o.commitRetain);
    EXPECT_TRUE(o.waitOnLocks);
    EXPECT_EQ(o.isolation, TTransIsolation::ReadCommitted);
    EXPECT_EQ(o.dialect, 3);

    struct Case {
        const char* name;
        const char* value;
        std::function<bool(const TDriverOptions&)> holds;
    };
    // Booleans accept padded "true" and any case of "false", while "yes" leaves CommitRetain
    // false; isolation names match without regard to case, and an unrecognised name like
    // "Serializable" falls back to ReadCommitted; Database is trimmed of surrounding spaces.
    const Case cases[] = {
        {"CommitRetain", " true ", [](auto& x) { return x.commitRetain; }},
        {"CommitRetain", "yes", [](auto& x) { return !x.commitRetain; }},
        {"WaitOnLocks", "False", [](auto& x) { return !x.waitOnLocks; }},
        {"Interbase TransIsolation", "RepeatableRead",
         [](auto& x) { return x.isolation == TTransIsolation::RepeatableRead; }},
        {"interbase transisolation", "DIRTYREAD",
         [](auto& x) { return x.isolation == TTransIsolation::DirtyRead; }},
        {"Interbase TransIsolation", "Serializable",
         [](auto& x) { return x.isolation == TTransIsolation::ReadCommitted; }},
        {"Database", "  /datos/001/velarix.fdb  ",
         [](auto& x) { return x.database == "/datos/001/velarix.fdb"; }},
        {"ServerCharSet", "WIN1252", [](auto& x) { return x.charSet == "WIN1252"; }},
        {"SQLDialect", "1", [](auto& x) { return x.dialect == 1; }},
    };
    // A new connection per case keeps one case's setting from leaking into the next.
    for (const Case& k : cases) {
        TSQLConnection x;
        x.setParam(k.name, k.value);
        EXPECT_TRUE(k.holds(x.driverOptions())) << k.name << "=" << k.value;
    }
    // The isolation line's key follows the driver name.
    TSQLConnection d;
    // Once the driver is renamed, the "Firebird TransIsolation" line decides the isolation even
    // though the "Interbase TransIsolation" line is still in the list.
    d.setParam("DriverName", "Firebird");
    d.setParam("Firebird TransIsolation", "RepeatableRead");
    EXPECT_EQ(d.driverOptions().isolation, TTransIsolation::RepeatableRead);
}

// One demo database is built for the whole suite and freed after its last test, so every test here
// shares its contents.
class TSQLConnectionTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { demo_ = new DemoDatabase(30); }
    static void TearDownTestSuite() {
        delete demo_;
        demo_ = nullptr;
    }
    static DemoDatabase* demo_;
};
DemoDatabase* TSQLConnectionTest::demo_ = nullptr;

// onBusy receives true when a connection or statement starts working and false when it finishes.
TEST_F(TSQLConnectionTest, OpenCloseAndTheBusyHook) {
    TSQLConnection c;
    std::vector<bool> busy;
    c.onBusy = [&](bool b) { busy.push_back(b); };
    // configure points the connection at the demo database; without it, opening tries the stored
    // Database path.
    demo_->configure(c);
    c.open();
    EXPECT_TRUE(c.connected());
    EXPECT_EQ(busy, (std::vector<bool>{true, false}));
    EXPECT_EQ(c.quoteChar(), "\"");
    // A second open on a connected connection adds no true/false pair to the hook.
    c.open(); // already open: nothing happens
    EXPECT_EQ(busy.size(), 2u);
    {
        // Statements show the hourglass too.
        TSQLQuery q("Q", &c, "select count(*) from articulo");
        q.open();
        q.execSQL("update articulo set arti_usuario = 'x' where 1 = 0", {});
    }
    // The query's open and its execSQL add one pair each; the connection, already open, adds none.
    EXPECT_EQ(busy, (std::vector<bool>{true, false, true, false, true, false}));
    busy.resize(2);
    c.close();
    EXPECT_FALSE(c.connected());
    // Closing a closed connection is allowed and does nothing.
    c.close();

    // A failed open leaves it closed, still tells the hook it is done, and keeps the parameters.
    busy.clear();
    // The "no" directory is not created, so the open below cannot find the file.
    c.setParam("Database", (demo_->dir() / "no" / "velarix.fdb").string());
    EXPECT_THROW(c.open(), EDatabaseError);
    EXPECT_FALSE(c.connected());
    // The false is still reported after the failure, so the hook always sees a finished pair.
    EXPECT_EQ(busy, (std::vector<bool>{true, false}));
    EXPECT_EQ(c.param("Database"), (demo_->dir() / "no" / "velarix.fdb").string());
}

// close deactivates every query open on the connection, even one part-way through its rows, and a
// later query open reconnects it.
TEST_F(TSQLConnectionTest, ClosingClosesTheQueriesOpenOnIt) {
    TSQLConnection c;
    demo_->configure(c);
    TSQLQuery a("QA", &c, "select arti_cod from articulo");
    TSQLQuery b("QB", &c, "select * from configuracion");
    a.open(); // opens the connection with the parameters it holds now
    b.open();
    EXPECT_TRUE(c.connected());
    ASSERT_TRUE(a.next());
    c.close();
    EXPECT_FALSE(a.active());
    EXPECT_FALSE(b.active());
    EXPECT_FALSE(c.connected());
    a.open();
    EXPECT_TRUE(c.connected());
}

TEST_F(TSQLConnectionTest, QueryOpensTheConnectionWithTheParametersHeldThen) {
    TSQLConnection c;
    TSQLQuery q("QRepcliente", &c, "select arti_cod from articulo");
    // Before any company is chosen the stored location is tried, and its failure reported.
    EXPECT_THROW(q.open(), EDatabaseError);
    EXPECT_FALSE(c.connected());
    demo_->configure(c);
    q.open();
    EXPECT_TRUE(c.connected());
    // The query's open connected with the path configure had just set, read back through the
    // driver's options.
    EXPECT_EQ(c.driver().options().database, demo_->database());
}

// "recreate table" starts CT empty; the rollback discards the 1 and the commit keeps the 2, so the
// select sees exactly one row.
TEST_F(TSQLConnectionTest, ExplicitTransactionCommitAndRollback) {
    TSQLConnection c;
    demo_->configure(c);
    TSQLQuery q("Q", &c);
    q.execSQL("recreate table CT (K INTEGER)", {});
    c.startTransaction();
    EXPECT_TRUE(c.inTransaction());
    q.execSQL("insert into CT values (1)", {});
    c.rollback();
    EXPECT_FALSE(c.inTransaction());
    c.startTransaction();
    q.execSQL("insert into CT values (2)", {});
    c.commit();
    EXPECT_FALSE(c.inTransaction());
    q.setSQL("select K from CT");
    q.open();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(0), 2);
    EXPECT_FALSE(q.next());
}
} // namespace
