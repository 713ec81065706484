/*
 * Searches a grid's displayed columns record by record for a cell whose text matches, comparing
 * with CellTextMatches. FindCellText picks a start column, suspends control updates and saves the
 * view. It then steps column by column (with AllColumns) or record by record until it finds a
 * match, runs past the last record, or sees Escape when StopOnEscape is set. A match becomes the
 * current column; otherwise the saved view comes back.
 */
#include "FindCellText.h"

#include "DatabaseError.h"
#include "EDBGridEhError.h"
#include "GridText.h"
#include "TClientDataSet.h"
#include "TDBGridEh.h"
#include "TDBGridEhSortSearch.h"
#include "TDBGridEhSorting.h"
#include "TEscapeWatchEh.h"
#include "TField.h"

#include <algorithm>
#include <memory>

namespace {

bool SameChar(char a, char b, bool caseInsensitive) {
    return caseInsensitive ? gridtext::AnsiUpperChar(a) == gridtext::AnsiUpperChar(b) : a == b;
}

// Screen updates stay off for the whole walk, also when a move fails (a record being inserted
// that cannot be posted): the grid repaints once at the end.
class ControlsDisabled {
  public:
    explicit ControlsDisabled(TClientDataSet& ds) : ds_(ds) { ds_.disableControls(); }
    ~ControlsDisabled() { ds_.enableControls(); }
    ControlsDisabled(const ControlsDisabled&) = delete;
    ControlsDisabled& operator=(const ControlsDisabled&) = delete;

  private:
    TClientDataSet& ds_;
};

} // namespace

bool CellTextMatches(const std::string& t, const std::string& s, FindMatch matching,
                     bool caseInsensitive) {
    const auto same = [caseInsensitive](char a, char b) { return SameChar(a, b, caseInsensitive); };
    switch (matching) {
    // WholeField needs equal lengths, so an empty search text matches only an empty cell, while
    // FromStart with an empty text matches every cell. Example, ignoring case: 'Madrid' against
    // 'mad' matches FromStart but not WholeField.
    case FindMatch::WholeField:
        return t.size() == s.size() && std::equal(t.begin(), t.end(), s.begin(), same);
    case FindMatch::FromStart:
        return t.size() >= s.size() && std::equal(s.begin(), s.end(), t.begin(), same);
    case FindMatch::AnyPart:
    default:
        // An empty text occurs nowhere: a search for nothing in any part finds nothing.
        return !s.empty() && std::search(t.begin(), t.end(), s.begin(), s.end(), same) != t.end();
    }
}

bool FindCellText(TDBGridEh& grid, const std::string& fieldName, const std::string& text,
                  FindOptions options, FindDirection direction, FindMatch matching) {
    TClientDataSet* ds = grid.DataSet();
    if (!ds || !ds->active()) return false;

    TDBGridColumnEh* start = nullptr;
    if (!fieldName.empty()) {
        // Looks through all of the grid's columns, not just the shown ones, so the first column
        // with that name may be a hidden one.
        for (TDBGridColumnEh* c : ColumnsOf(grid))
            if (gridtext::AnsiSameText(c->FieldName(), fieldName)) {
                start = c;
                break;
            }
        if (!start) throw EDBGridEhError(formatMessage(kFieldNameNotFound, fieldName));
    } else if (grid.Options().contains(dgRowSelect)) {
        const auto& shown = grid.DisplayedColumns();
        // A LeftCol outside the shown columns leaves start null.
        if (grid.LeftCol() >= 0 && grid.LeftCol() < static_cast<int>(shown.size()))
            start = shown[static_cast<std::size_t>(grid.LeftCol())];
    } else {
        start = grid.CurrentColumn();
    }
    const TColumnsEhList columns = grid.DisplayedColumns();
    if (columns.empty()) return false;
    const int last = static_cast<int>(columns.size()) - 1;
    // A null start, like a column that is not shown, gives i equal to the number of columns.
    int i = static_cast<int>(std::find(columns.begin(), columns.end(), start) - columns.begin());
    // A hidden column has no cells to look at.
    if (i > last) return false;

    const bool caseInsensitive = options.contains(FindOption::CaseInsensitive);
    const bool allColumns = options.contains(FindOption::AllColumns);
    const bool displayText = options.contains(FindOption::MatchDisplayText);
    const bool backward = direction == FindDirection::Up;

    TDBGridEhSortSearch* companion = grid.Extensions().SortSearch();
    std::unique_ptr<TEscapeWatchEh> escape;
    if (options.contains(FindOption::StopOnEscape))
        escape = std::make_unique<TEscapeWatchEh>(companion ? companion->IsWatchedInput
                                                            : TEscapeWatchEh::InputFilter());
    TDBGridEhSortSearch::SearchScope searching(companion);

    ControlsDisabled suspended(*ds);
    grid.SaveViewPosition();

    // The end is reached when a step to another record finds none; the record set's own
    // end-of-data flags may still tell of an earlier move, so they are not asked.
    bool pastEnd = false;
    // With AllColumns, a step moves one column and crosses to the next or previous record only
    // when it wraps past the last or first column. Without it, the search stays in the start
    // column and each step moves one record.
    const auto step = [&] {
        if (allColumns) {
            if (!backward) {
                if (++i <= last) return;
                i = 0;
            } else {
                if (--i >= 0) return;
                i = last;
            }
        }
        if (ds->moveBy(backward ? -1 : 1) == 0) pastEnd = true;
    };

    // All checks the start column of the first record itself. Up and Down take one step first, so
    // the cell the search starts from is not looked at.
    if (direction == FindDirection::All) {
        ds->first();
        pastEnd = ds->isEmpty();
    } else {
        if (ds->isEmpty())
            pastEnd = true;
        else
            step();
    }

    bool found = false;
    while (!pastEnd) {
        TDBGridColumnEh* column = columns[static_cast<std::size_t>(i)];
        std::string cell;
        if (displayText) {
            cell = column->CellDisplayText();
        } else if (TField* f = column->ResolveField()) {
            cell = f->asString();
        }
        if (CellTextMatches(cell, text, matching, caseInsensitive)) {
            grid.SetCol(i);
            found = true;
            break;
        }
        // Escape is tested only after a cell fails to match, so at least one cell is always
        // compared.
        if (escape && escape->EscapePending()) break;
        step();
    }
    if (!found) grid.RestoreViewPosition();
    return found;
}
