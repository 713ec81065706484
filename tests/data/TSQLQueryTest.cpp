// Queries: parameters read from the text, binding by name, the article row's column types, and
// what the resolver asks of a query (table name, key fields, statements with rows affected).
#include "TSQLQuery.h"
#include "DemoDatabase.h"
#include "TSQLConnection.h"

#include <gtest/gtest.h>

namespace {
// The demo database is shared by the suite, while each test gets its own connection, pointed at it
// in SetUp.
class TSQLQueryTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { demo_ = new DemoDatabase(50); }
    static void TearDownTestSuite() {
        delete demo_;
        demo_ = nullptr;
    }
    void SetUp() override { demo_->configure(c_); }

    static DemoDatabase* demo_;
    TSQLConnection c_;
};
DemoDatabase* TSQLQueryTest::demo_ = nullptr;

// setSQL reads the ":NAME" markers from the text into Params.
TEST(TSQLQueryText, ParametersFollowTheText) {
    TSQLQuery q;
    q.setSQL("SELECT * FROM ARTICULO WHERE ARTI_COD = :COD");
    ASSERT_EQ(q.Params.count(), 1);
    q.Params.paramByName("cod").setAsString("0");
    q.Params.items[0].paramType = TParamType::ptInput;
    const TParams before = q.Params;

    // Setting identical text keeps the list as it was, including the value and paramType set by
    // hand.
    q.setSQL("SELECT * FROM ARTICULO WHERE ARTI_COD = :COD"); // same text: list untouched
    EXPECT_EQ(q.Params, before);

    // New text rebuilds the list in order of appearance with names spelled as in the text; a
    // parameter whose name matches an old one without regard to case keeps its value ("COD" to
    // "cod"), and new ones start null.
    q.setSQL("select * from articulo where arti_des = :DES or arti_cod = :cod");
    ASSERT_EQ(q.Params.count(), 2);
    EXPECT_EQ(q.Params.items[0].name, "DES");
    EXPECT_TRUE(q.Params.items[0].value.isNull());
    EXPECT_EQ(q.Params.items[1].name, "cod");
    EXPECT_EQ(q.Params.items[1].value, TValue("0")); // value of the same-named parameter kept

    // Text with no markers empties the list.
    q.setSQL("");
    EXPECT_EQ(q.Params.count(), 0);
}

// tableName is the name after FROM: a dotted schema name is kept with the spaces around the dot
// removed, a quoted name keeps its quotes, a trailing semicolon is dropped, FROM inside a string,
// a quoted alias or a longer word like "fromage" is skipped, and text without FROM gives "".
TEST(TSQLQueryText, TableNameForTheResolver) {
    const std::pair<const char*, const char*> cases[] = {
        {"SELECT * FROM FOTOS_ARTICULO WHERE ARTI_COD = :COD", "FOTOS_ARTICULO"},
        {"select arti_cod, arti_des from articulo where arti_foto is null order by arti_cod",
         "articulo"},
        {"select * from esquema.tabla;", "esquema.tabla"},
        {"select * from esquema . tabla", "esquema.tabla"},
        {"select * from \"Mi Tabla\" where x = 1", "\"Mi Tabla\""},
        {"select 'from x' as a, b from  t ;", "t"},
        {"select a as \"FROM\", fromage from queso", "queso"},
        {"select 1", ""},
        {"", ""},
    };
    for (const auto& [sql, table] : cases) {
        TSQLQuery q;
        q.setSQL(sql);
        EXPECT_EQ(q.tableName(), table) << sql;
    }
}

TEST_F(TSQLQueryTest, ArticleRowHasTheColumnsTheRecordSetDeclares) {
    TSQLQuery q("TArticulo", &c_, "SELECT * FROM ARTICULO WHERE ARTI_COD = :COD");
    // The marker is bound to the code DemoBuilder gives article 9, so exactly one row comes back.
    q.Params.paramByName("COD").setAsString(DemoBuilder::articleCode(9));
    q.open();
    struct Col {
        const char* name;
        TFieldType type;
        int size;
        int scale;
        bool required;
    };
    using F = TFieldType;
    const Col expected[] = {
        {"ARTI_COD", F::ftString, 15, 0, true},
        {"GRUP_COD", F::ftString, 2, 0, false},
        {"SUBG_COD", F::ftString, 3, 0, false},
        {"MARC_COD", F::ftString, 3, 0, false},
        {"ARTI_DES", F::ftString, 60, 0, true},
        {"ARTI_DESVAR", F::ftFixedChar, 1, 0, true},
        {"ARTI_TIPO", F::ftFixedChar, 1, 0, true},
        {"ARTI_EXIST", F::ftFixedChar, 1, 0, true},
        {"ARTI_FECHA", F::ftDate, 0, 0, false},
        {"ARTI_UNIDAD", F::ftString, 8, 0, true},
        {"ARTI_PRECIO", F::ftBCD, 0, 2, false},
        {"ARTI_CONSUMO", F::ftBCD, 0, 2, false},
        {"ARTI_IMPOTRO", F::ftBCD, 0, 2, false},
        {"ARTI_PESO", F::ftBCD, 0, 4, false},
        {"ARTI_ANCHO", F::ftBCD, 0, 4, false},
        {"ARTI_ALTO", F::ftBCD, 0, 4, false},
        {"ARTI_LARGO", F::ftBCD, 0, 4, false},
        {"ARTI_OBS", F::ftBlob, 0, 0, false},
        {"ARTI_FOTO", F::ftBlob, 0, 0, false},
        {"ARTI_MAX", F::ftBCD, 0, 4, false},
        {"ARTI_MIN", F::ftBCD, 0, 4, false},
        {"ARTI_DIAS", F::ftInteger, 0, 0, false},
        {"ESAR_COD", F::ftFixedChar, 1, 0, false},
        {"ARTI_USUARIO", F::ftString, 10, 0, false},
        {"TAIV_COD", F::ftInteger, 0, 0, true},
        {"ARTI_CLASE", F::ftFixedChar, 1, 0, false},
        {"ARTI_DIANALIS", F::ftInteger, 0, 0, false},
        {"ARTI_DESCORTA", F::ftString, 30, 0, false},
        {"ARTI_PRODCANT", F::ftFixedChar, 1, 0, false},
        {"ARTI_CICLO", F::ftSmallint, 0, 0, false},
        {"ARTI_TIENDA", F::ftFixedChar, 1, 0, false},
        {"ARTI_ENSAMBLE", F::ftFixedChar, 1, 0, false},
        {"ARTI_VALORBONO", F::ftBCD, 0, 2, false},
        {"ARTI_MERMA", F::ftBCD, 0, 4, false},
        {"ARTI_SOBRANTE", F::ftString, 15, 0, false},
        {"ARTI_PORCSOBR", F::ftBCD, 0, 4, false},
        {"ARTI_REUSOB", F::ftFixedChar, 1, 0, false},
        {"ARTI_ESPECIE", F::ftInteger, 0, 0, false},
        {"ARTI_DEC2799", F::ftFixedChar, 1, 0, false},
        {"ARTI_SOBTOT", F::ftFixedChar, 1, 0, false},
        {"ARTI_PORCARAN", F::ftBCD, 0, 4, false},
        {"ARTI_MERMAENT", F::ftFixedChar, 1, 0, false},
        {"ARTI_MERMAPOR", F::ftBCD, 0, 4, false},
        {"ARTI_TERCERO", F::ftFixedChar, 1, 0, false},
        {"ARTI_INVIMA", F::ftString, 20, 0, false},
        {"ARTI_INALC", F::ftBCD, 0, 4, false},
        {"ARTI_DTOMAX", F::ftBCD, 0, 4, false},
        {"ARTI_CUM", F::ftString, 15, 0, false},
    };
    // Equal counts let the loop index expected by column position.
    ASSERT_EQ(q.fieldCount(), static_cast<int>(std::size(expected)));
    for (int i = 0; i < q.fieldCount(); ++i) {
        const TColumnDesc& d = q.columns()[static_cast<size_t>(i)];
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(d.name, expected[i].name);
        EXPECT_EQ(d.type, expected[i].type);
        EXPECT_EQ(d.size, expected[i].size);
        EXPECT_EQ(d.scale, expected[i].scale);
        // Every ftBCD column reports precision 15 and every other column 0, whatever its scale.
        EXPECT_EQ(d.precision, d.type == F::ftBCD ? 15 : 0);
        EXPECT_EQ(d.required, expected[i].required);
    }
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0), TValue(DemoBuilder::articleCode(9)));
    EXPECT_EQ(q.value(q.fieldIndex("arti_des")), TValue(DemoBuilder::articleDescription(9)));
    EXPECT_TRUE(q.value(q.fieldIndex("ARTI_FOTO")).isBlob()); // article 9 has a picture
    EXPECT_FALSE(q.next());
    // After next() returns false on the only row, the query reports end of data.
    EXPECT_TRUE(q.eof());
}

// A marker used twice gives one parameter bound in both places; "123" matches one article, "nada"
// none.
TEST_F(TSQLQueryTest, RepeatedMarkerBindsTheSameValueAndNewParamsClose) {
    TSQLQuery q("Q", &c_,
                "select count(*) from articulo where arti_cod = :COD or arti_sobrante = :COD");
    q.Params.paramByName("COD").setAsString("123");
    q.open();
    ASSERT_TRUE(q.next());
    // count(*) comes back as a decimal, so its whole part is read from units.
    EXPECT_EQ(q.decimal(0).units, 1);
    TParams p = q.Params;
    p.paramByName("COD").setAsString("nada");
    // setParams closes an open query, so the new value takes effect only after open is called
    // again.
    q.setParams(p);
    EXPECT_FALSE(q.active());
    q.open();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.decimal(0).units, 0);
}

// Each error text starts with the query's Name and ": ".
TEST_F(TSQLQueryTest, FailuresCarryTheQueryName) {
    // Without a connection, open fails before any SQL is sent.
    TSQLQuery orphan("QSuelto", nullptr, "select 1 from rdb$database");
    try {
        orphan.open();
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "QSuelto: SQLConnection property not set");
    }
    // A statement that returns no rows cannot be opened; it must go through execSQL.
    TSQLQuery upd("QBorrar", &c_, "update articulo set arti_usuario = 'x' where 1 = 0");
    try {
        upd.open();
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "QBorrar: Cursor not returned from Query");
    }
    TSQLQuery empty("QResumen", &c_);
    // A query with no text cannot open and stays inactive after the failure.
    EXPECT_THROW(empty.open(), EDatabaseError);
    EXPECT_FALSE(empty.active());
}

TEST_F(TSQLQueryTest, WhatTheResolverNeeds) {
    TSQLQuery q("QFotosart", &c_, "SELECT * FROM FOTOS_ARTICULO WHERE ARTI_COD = :COD");
    // keyFields reads the primary key only when GetMetadata is set; it gives the key columns in
    // order.
    EXPECT_TRUE(q.keyFields().empty()); // metadata not read
    q.GetMetadata = true;
    EXPECT_EQ(q.keyFields(), (std::vector<std::string>{"ARTI_COD", "FTAR_ITEM"}));
    EXPECT_EQ(q.tableName(), "FOTOS_ARTICULO");
    EXPECT_EQ(q.quoteChar(), "\"");

    // 70000 bytes of 0xFF make a large blob, read back byte for byte below.
    const std::string image(70000, '\xFF');
    TParams p;
    p.add("ARTI_COD").setAsString(DemoBuilder::articleCode(1));
    p.add("FTAR_ITEM").setAsInteger(1);
    p.add("FTAR_IMAGEN", TFieldType::ftBlob).value = TValue(TBlob{image});
    // This is the text the resolver would build: names quoted with quoteChar, CRLF line breaks,
    // and "?" markers bound to p in order.
    const std::string insert =
        "insert into \"FOTOS_ARTICULO\"\r\n  (\"ARTI_COD\", \"FTAR_ITEM\", \"FTAR_IMAGEN\")\r\n"
        "values\r\n  (?, ?, ?)\r\n";
    EXPECT_FALSE(q.inTransaction());
    q.startTransaction();
    EXPECT_TRUE(q.inTransaction());
    // execSQL returns the number of rows affected.
    EXPECT_EQ(q.execSQL(insert, p), 1);
    q.commit();
    EXPECT_FALSE(q.inTransaction());

    // The same row again is refused with the server's text, in a transaction that is rolled back.
    q.startTransaction();
    // The same key again is refused by the server, and the rollback ends the transaction it was
    // tried in.
    EXPECT_THROW(q.execSQL(insert, p), EDatabaseError);
    q.rollback();

    q.Params.paramByName("COD").setAsString(DemoBuilder::articleCode(1));
    q.open();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(2).asBlob().bytes(), image);
    // Column 3 was not inserted, so it reads as null.
    EXPECT_TRUE(q.value(3).isNull());
    EXPECT_FALSE(q.next());
    q.close();

    TSQLQuery del("QBorrar", &c_, "delete from FOTOS_ARTICULO where ARTI_COD = :COD");
    del.Params.paramByName("COD").setAsString(DemoBuilder::articleCode(1));
    // The first run deletes the row inserted above, and the second finds nothing to delete.
    EXPECT_EQ(del.execSQL(), 1);
    EXPECT_EQ(del.execSQL(), 0);
}
} // namespace
