#pragma once
// Title sorting, quick search and the find dialog on a grid that a screen shows: the grid's
// sort-and-search addition (GridExtensions::InstallSortSearch) with what only the screen
// supplies, the find dialog and the window whose Esc stops a scan. Call once per grid after its
// columns and options are set (the grid factory does it for both grids of the window).
class TDBGridEhSortSearch;
class TDBGridEhWidget;

TDBGridEhSortSearch& installSortingAndSearch(TDBGridEhWidget& widget);
