/*
 * Installs the grid's sort-and-search addition and gives it the two things only the screen can
 * supply: opening the find dialog with the search text, and a test of whether an input receiver
 * belongs to the grid's top-level window.
 */
#include "SortingAndSearch.h"

#include "TDBGridEhFindDlg.h"
#include "TDBGridEhSortSearch.h"
#include "TDBGridEhWidget.h"

#include <QPointer>
#include <QWindow>

TDBGridEhSortSearch& installSortingAndSearch(TDBGridEhWidget& widget) {
    TDBGridEhSortSearch& search = widget.Grid().Extensions().InstallSortSearch();
    search.OnOpenFindDialog = [](TDBGridEh& grid, const std::string& text) {
        TDBGridEhFindDlg::ExecuteFor(grid, text);
    };
    // The QPointer becomes null once the widget is destroyed, and then every receiver counts as
    // watched. Otherwise only widgets in the same top-level window, or that window's own QWindow,
    // match.
    search.IsWatchedInput = [shown = QPointer<QWidget>(&widget)](const QObject* receiver) {
        if (!shown) return true;
        const QWidget* top = shown->window();
        if (auto* w = qobject_cast<const QWidget*>(receiver)) return w->window() == top;
        if (auto* win = qobject_cast<const QWindow*>(receiver)) return top->windowHandle() == win;
        return false;
    };
    return search;
}
