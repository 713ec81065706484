#pragma once
// The fields the window's record sets declare: opening a record set checks that its query
// delivers each of them with a compatible type.
class TClientDataSet;

namespace DeclaredFields {
void articulo(TClientDataSet& ds);      // CArticulo: every column of ARTICULO
void fotosArticulo(TClientDataSet& ds); // CNotadoc: FOTOS_ARTICULO
void encontrados(TClientDataSet& ds);   // CEncontrados: the found-documents list
void faltantes(TClientDataSet& ds);     // CRepcliente: code and description
} // namespace DeclaredFields
