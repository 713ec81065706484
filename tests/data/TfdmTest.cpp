// The data module: its components as created, the configuration lookup against the demo
// company, and the check digit.
#include "Tfdm.h"
#include "DemoDatabase.h"

#include <gtest/gtest.h>

namespace {
// Runs f and returns the text of an EDatabaseError, or "<no error>" when f returns; other
// exceptions pass through.
std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const EDatabaseError& e) {
        return e.what();
    }
    return "<no error>";
}

// Digits are weighted from the right by 3, 7, 13, ... and summed modulo 11; a remainder of 0 or 1
// is the digit itself, otherwise 11 minus it: "123" gives 3·3+2·7+1·13 = 36, r = 3, digit 8, and
// "4" gives 12, r = 1, digit 1; an empty string gives 0.
TEST(TfdmDv, WorkedExamplesAndBadInput) {
    const std::pair<const char*, int> cases[] = {
        {"123", 8},
        {"0", 0},
        {"4", 1},
        {"5", 7},
        {"", 0},
        {"900123456", 8},       // 6·3+5·7+4·13+3·17+2·19+1·23+0·29+0·37+9·41 = 586, r = 3
        {"800197268", 4},       // an identification number as printed with its check digit
        {"999999999999999", 2}, // 15 digits, every weight: 9·529 = 4761, r = 9
    };
    for (const auto& [text, digit] : cases)
        EXPECT_EQ(Tfdm::dv(text), digit) << text;
    // Any character that is not a digit, a space or minus sign included, raises EDatabaseError
    // naming that character.
    EXPECT_EQ(errorOf([] { Tfdm::dv("12a4"); }), "'a' is not a valid integer value");
    EXPECT_EQ(errorOf([] { Tfdm::dv("1 2"); }), "' ' is not a valid integer value");
    EXPECT_EQ(errorOf([] { Tfdm::dv("-5"); }), "'-' is not a valid integer value");
    // More than 15 digits is refused with a message that repeats the number.
    EXPECT_EQ(errorOf([] { Tfdm::dv("1234567890123456"); }),
              "El n\xFAmero '1234567890123456' tiene m\xE1s de 15 d\xEDgitos: no tiene d\xEDgito "
              "de verificaci\xF3n.");
}

// Constructing the module connects nothing and opens no dataset.
TEST(TfdmCreation, ComponentsAsDescribedAndNothingOpen) {
    Tfdm fdm;
    EXPECT_EQ(fdm.Periodos[0], "Enero");
    EXPECT_EQ(fdm.Periodos[11], "Diciembre");
    EXPECT_EQ(fdm.Periodos[12], "Ajustes");
    EXPECT_EQ(fdm.Periodos[13], "Cierre");
    EXPECT_EQ(fdm.Velarix.Name, "Velarix");
    EXPECT_FALSE(fdm.Velarix.connected());
    // Each listed query uses the module's connection, has MaxBlobSize -1 and starts inactive.
    const std::pair<const TSQLQuery*, const char*> texts[] = {
        {&fdm.QResumen, ""},
        {&fdm.QPuntos, "SELECT * FROM PUNTO_VENTA"},
        {&fdm.QConfiguracion, "SELECT * FROM CONFIGURACION"},
        {&fdm.QBorrar, ""},
        {&fdm.TSubEmpresa, "SELECT * FROM SUCURSALES"},
        {&fdm.QRepcliente, ""},
        {&fdm.QRepprove, ""},
        {&fdm.TPresupvndgrp, "SELECT * FROM PRESUPUESTO_VENTAS_GRUPO"},
        {&fdm.TGrupo, "SELECT * FROM GRUPO"},
        {&fdm.TSubgrupo, "SELECT * FROM SUBGRUPO WHERE GRUP_COD = :GRUP_COD"},
        {&fdm.TNotasdoc, "SELECT * FROM NOTAS_DOCUMENTO WHERE NODO_ID = :ID"},
        {&fdm.TArticulo, "SELECT * FROM ARTICULO WHERE ARTI_COD = :COD"},
        {&fdm.QFotosart, "SELECT * FROM FOTOS_ARTICULO WHERE ARTI_COD = :COD"},
    };
    for (const auto& [q, sql] : texts) {
        EXPECT_EQ(q->SQL(), sql) << q->Name;
        EXPECT_EQ(q->SQLConnection, &fdm.Velarix) << q->Name;
        EXPECT_EQ(q->MaxBlobSize, -1) << q->Name;
        EXPECT_FALSE(q->active()) << q->Name;
    }
    EXPECT_TRUE(fdm.TArticulo.GetMetadata);
    // TArticulo's COD carries its set type, direction and "0" value, while QFotosart's COD, only
    // read from the text, is untyped and null.
    const TParam& cod = fdm.TArticulo.Params.items.at(0);
    EXPECT_EQ(cod.dataType, TFieldType::ftString);
    EXPECT_EQ(cod.paramType, TParamType::ptInput);
    EXPECT_EQ(cod.value, TValue("0"));
    const TParam& foto = fdm.QFotosart.Params.items.at(0);
    EXPECT_EQ(foto.name, "COD");
    EXPECT_EQ(foto.dataType, TFieldType::ftUnknown);
    EXPECT_EQ(foto.paramType, TParamType::ptUnknown);
    EXPECT_TRUE(foto.value.isNull());
    EXPECT_EQ(fdm.TSubgrupo.Params.items.at(0).size, 3);
    EXPECT_EQ(fdm.TNotasdoc.Params.items.at(0).value, TValue("0"));
    EXPECT_EQ(fdm.Tformadatos.TableName, "FORMATO_DATOS");
    EXPECT_EQ(fdm.Tformadatos.IndexFieldNames, "TIDO_COD;PREF_PRE");
    EXPECT_FALSE(fdm.CConfiguracion.active());
    // Providers are found by name without regard to case.
    EXPECT_EQ(fdm.findProvider("pconfiguracion"), &fdm.PConfiguracion);
}

class TfdmTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { demo_ = new DemoDatabase(10); }
    static void TearDownTestSuite() {
        delete demo_;
        demo_ = nullptr;
    }
    // Lookup failures go to messages_, so a test can check which properties were reported missing.
    void SetUp() override {
        demo_->configure(fdm_.Velarix);
        fdm_.onErrorMessage = [this](const std::string& m) { messages_.push_back(m); };
    }
    static DemoDatabase* demo_;
    Tfdm fdm_;
    std::vector<std::string> messages_;
};
DemoDatabase* TfdmTest::demo_ = nullptr;

TEST_F(TfdmTest, ConfigurationLookup) {
    // Before cargue_configuracion the client dataset is closed, so the lookup throws and reports
    // nothing through the hook.
    EXPECT_EQ(errorOf([&] { fdm_.configuracion("VENTAS", "FACTURA", "PREFIJO"); }),
              "CConfiguracion: Cannot perform this operation on a closed dataset");
    EXPECT_TRUE(messages_.empty());

    // Loading copies CONFIGURACION through the provider into CConfiguracion, leaving the cursor
    // past the last record and the query closed.
    fdm_.cargue_configuracion();
    EXPECT_TRUE(fdm_.CConfiguracion.active());
    EXPECT_EQ(fdm_.CConfiguracion.recordCount(), 6);
    EXPECT_TRUE(fdm_.CConfiguracion.eof());     // the last record is current
    EXPECT_FALSE(fdm_.QConfiguracion.active()); // the provider closed the query it opened

    EXPECT_EQ(fdm_.configuracion("VENTAS", "FACTURA", "PREFIJO"), "FV");
    EXPECT_EQ(fdm_.configuracion("GENERAL", "EMPRESA", "NOMBRE"), "Ferreter\xED"
                                                                  "a El Tornillo Feliz S.A.S.");
    // A found row with a null value gives "" without a message; a missing key gives "" and reports
    // the property as it was passed.
    EXPECT_EQ(fdm_.configuracion("VENTAS", "FACTURA", "NOTA"), ""); // null value
    EXPECT_TRUE(messages_.empty());

    // Another case of letters is another property.
    EXPECT_EQ(fdm_.configuracion("ventas", "factura", "prefijo"), "");
    EXPECT_EQ(fdm_.configuracion("VENTAS", "FACTURA", "SUFIJO"), "");
    EXPECT_EQ(messages_,
              (std::vector<std::string>{"No se encontr\xF3 la configuraci\xF3n prefijo",
                                        "No se encontr\xF3 la configuraci\xF3n SUFIJO"}));
    // Loading again sees the table as it is now.
    TSQLQuery q("Q", &fdm_.Velarix);
    // The added row appears only after loading again, and the delete afterwards restores the
    // table.
    q.execSQL("insert into CONFIGURACION values ('A', 'B', 'C', 'D')", {});
    fdm_.cargue_configuracion();
    EXPECT_EQ(fdm_.configuracion("A", "B", "C"), "D");
    q.execSQL("delete from CONFIGURACION where CONF_MODULO = 'A'", {});
}

TEST_F(TfdmTest, DetailQueryProcedureAndTables) {
    // Ordering descending makes FE the first group and EL the second.
    fdm_.TGrupo.setSQL("SELECT * FROM GRUPO ORDER BY GRUP_COD DESC");
    fdm_.TGrupo.open();
    ASSERT_TRUE(fdm_.TGrupo.next()); // FE
    // TSubgrupo reads :GRUP_COD from the current TGrupo row when it opens, so it is closed and
    // reopened after each move.
    fdm_.TSubgrupo.open();
    ASSERT_TRUE(fdm_.TSubgrupo.next());
    EXPECT_EQ(fdm_.TSubgrupo.value(fdm_.TSubgrupo.fieldIndex("SUBG_COD")), TValue("001"));
    fdm_.TSubgrupo.close();
    ASSERT_TRUE(fdm_.TGrupo.next()); // EL: no subgroups
    fdm_.TSubgrupo.open();
    EXPECT_FALSE(fdm_.TSubgrupo.next());

    // Each execProc sets the output ID to the next integer, one more than the previous call.
    fdm_.SIdnotadoc.execProc();
    const TValue first = fdm_.SIdnotadoc.Params.paramByName("ID").value;
    fdm_.SIdnotadoc.execProc();
    ASSERT_TRUE(first.isInteger());
    EXPECT_EQ(fdm_.SIdnotadoc.Params.paramByName("ID").value, TValue(first.asInteger() + 1));

    fdm_.Tformatos.open();
    EXPECT_FALSE(fdm_.Tformatos.next());
    fdm_.TVendedor.open();
    EXPECT_EQ(fdm_.TVendedor.SQL(), "select * from VENDEDORES");
    fdm_.TNotasdoc.open(); // the text "0" compared with an integer column
    // The query runs without error and finds no notes.
    EXPECT_FALSE(fdm_.TNotasdoc.next());
    // Closing the connection deactivates every query opened on it.
    fdm_.Velarix.close();
    EXPECT_FALSE(fdm_.TGrupo.active());
    EXPECT_FALSE(fdm_.TNotasdoc.active());
}
} // namespace
