// The driver against a real embedded database: types both ways, parameters, rows affected,
// transactions and the texts of its failures.
#include "FirebirdDriver.h"
#include "DemoDatabase.h"
#include "driver/FirebirdStatement.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {
// One demo database is shared by every test in the suite, and each test gets a fresh driver
// connection to it.
class FirebirdDriverTest : public ::testing::Test {
  protected:
    // The database is built once per suite and deleted at its end. Tables created by one test
    // therefore remain for later tests, which is why each test uses recreate table.
    static void SetUpTestSuite() { demo_ = new DemoDatabase(20); }
    static void TearDownTestSuite() {
        delete demo_;
        demo_ = nullptr;
    }

    void SetUp() override {
        opts_.database = demo_->database();
        opts_.user = "SYSDBA";
        opts_.password = "masterkey";
        // Each test connects its own FirebirdDriver member to the shared database path with fixed
        // SYSDBA credentials.
        db_.connect(opts_);
    }

    // Prepares, runs with the given values and closes the statement; it is used where no result
    // rows are read.
    void exec(const std::string& sql, const std::vector<TValue>& values = {}) {
        auto st = db_.prepare(sql);
        st->execute(values);
        st->close();
    }

    // Turns a thrown EDatabaseError into its message so that tests can compare whole error texts.
    // It returns "<no error>" when f returns normally, and any other exception type passes
    // through.
    std::string errorOf(const std::function<void()>& f) {
        try {
            f();
        } catch (const EDatabaseError& e) {
            return e.what();
        }
        return "<no error>";
    }

    static DemoDatabase* demo_;
    TDriverOptions opts_;
    FirebirdDriver db_;
};
DemoDatabase* FirebirdDriverTest::demo_ = nullptr;

TEST_F(FirebirdDriverTest, TypesRoundTripThroughParametersAndCursor) {
    exec("recreate table TIPOS (K INTEGER NOT NULL PRIMARY KEY, V VARCHAR(20), C CHAR(5), S "
         "SMALLINT, "
         "D DATE, N2 NUMERIC(15,2), N4 NUMERIC(15,4), B BLOB SUB_TYPE 0)");
    // Every byte value, over several blob segments.
    std::string bytes;
    // Each byte is (i*7)&0xFF; because 7 is odd, each run of 256 covers all byte values. For
    // example, i=0..2 gives 0, 7, 14, and i=37 gives 259&0xFF=3.
    for (int i = 0; i < 200000; ++i)
        bytes += static_cast<char>((i * 7) & 0xFF);
    const std::string accented = "Ca\xF1"
                                 "er\xED"
                                 "a \"x\";&{}\\"; // Windows-1252 bytes
    // The first row fills each column with a hard value: the smallest SMALLINT, a 15-digit
    // NUMERIC(15,2), a text shorter than its CHAR(5) and the long blob.
    exec("insert into TIPOS values (?, ?, ?, ?, ?, ?, ?, ?)",
         {TValue(1), TValue(accented), TValue("ab"), TValue(-32768),
          TValue(TDate::fromYmd(2021, 2, 28)), TValue(TDecimal{-123456789012345, 2}),
          TValue(TDecimal{12345, 4}), TValue(TBlob{bytes})});
    // Only K is set here, so every other column of this row must read back as null.
    exec("insert into TIPOS (K) values (?)", {TValue(2)});

    auto st = db_.prepare("select K, V, C, S, D, N2, N4, B from TIPOS order by K");
    st->execute({});
    const auto& c = st->columns();
    ASSERT_EQ(c.size(), 8u);
    struct Expect {
        const char* name;
        TFieldType type;
        int size, precision, scale;
        bool required;
    };
    // Only K is required, because of its NOT NULL. NUMERIC columns come back as ftBCD with their
    // precision and scale and a size of 0, while text columns carry their declared length as size.
    const Expect expected[] = {
        {"K", TFieldType::ftInteger, 0, 0, 0, true},
        {"V", TFieldType::ftString, 20, 0, 0, false},
        {"C", TFieldType::ftFixedChar, 5, 0, 0, false},
        {"S", TFieldType::ftSmallint, 0, 0, 0, false},
        {"D", TFieldType::ftDate, 0, 0, 0, false},
        {"N2", TFieldType::ftBCD, 0, 15, 2, false},
        {"N4", TFieldType::ftBCD, 0, 15, 4, false},
        {"B", TFieldType::ftBlob, 0, 0, 0, false},
    };
    for (size_t i = 0; i < c.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(c[i].name, expected[i].name);
        EXPECT_EQ(c[i].type, expected[i].type);
        EXPECT_EQ(c[i].size, expected[i].size);
        EXPECT_EQ(c[i].precision, expected[i].precision);
        EXPECT_EQ(c[i].scale, expected[i].scale);
        EXPECT_EQ(c[i].required, expected[i].required);
        EXPECT_EQ(c[i].relation, "TIPOS");
    }
    ASSERT_TRUE(st->next());
    EXPECT_EQ(st->value(0), TValue(1));
    EXPECT_EQ(st->value(1), TValue(accented));
    EXPECT_EQ(st->value(2), TValue("ab   ")); // CHAR keeps its blank padding
    EXPECT_EQ(st->value(3), TValue(-32768));
    EXPECT_EQ(st->value(4), TValue(TDate::fromYmd(2021, 2, 28)));
    // -123456789012345 at scale 2 is -1234567890123.45, which uses all 15 digits of NUMERIC(15,2).
    EXPECT_EQ(st->value(5).asDecimal().units, -123456789012345);
    EXPECT_EQ(st->value(5).asDecimal().scale, 2);
    // 12345 at scale 4 is 1.2345, so the text shows all four decimals of the column.
    EXPECT_EQ(st->value(6).asDecimal().toString(), "1.2345");
    EXPECT_EQ(st->value(7).asBlob().bytes(), bytes);
    EXPECT_EQ(st->text(1), accented);
    ASSERT_TRUE(st->next());
    for (int i = 1; i < 8; ++i) {
        EXPECT_TRUE(st->isNull(i));
        EXPECT_TRUE(st->value(i).isNull());
    }
    // Calling next after the last row keeps returning false rather than failing.
    EXPECT_FALSE(st->next());
    EXPECT_FALSE(st->next());
    st->close();
}

TEST_F(FirebirdDriverTest, ServerConvertsParameterValuesAndRefusesOverflow) {
    exec("recreate table CONV (I INTEGER, V VARCHAR(3), B BLOB SUB_TYPE 0)");
    // A text for an integer column and for a blob column, an integer for a text column.
    exec("insert into CONV values (?, ?, ?)", {TValue("42"), TValue(7), TValue("texto")});
    auto st = db_.prepare("select I, V, B from CONV where I = ?");
    st->execute({TValue("42")});
    ASSERT_TRUE(st->next());
    EXPECT_EQ(st->integer(0), 42);
    EXPECT_EQ(st->text(1), "7");
    EXPECT_EQ(st->value(2).asBlob().bytes(), "texto");
    st->close();

    // "abcd" has four characters for a VARCHAR(3). The server refuses it, and the text starts with
    // the driver's prefix followed by the server's status lines, each later line beginning with
    // "-".
    const std::string e =
        errorOf([&] { exec("insert into CONV (V) values (?)", {TValue("abcd")}); });
    EXPECT_EQ(e.rfind("SQL Server Error: Dynamic SQL Error\n", 0), 0u) << e;
    EXPECT_NE(e.find("-arithmetic exception, numeric overflow, or string truncation"),
              std::string::npos)
        << e;
    // A statement with one marker but no values fails with the driver's own message rather than a
    // server status.
    EXPECT_EQ(errorOf([&] { exec("insert into CONV (I) values (?)", {}); }),
              "Driver Error: Parameter count mismatch");
}

TEST_F(FirebirdDriverTest, RowsAffectedAndTransactions) {
    exec("recreate table MOV (K INTEGER NOT NULL PRIMARY KEY, V VARCHAR(10))");
    db_.startTransaction();
    EXPECT_TRUE(db_.inTransaction());
    for (int k = 1; k <= 5; ++k) {
        auto st = db_.prepare("insert into MOV values (?, 'a')");
        // execute returns the count of rows affected, here one per insert.
        EXPECT_EQ(st->execute({TValue(k)}), 1);
    }
    {
        auto st = db_.prepare("update MOV set V = 'b' where K > ?");
        // Keys 3, 4 and 5 are greater than 2, so three rows change.
        EXPECT_EQ(st->execute({TValue(2)}), 3);
    }
    // Rollback discards the five inserts and the update and ends the transaction, so count then
    // sees an empty table.
    db_.rollback();
    EXPECT_FALSE(db_.inTransaction());
    auto count = [&] {
        auto st = db_.prepare("select count(*) from MOV");
        st->execute({});
        st->next();
        return st->decimal(0).units;
    };
    EXPECT_EQ(count(), 0);

    db_.startTransaction();
    exec("insert into MOV values (1, 'a')");
    db_.commit();
    EXPECT_EQ(count(), 1);
    // A statement outside a transaction commits on its own, on every run.
    auto twice = db_.prepare("insert into MOV values (?, 'a')");
    EXPECT_EQ(twice->execute({TValue(2)}), 1);
    EXPECT_EQ(twice->execute({TValue(3)}), 1);
    twice.reset();
    // A second attachment sees only committed rows: 1 from the explicit commit, and 2 and 3 from
    // the runs outside a transaction, which makes 3 in all.
    FirebirdDriver other;
    other.connect(opts_);
    auto st = other.prepare("select count(*) from MOV");
    st->execute({});
    ASSERT_TRUE(st->next());
    EXPECT_EQ(st->decimal(0).units, 3);
    st->close();

    // The transaction already ended at the commit above, so a further commit fails with the
    // driver's message.
    EXPECT_EQ(errorOf([&] { db_.commit(); }), "Driver Error: No active transaction");
}

TEST_F(FirebirdDriverTest, ReusedStatementTextFollowsTableChanges) {
    exec("recreate table FORMA (K INTEGER NOT NULL PRIMARY KEY, V VARCHAR(10))");
    exec("insert into FORMA values (1, 'a')");
    const std::string sql = "select * from FORMA where K = ?";
    {
        // The same text open twice at once: each has its own cursor.
        auto a = db_.prepare(sql);
        // Both statements share the same text, yet key 1 finds its row and key 2 finds none, and
        // neither disturbs the other.
        auto b = db_.prepare(sql);
        a->execute({TValue(1)});
        b->execute({TValue(2)});
        EXPECT_TRUE(a->next());
        EXPECT_FALSE(b->next());
        EXPECT_EQ(a->text(1), "a");
    }
    // primaryKey returns the key columns in their declared order.
    EXPECT_EQ(db_.primaryKey("FORMA"), std::vector<std::string>{"K"});
    exec("recreate table FORMA (K INTEGER NOT NULL, J INTEGER NOT NULL, V VARCHAR(10), "
         "W INTEGER, primary key (K, J))");
    exec("insert into FORMA values (1, 2, 'b', 7)");
    // Preparing the same text after the table is recreated describes the new four columns, not the
    // two from before.
    auto st = db_.prepare(sql);
    ASSERT_EQ(st->columns().size(), 4u);
    st->execute({TValue(1)});
    ASSERT_TRUE(st->next());
    EXPECT_EQ(st->integer(3), 7);
    st->close();
    EXPECT_EQ(db_.primaryKey("FORMA"), (std::vector<std::string>{"K", "J"}));
}

TEST_F(FirebirdDriverTest, ErrorTextsCarryTheServersStatus) {
    // A misspelled keyword fails at prepare, and the full text joins the server's status lines
    // with "\n-".
    const std::string syntax = errorOf([&] { db_.prepare("selec 1 from rdb$database"); });
    EXPECT_EQ(syntax, "SQL Server Error: Dynamic SQL Error\n-SQL error code = -104\n-Token unknown "
                      "- line 1, column 1\n-selec");

    // The demo data must already hold item 1 for article 3, so inserting it again breaks the
    // primary key.
    const std::string dup = errorOf([&] {
        exec("insert into FOTOS_ARTICULO (ARTI_COD, FTAR_ITEM) values (?, 1)",
             {TValue(DemoBuilder::articleCode(3))});
    });
    EXPECT_NE(dup.find("SQL Server Error: violation of PRIMARY or UNIQUE KEY constraint "
                       "\"PK_FOTOS_ARTICULO\" on table "
                       "\"FOTOS_ARTICULO\""),
              std::string::npos)
        << dup;

    FirebirdDriver missing;
    TDriverOptions o = opts_;
    o.database = (demo_->dir() / "no-existe.fdb").string();
    // Connecting to a missing file fails and leaves the driver unconnected; prepare then fails
    // with the driver's own message.
    const std::string e = errorOf([&] { missing.connect(o); });
    EXPECT_EQ(e.rfind("SQL Server Error: I/O error during \"open\" operation for file", 0), 0u)
        << e;
    EXPECT_FALSE(missing.connected());
    EXPECT_EQ(errorOf([&] { missing.prepare("select 1 from rdb$database"); }),
              "Driver Error: Not connected to a database");
}

TEST_F(FirebirdDriverTest, DialectQuoteAndPrimaryKey) {
    EXPECT_EQ(db_.databaseDialect(), 3);
    EXPECT_EQ(db_.quoteChar(), "\"");
    EXPECT_EQ(db_.primaryKey("FOTOS_ARTICULO"),
              (std::vector<std::string>{"ARTI_COD", "FTAR_ITEM"}));
    EXPECT_EQ(db_.primaryKey("articulo"), (std::vector<std::string>{"ARTI_COD"}));
    EXPECT_TRUE(db_.primaryKey("NO_EXISTE").empty());

    // A dialect 1 connection has no quoted names: the resolver then writes them bare.
    FirebirdDriver old;
    TDriverOptions o = opts_;
    // Asking for dialect 1 still reports the file's dialect 3, but the connection gets no quote
    // character. "123" in the query is then a string literal rather than a quoted name, and it
    // matches one article.
    o.dialect = 1;
    old.connect(o);
    EXPECT_EQ(old.databaseDialect(), 3);
    EXPECT_EQ(old.quoteChar(), "");
    auto st = old.prepare("select count(*) from ARTICULO where ARTI_COD = \"123\"");
    st->execute({});
    ASSERT_TRUE(st->next());
    EXPECT_EQ(st->value(0).toText(), "1");
}

TEST_F(FirebirdDriverTest, CommitRetainingKeepsTheContextForTheNextTransaction) {
    FirebirdDriver retaining;
    TDriverOptions o = opts_;
    // With commitRetain, inTransaction still turns false after commit, but the next
    // startTransaction takes up the kept context.
    o.commitRetain = true;
    retaining.connect(o);
    // The table is created through the fixture's db_ attachment, which must see the other
    // attachment's insert once it is committed.
    exec("recreate table RET (K INTEGER)");
    retaining.startTransaction();
    auto ins = retaining.prepare("insert into RET values (1)");
    ins->execute({});
    ins.reset();
    retaining.commit();
    EXPECT_FALSE(retaining.inTransaction());
    retaining.startTransaction(); // reuses the retained context
    auto st = db_.prepare("select count(*) from RET");
    st->execute({});
    ASSERT_TRUE(st->next());
    EXPECT_EQ(st->decimal(0).units, 1); // committed, visible to another attachment
    st->close();
    // The reused context is rolled back and the attachment is closed before the local driver
    // leaves scope.
    retaining.rollback();
    retaining.disconnect();
}
} // namespace
