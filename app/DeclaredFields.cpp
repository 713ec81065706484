/*
 * Declares, field by field, the columns the window's record sets must receive. Each function
 * appends fields, in column order, to the data set it is handed. Text fields carry their length.
 * Every decimal goes through one helper that fixes BCD precision 15 with a per-field scale.
 */
#include "DeclaredFields.h"

#include "TClientDataSet.h"

namespace {

// All decimals share precision 15, so scale 2 leaves 13 digits before the point and scale 4 leaves
// 11.
void decimal(TClientDataSet& ds, const char* name, int scale) {
    TField& f = ds.addField(name, TFieldType::ftBCD);
    f.Precision = 15;
    f.Scale = scale;
}

} // namespace

namespace DeclaredFields {

// Fields given scale 2 keep two decimals and those given scale 4 keep four; ARTI_PESO, for
// example, holds up to 11 integer digits.
void articulo(TClientDataSet& ds) {
    using T = TFieldType;
    ds.addField("ARTI_COD", T::ftString, 15, true);
    ds.addField("GRUP_COD", T::ftString, 2);
    ds.addField("SUBG_COD", T::ftString, 3);
    ds.addField("MARC_COD", T::ftString, 3);
    ds.addField("ARTI_DES", T::ftString, 60, true);
    ds.addField("ARTI_DESVAR", T::ftFixedChar, 1, true);
    ds.addField("ARTI_TIPO", T::ftFixedChar, 1, true);
    ds.addField("ARTI_EXIST", T::ftFixedChar, 1, true);
    ds.addField("ARTI_FECHA", T::ftDate);
    ds.addField("ARTI_UNIDAD", T::ftString, 8, true);
    decimal(ds, "ARTI_PRECIO", 2);
    decimal(ds, "ARTI_CONSUMO", 2);
    decimal(ds, "ARTI_IMPOTRO", 2);
    decimal(ds, "ARTI_PESO", 4);
    decimal(ds, "ARTI_ANCHO", 4);
    decimal(ds, "ARTI_ALTO", 4);
    decimal(ds, "ARTI_LARGO", 4);
    ds.addField("ARTI_OBS", T::ftBlob);
    ds.addField("ARTI_FOTO", T::ftBlob);
    decimal(ds, "ARTI_MAX", 4);
    decimal(ds, "ARTI_MIN", 4);
    ds.addField("ARTI_DIAS", T::ftInteger);
    ds.addField("ESAR_COD", T::ftFixedChar, 1);
    ds.addField("ARTI_USUARIO", T::ftString, 10);
    // The size 0 only fills the position so that the trailing flag can follow; the other integer
    // fields pass no length at all.
    ds.addField("TAIV_COD", T::ftInteger, 0, true);
    ds.addField("ARTI_CLASE", T::ftFixedChar, 1);
    ds.addField("ARTI_DIANALIS", T::ftInteger);
    ds.addField("ARTI_DESCORTA", T::ftString, 30);
    ds.addField("ARTI_PRODCANT", T::ftFixedChar, 1);
    ds.addField("ARTI_CICLO", T::ftSmallint);
    ds.addField("ARTI_TIENDA", T::ftFixedChar, 1);
    ds.addField("ARTI_ENSAMBLE", T::ftFixedChar, 1);
    decimal(ds, "ARTI_VALORBONO", 2);
    decimal(ds, "ARTI_MERMA", 4);
    ds.addField("ARTI_SOBRANTE", T::ftString, 15);
    decimal(ds, "ARTI_PORCSOBR", 4);
    ds.addField("ARTI_REUSOB", T::ftFixedChar, 1);
    ds.addField("ARTI_ESPECIE", T::ftInteger);
    ds.addField("ARTI_DEC2799", T::ftFixedChar, 1);
    ds.addField("ARTI_SOBTOT", T::ftFixedChar, 1);
    decimal(ds, "ARTI_PORCARAN", 4);
    ds.addField("ARTI_MERMAENT", T::ftFixedChar, 1);
    decimal(ds, "ARTI_MERMAPOR", 4);
    ds.addField("ARTI_TERCERO", T::ftFixedChar, 1);
    ds.addField("ARTI_INVIMA", T::ftString, 20);
    decimal(ds, "ARTI_INALC", 4);
    decimal(ds, "ARTI_DTOMAX", 4);
    ds.addField("ARTI_CUM", T::ftString, 15);
}

// The import sets ARTI_COD, FTAR_ITEM and FTAR_IMAGEN; FTAR_NOMBRE is declared but not set by it.
void fotosArticulo(TClientDataSet& ds) {
    ds.addField("ARTI_COD", TFieldType::ftString, 15, true);
    ds.addField("FTAR_ITEM", TFieldType::ftInteger, 0, true);
    ds.addField("FTAR_IMAGEN", TFieldType::ftBlob);
    ds.addField("FTAR_NOMBRE", TFieldType::ftString, 60);
}

void encontrados(TClientDataSet& ds) {
    ds.addField("NUMERO", TFieldType::ftString, 15);
    // addField hands back the new field, so its caption is set in the same statement; the import
    // writes only "S" or "N" here and leaves TIPO unset.
    ds.addField("ENCONTRADO", TFieldType::ftString, 1).DisplayLabel = "Encontrado";
    ds.addField("TIPO", TFieldType::ftInteger);
}

void faltantes(TClientDataSet& ds) {
    ds.addField("ARTI_COD", TFieldType::ftString, 15, true).DisplayLabel = "C\xF3"
                                                                           "digo";
    ds.addField("ARTI_DES", TFieldType::ftString, 60, true).DisplayLabel = "Descripci\xF3n";
}

} // namespace DeclaredFields
