#pragma once
// The record sets and providers that the import and the missing-images list work on, with the
// fields they declare, reading through the data module's queries. The window owns one set and
// shows two of them in its grids; the batch mode owns its own.
#include "TClientDataSet.h"
#include "TComponentOwner.h"
#include "TDataSetProvider.h"
#include "TRecordingProvider.h"

class TSQLConnection;
class Tfdm;

class CommandRecordSets {
  public:
    // `fdm` is the data module; it outlives the record sets.
    explicit CommandRecordSets(Tfdm& fdm);
    CommandRecordSets(const CommandRecordSets&) = delete;
    CommandRecordSets& operator=(const CommandRecordSets&) = delete;

    // The data module's connection the record sets read through.
    TSQLConnection& connection() const { return connection_; }

    TComponentOwner Components; // first: the record sets find their providers here
    TClientDataSet CEncontrados{&Components, "CEncontrados"}; // found list, no provider
    TClientDataSet CArticulo{&Components, "CArticulo"};       // article lookup by code
    TDataSetProvider PArticulo;
    TClientDataSet CNotadoc{&Components, "CNotadoc"}; // picture rows of one article
    TRecordingProvider PNotadoc;
    TClientDataSet CRepcliente{&Components, "CRepcliente"}; // articles without picture
    TDataSetProvider PRepcliente;

  private:
    TSQLConnection& connection_;
};
