#include "SortingAndSearch.h"

#include "TDBGridEhSortSearch.h"
#include "TDBGridEhWidget.h"

TDBGridEhSortSearch& installSortingAndSearch(TDBGridEh& grid, QWidget* widget) {
    return TDBGridEhSortSearch::Install(grid, widget);
}

TDBGridEhSortSearch& installSortingAndSearch(TDBGridEhWidget& widget) {
    return TDBGridEhSortSearch::Install(widget.Grid(), &widget);
}
