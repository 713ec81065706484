#pragma once
// Wires title sorting, quick search and the find dialog into a grid. Call once per grid after
// its columns and options are set (the grid factory does it for both grids of the window).
class QWidget;
class TDBGridEh;
class TDBGridEhSortSearch;
class TDBGridEhWidget;

// widget: the widget that shows the grid, or null for a grid without a screen (tests).
TDBGridEhSortSearch& installSortingAndSearch(TDBGridEh& grid, QWidget* widget = nullptr);
TDBGridEhSortSearch& installSortingAndSearch(TDBGridEhWidget& widget);
