/*
 * Builds the main window's two data grids and its record navigators with fixed columns, fonts,
 * options and edit actions. Every grid and navigator asks for confirmation through an Ok/Cancel
 * box parented to itself, and each widget-backed grid gets title sorting and quick search once its
 * configuration is complete.
 */
#include "GridFactory.h"

#include "SortingAndSearch.h"
#include "TDBGridEhWidget.h"
#include "TDBNavigator.h"

#include <QFont>
#include <QMessageBox>

namespace {

QFont VclFont(const char* family, int height) {
    // A negative VCL height is the character height in pixels.
    QFont f(QString::fromLatin1(family));
    // For example, a VCL height of -11 becomes a pixel size of 11.
    f.setPixelSize(-height);
    return f;
}

// A modal question box with Ok as the default button. Only Ok gives true; Cancel or any other
// outcome gives false.
bool AskConfirm(QWidget* parent, const std::string& text) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), QString::fromStdString(text),
                    QMessageBox::Ok | QMessageBox::Cancel, parent);
    box.setDefaultButton(QMessageBox::Ok);
    return box.exec() == QMessageBox::Ok;
}

// What both grids of the window share on the grid itself.
void ConfigureCommonCore(TDBGridEh& g, TDataSource* ds, const char* name) {
    g.Name = name;
    // Among the options: sort marking on titles with several sort columns, incremental search, the
    // find dialog, Enter acting as Tab, and resizable, movable columns.
    g.SetOptionsEh({dghFixed3D, dghHighlightFocus, dghClearSelection, dghAutoSortMarking,
                    dghMultiSortMarking, dghEnterAsTab, dghIncSearch, dghRowHighlight,
                    dghDialogFind, dghColumnResize, dghColumnMove});
    // The column defaults use ellipsis on long titles and clickable title buttons. Tooltips are on
    // for cells but off for titles.
    g.ColumnDefValues().Title.EndEllipsis = true;
    g.ColumnDefValues().Title.TitleButton = true;
    g.ColumnDefValues().Title.ToolTips = false;
    g.ColumnDefValues().ToolTips = true;
    // With SortLocal set, the sort order becomes a local index on the in-memory record set
    // (TCDSDatasetFeaturesEh::ApplySorting) instead of a refetch from the provider.
    g.SortLocal = true;
    g.ShowHint = true;
    g.SetTitleFont(VclFont("MS Sans Serif", -11));
    g.SetDataSource(ds);
}

void ConfigureCommon(TDBGridEhWidget* w, TDataSource* ds, const char* name) {
    TDBGridEh& g = w->Grid();
    w->setObjectName(QString::fromLatin1(name));
    // The lambda captures the widget, so every confirmation box is parented to this grid's widget.
    g.OnConfirm = [w](const std::string& text) { return AskConfirm(w, text); };
    ConfigureCommonCore(g, ds, name);
    // Installed last because sorting and search must come after the columns and options are set.
    installSortingAndSearch(*w);
}

} // namespace

void InstallGridFontSubstitutions() {
    // QFont uses the Liberation families whenever the named family is unavailable.
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Arial Narrow"),
                              QStringLiteral("Liberation Sans Narrow"));
}

TDBGridEhWidget* CreateDBGridEh1(TDataSource* ds, QWidget* parent) {
    auto* w = new TDBGridEhWidget(parent);
    TDBGridEh& g = w->Grid();
    g.SetFont(VclFont("MS Sans Serif", -11));
    g.Columns().BeginUpdate();
    TDBGridColumnEh& numero = g.Columns().Add();
    numero.SetFieldName("NUMERO");
    numero.SetWidth(73);
    TDBGridColumnEh& encontrado = g.Columns().Add();
    encontrado.SetFieldName("ENCONTRADO");
    encontrado.SetWidth(57);
    encontrado.SetCheckboxes(true);
    // The two field values that the check-box column works with.
    encontrado.KeyList = {"S", "N"};
    g.Columns().EndUpdate();
    // An empty set gives this grid no clipboard key actions. The second grid allows copy and
    // select-all.
    g.EditActions = {};
    ConfigureCommon(w, ds, "DBGridEh1");
    return w;
}

// Configures only the grid itself. The confirmation box and sorting and search are added by
// CreateDBGridEh2, so a grid without a widget gets neither.
void ConfigureDBGridEh2(TDBGridEh& g, TDataSource* ds) {
    g.SetFont(VclFont("Arial Narrow", -11));
    g.Columns().BeginUpdate();
    TDBGridColumnEh& cod = g.Columns().Add();
    cod.SetFieldName("ARTI_COD");
    cod.SetWidth(71);
    TDBGridColumnEh& des = g.Columns().Add();
    des.SetFieldName("ARTI_DES");
    g.Columns().EndUpdate();
    g.EditActions = {geaCopyEh, geaSelectAllEh};
    ConfigureCommonCore(g, ds, "DBGridEh2");
}

TDBGridEhWidget* CreateDBGridEh2(TDataSource* ds, QWidget* parent) {
    auto* w = new TDBGridEhWidget(parent);
    TDBGridEh& g = w->Grid();
    w->setObjectName(QStringLiteral("DBGridEh2"));
    // The confirmation handler is set before configuration, and sorting and search are installed
    // after it, the same order ConfigureCommon uses.
    g.OnConfirm = [w](const std::string& text) { return AskConfirm(w, text); };
    ConfigureDBGridEh2(g, ds);
    installSortingAndSearch(*w);
    return w;
}

TDBNavigator* CreateDBNavigator(const char* name, TDataSource* ds, QWidget* parent) {
    auto* nav = new TDBNavigator(parent);
    nav->setObjectName(QString::fromLatin1(name));
    // Only the four movement buttons are shown; there are no editing buttons.
    nav->SetVisibleButtons({nbFirst, nbPrior, nbNext, nbLast});
    nav->setFixedHeight(20);
    nav->Aligned = true;
    nav->OnConfirm = [nav](const std::string& text) { return AskConfirm(nav, text); };
    nav->SetDataSource(ds);
    return nav;
}
