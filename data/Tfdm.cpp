/*
 * Builds the data module. Each query gets its name, the shared connection and, where given, its
 * SQL text, whose ":NAME" markers become its parameters. The body then sets table names, master
 * links, parameter types and values, and the client data set's fields. configuracion reads from
 * the client data set that cargue_configuracion loads, and dv computes a check digit from weighted
 * digits.
 */
#include "Tfdm.h"

#include "DatabaseError.h"

Tfdm::Tfdm()
    : QResumen("QResumen", &Velarix), QPuntos("QPuntos", &Velarix, "SELECT * FROM PUNTO_VENTA"),
      QConfiguracion("QConfiguracion", &Velarix, "SELECT * FROM CONFIGURACION"),
      Tformatos("Tformatos", &Velarix), DFormatos("DFormatos"),
      Tformadatos("Tformadatos", &Velarix), Tformalineas("Tformalineas", &Velarix),
      QBorrar("QBorrar", &Velarix),
      TSubEmpresa("TSubEmpresa", &Velarix, "SELECT * FROM SUCURSALES"),
      QRepcliente("QRepcliente", &Velarix), QRepprove("QRepprove", &Velarix),
      TPresupvndgrp("TPresupvndgrp", &Velarix, "SELECT * FROM PRESUPUESTO_VENTAS_GRUPO"),
      TGrupo("TGrupo", &Velarix, "SELECT * FROM GRUPO"), DGrupo("DGrupo"),
      TSubgrupo("TSubgrupo", &Velarix, "SELECT * FROM SUBGRUPO WHERE GRUP_COD = :GRUP_COD"),
      TVendedor("TVendedor", &Velarix), SIdnotadoc("SIdnotadoc", &Velarix, "CAMBIE_IDNOTADOC"),
      TNotasdoc("TNotasdoc", &Velarix, "SELECT * FROM NOTAS_DOCUMENTO WHERE NODO_ID = :ID"),
      CConfiguracion(this, "CConfiguracion"),
      PConfiguracion(this, "PConfiguracion", &QConfiguracion),
      TArticulo("TArticulo", &Velarix, "SELECT * FROM ARTICULO WHERE ARTI_COD = :COD"),
      QFotosart("QFotosart", &Velarix, "SELECT * FROM FOTOS_ARTICULO WHERE ARTI_COD = :COD") {
    // Tformadatos and Tformalineas are details of Tformatos: on open, each reads the rows whose
    // TIDO_COD and PREF_PRE equal those of Tformatos's current row.
    Tformatos.TableName = "FORMATOS";
    Tformadatos.TableName = "FORMATO_DATOS";
    Tformadatos.IndexFieldNames = "TIDO_COD;PREF_PRE";
    Tformadatos.MasterFields = "TIDO_COD;PREF_PRE";
    Tformadatos.MasterQuery = &Tformatos;
    Tformalineas.TableName = "FORMATO_LINEAS";
    Tformalineas.MasterFields = "TIDO_COD;PREF_PRE";
    Tformalineas.MasterQuery = &Tformatos;
    TVendedor.TableName = "VENDEDORES";

    // At open, GRUP_COD takes the value of the column of the same name in TGrupo's current row.
    TParam& grupo = TSubgrupo.Params.paramByName("GRUP_COD");
    grupo.dataType = TFieldType::ftString;
    grupo.paramType = TParamType::ptInput;
    grupo.size = 3;
    TSubgrupo.MasterQuery = &TGrupo;

    // The procedure has no text to read parameters from, so its output ID is added here; execProc
    // fills it from a returned column named ID.
    SIdnotadoc.Params.add("ID", TFieldType::ftInteger, TParamType::ptOutput);

    TParam& id = TNotasdoc.Params.paramByName("ID");
    id.setAsString("0");
    id.paramType = TParamType::ptInput;

    TParam& cod = TArticulo.Params.paramByName("COD");
    cod.setAsString("0");
    cod.paramType = TParamType::ptInput;
    // GetMetadata lets keyFields read the table's primary-key columns, which the resolver uses
    // when no field is flagged as key.
    TArticulo.GetMetadata = true;
    // QFotosart's COD has neither type nor direction until a value is given.

    CConfiguracion.ProviderName = "PConfiguracion";
    // configuracion locates entries by the first three fields and returns the fourth.
    CConfiguracion.addField("CONF_MODULO", TFieldType::ftString, 20, true);
    CConfiguracion.addField("CONF_CATEGORIA", TFieldType::ftString, 20, true);
    CConfiguracion.addField("CONF_PROPIEDAD", TFieldType::ftString, 100, true);
    CConfiguracion.addField("CONF_VALOR", TFieldType::ftString, 100, false);

    DataModuleCreate();
}

void Tfdm::DataModuleCreate() {
    Periodos = {"Enero",  "Febrero",    "Marzo",   "Abril",     "Mayo",      "Junio",   "Julio",
                "Agosto", "Septiembre", "Octubre", "Noviembre", "Diciembre", "Ajustes", "Cierre"};
}

// Closing first makes a second call read the table again instead of keeping the old rows.
void Tfdm::cargue_configuracion() {
    if (CConfiguracion.active()) CConfiguracion.close();
    CConfiguracion.open();
    CConfiguracion.last();
}

std::string Tfdm::configuracion(const std::string& modulo, const std::string& categoria,
                                const std::string& propiedad) {
    // All three values must match. A missing entry is reported only when the application has set
    // onErrorMessage.
    if (CConfiguracion.locate("CONF_MODULO;CONF_CATEGORIA;CONF_PROPIEDAD",
                              {TValue(modulo), TValue(categoria), TValue(propiedad)}))
        return CConfiguracion.fieldByName("CONF_VALOR").asString();
    // Windows-1252 bytes, as every text of the data layer.
    if (onErrorMessage) onErrorMessage("No se encontr\xF3 la configuraci\xF3n " + propiedad);
    return {};
}

// Digits are read from the right, and the k-th one is multiplied by kWeights[k]. A sum remainder
// of 0 or 1 is the digit itself; any other remainder r gives 11 - r. Example: "12" gives 2*3 + 1*7
// = 13, remainder 2, digit 9. An empty text gives 0, and any non-digit, including a sign or a
// blank, throws.
int Tfdm::dv(const std::string& numero) {
    static constexpr int kWeights[15] = {3, 7, 13, 17, 19, 23, 29, 37, 41, 43, 47, 53, 59, 67, 71};
    int sum = 0;
    int k = 0;
    for (auto it = numero.rbegin(); it != numero.rend(); ++it, ++k) {
        const char c = *it;
        if (c < '0' || c > '9')
            throw EDatabaseError(
                formatMessage("'%s' is not a valid integer value", std::string(1, c)));
        // The weights cover the 15 digits of the longest identification number; a longer text
        // has no check digit rather than one computed past the end of the weights.
        if (k >= 15)
            throw EDatabaseError(
                "El n\xFAmero '" + numero +
                "' tiene m\xE1s de 15 d\xEDgitos: no tiene d\xEDgito de verificaci\xF3n.");
        sum += (c - '0') * kWeights[k];
    }
    const int r = sum % 11;
    return r <= 1 ? r : 11 - r;
}
