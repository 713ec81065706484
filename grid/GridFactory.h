#pragma once
// The two grids of the main window, built as the window describes them: columns, options,
// fonts and edit actions. The window only places them and links the navigators.
#include <QWidget>

class TDataSource;
class TDBGridEh;
class TDBGridEhWidget;
class TDBNavigator;

// "Documentos encontrados": NUMERO (73) and ENCONTRADO (57, check box "S"/"N").
TDBGridEhWidget* CreateDBGridEh1(TDataSource* ds, QWidget* parent);
// "Artículos sin imagen": ARTI_COD (71, "Código") and ARTI_DES (default width), Arial Narrow.
TDBGridEhWidget* CreateDBGridEh2(TDataSource* ds, QWidget* parent);
// The same settings on a grid without widget: what the batch mode saves from.
void ConfigureDBGridEh2(TDBGridEh& grid, TDataSource* ds);
// First, prior, next and last; 20 pixels high, for the bottom of a group box.
TDBNavigator* CreateDBNavigator(const char* name, TDataSource* ds, QWidget* parent);
// Installs the font substitutions the window descriptions rely on (MS Sans Serif).
void InstallGridFontSubstitutions();
