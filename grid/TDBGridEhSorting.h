#pragma once
// Title sorting of a TDBGridEh: the sort markers of the column titles, their order in the
// grid's SortOrderColumns, title clicks (Ctrl keeps the other markers and defers the sort to
// the Ctrl release or the loss of focus) and the default reaction to changed markers,
// ApplyGridSort, which has the record set's features order it.
#include "GridEhTypes.h"

#include <Qt>

#include "TDBGridColumnEh.h"

class TDBGridEh;

// The grid's columns in Columns order, as a list of pointers.
TColumnsEhList ColumnsOf(const TDBGridEh& grid);

// What a title with a sort marker shows in the strip at its right end.
struct TSortMarkerDisplayEh {
    bool triangle = false;
    bool number = false; // the column's SortIndex, in a small font right of the triangle
    int stripWidth = 0;  // pixels taken from the right end of the title; the caption gets the rest
};

class TDBGridEhSorting {
  public:
    // Marker bookkeeping (GridExtensions::SortMarkerChange): stores the marker and keeps SortIndex
    // values and SortOrderColumns in step; only stores during a bulk update of the columns.
    static void SetSortMarker(TColumnTitleEh& title, TSortMarkerEh marker);
    // Moves a marked column to another sort position by swapping with the column holding it
    // (GridExtensions::SortIndexChange).
    static void SetSortIndex(TColumnTitleEh& title, int index);
    // SortOrderColumns from the columns' SortIndex values, after loading or a bulk change.
    static void RebuildSortOrderColumns(TDBGridEh& grid);
    // Rebuilds only when the list and the SortIndex values disagree (a bulk update that
    // changed no column, for one, tells the grid nothing when it ends).
    static void EnsureSortOrderColumns(TDBGridEh& grid);
    // A plain click: none → ascending → descending → ascending, other markers removed.
    // keepOthers (Ctrl): none → ascending → descending → none, other markers kept.
    static void AdvanceSortMarker(TColumnTitleEh& title, bool keepOthers);
    // Switching dghMultiSortMarking off keeps only the first column's marker.
    static void MultiSortMarkingSwitchedOff(TDBGridEh& grid);

    // Title click (GridExtensions::TitleClick), after OnTitleBtnClick.
    static void TitleClick(TDBGridEh& grid, TDBGridColumnEh& column, Qt::KeyboardModifiers mods);
    // The markers changed: the grid's OnSortMarkingChanged when assigned, else ApplyGridSort.
    static void SortMarkingChanged(TDBGridEh& grid);
    static void ApplyGridSort(TDBGridEh& grid);
    // A pending Ctrl-click sort runs on the Ctrl release and on the loss of focus.
    static void KeyUp(TDBGridEh& grid, int key, Qt::KeyboardModifiers mods);
    static void Exit(TDBGridEh& grid);

    // What a title of the given width shows for its marker. numberWidth: the width of the
    // SortIndex text in the small font.
    static TSortMarkerDisplayEh SortMarkerDisplay(int columnWidth, TSortMarkerEh marker,
                                                  int sortIndex, int sortColumnCount,
                                                  int numberWidth);
    static constexpr int kTriangleStrip = 16;
};
