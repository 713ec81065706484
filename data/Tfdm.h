#pragma once
// The data module `fdm`: the company connection and the queries over the suite's tables, the
// configuration lookup and the check digit of identification numbers. Created before the main
// window; nothing in it is opened at start.
#include "TClientDataSet.h"
#include "TComponentOwner.h"
#include "TDataSetProvider.h"
#include "TDataSource.h"
#include "TSQLConnection.h"
#include "TSQLQuery.h"
#include "TSQLStoredProc.h"
#include "TSQLTable.h"

#include <array>
#include <functional>
#include <string>

class Tfdm : public TComponentOwner {
  public:
    Tfdm();
    Tfdm(const Tfdm&) = delete;
    Tfdm& operator=(const Tfdm&) = delete;

    std::string Name = "fdm";

    // Components in creation order.
    TSQLConnection Velarix;
    TSQLQuery QResumen;
    TSQLQuery QPuntos;
    TSQLQuery QConfiguracion;
    TSQLTable Tformatos;
    TDataSource DFormatos; // shows Tformatos
    TSQLTable Tformadatos;
    TSQLTable Tformalineas;
    TSQLQuery QBorrar;
    TSQLQuery TSubEmpresa;
    TSQLQuery QRepcliente;
    TSQLQuery QRepprove;
    TSQLQuery TPresupvndgrp;
    TSQLQuery TGrupo;
    TDataSource DGrupo; // shows TGrupo
    TSQLQuery TSubgrupo;
    TSQLTable TVendedor;
    TSQLStoredProc SIdnotadoc;
    TSQLQuery TNotasdoc;
    TClientDataSet CConfiguracion;
    TDataSetProvider PConfiguracion;
    TSQLQuery TArticulo;
    TSQLQuery QFotosart;

    // The accounting periods: the twelve months, then adjustments and closing.
    std::array<std::string, 14> Periodos;

    // Shows an error-kind message box (caption "Error", one OK button); set by the application.
    std::function<void(const std::string& text)> onErrorMessage;

    void DataModuleCreate();
    // Loads CONFIGURACION into CConfiguracion and leaves its last record current.
    void cargue_configuracion();
    // The configured value (empty when null); a missing entry shows "No se encontró la
    // configuración " + property and gives an empty string.
    std::string configuracion(const std::string& modulo, const std::string& categoria,
                              const std::string& propiedad);
    // Check digit (0-9) of a number of at most 15 decimal digits.
    static int dv(const std::string& numero);
};
