/*
 * Wires each client record set to its provider by name and declares its fields, with each provider
 * reading one of the data module's queries. Only the missing-images set brings its own command
 * text, and its provider is set to accept it.
 */
#include "CommandRecordSets.h"

#include "DeclaredFields.h"
#include "MissingImagesCommand.h"
#include "Tfdm.h"

CommandRecordSets::CommandRecordSets(Tfdm& fdm)
    : PArticulo(&Components, "PArticulo", &fdm.TArticulo),
      PNotadoc(&Components, "PNotadoc", &fdm.QFotosart),
      PRepcliente(&Components, "PRepcliente", &fdm.QRepcliente), connection_(fdm.Velarix) {
    DeclaredFields::encontrados(CEncontrados);
    CArticulo.ProviderName = "PArticulo";
    DeclaredFields::articulo(CArticulo);
    CNotadoc.ProviderName = "PNotadoc";
    DeclaredFields::fotosArticulo(CNotadoc);
    CRepcliente.ProviderName = "PRepcliente";
    CRepcliente.setCommandText(MissingImagesCommand::commandText);
    DeclaredFields::faltantes(CRepcliente);
    PRepcliente.Options.poAllowCommandText = true;
}
