/*
 * Runs a grid's incremental quick search and routes the search keys; sort-order work is handed to
 * TDBGridEhSorting. The search text lives on the grid (QuickSearch, QuickSearchText); this object
 * owns the expiry timer. Each search runs inside a SearchScope, so the grid moves it causes do not
 * end quick search through GridMoved.
 */
#include "TDBGridEhSortSearch.h"

#include "GridErrors.h"
#include "TClientDataSet.h"
#include "TDBGridEh.h"
#include "TDBGridEhSorting.h"
#include "Windows1252.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {
// True when no modifier is held apart from the keypad flag, so keypad Enter counts as plain Enter.
bool Plain(Qt::KeyboardModifiers mods) {
    return (mods & ~Qt::KeypadModifier) == Qt::NoModifier;
}
} // namespace

TDBGridEhSortSearch::TDBGridEhSortSearch(TDBGridEh& grid) : grid_(grid) {
    // The timer is repeating, but StartQuickSearch and Backspace restart it, and EndQuickSearch
    // stops it on the first timeout.
    timer_.setSingleShot(false);
    QObject::connect(&timer_, &QTimer::timeout,
                     [this] { griderrors::Guarded([this] { QuickSearchTimedOut(); }); });
    // The default reader converts to Windows-1252 to match QuickSearchText, and yields an empty
    // text when there is no clipboard.
    ClipboardText = [] {
        const QClipboard* cb = QGuiApplication::clipboard();
        return cb ? Windows1252::fromQString(cb->text()) : std::string();
    };
    // The starting value lets LayoutChanged notice when multi-sort marking is switched off later.
    multiSortMarking_ = grid_.OptionsEh().contains(dghMultiSortMarking);
    TDBGridEhSorting::RebuildSortOrderColumns(grid_);
}

TDBGridEhSortSearch::~TDBGridEhSortSearch() = default;

void TDBGridEhSortSearch::GridMoved() {
    if (!Searching()) EndQuickSearch();
}

void TDBGridEhSortSearch::LayoutChanged() {
    // Columns added, removed, moved or changed in bulk, or options changed: the sort order is
    // read again from the columns' positions, and the end of multi-column marking leaves only
    // the first marker.
    const bool multi = grid_.OptionsEh().contains(dghMultiSortMarking);
    // Returns early because MultiSortMarkingSwitchedOff already rebuilds the order list.
    if (multiSortMarking_ && !multi) {
        multiSortMarking_ = multi;
        TDBGridEhSorting::MultiSortMarkingSwitchedOff(grid_);
        return;
    }
    multiSortMarking_ = multi;
    // During a bulk column update no rebuild happens; EnsureSortOrderColumns catches up at the
    // next marker change, title click or sort.
    if (!grid_.Columns().Updating()) TDBGridEhSorting::RebuildSortOrderColumns(grid_);
}

// ---------------------------------------------------------------- quick search

TDBGridEhSortSearch::SearchScope::SearchScope(TDBGridEhSortSearch* owner) : owner_(owner) {
    // A counter rather than a flag, so with nested scopes Searching stays true until the outermost
    // one ends.
    if (owner_) ++owner_->searching_;
}

TDBGridEhSortSearch::SearchScope::~SearchScope() {
    if (owner_) --owner_->searching_;
}

void TDBGridEhSortSearch::StartQuickSearch(const std::string& extra, int timeout,
                                           FindDirection direction) {
    if (!grid_.DataLinkActive()) return;
    SearchScope searching(this);
    std::string candidate = grid_.QuickSearchText + extra;
    const std::string previous = grid_.QuickSearchText;
    bool found = false;
    if (!candidate.empty()) {
        // Matches from the start of the displayed text, ignores case, and can be stopped with Esc.
        found = FindCellText(
            grid_, {}, candidate,
            {FindOption::CaseInsensitive, FindOption::MatchDisplayText, FindOption::StopOnEscape},
            direction, FindMatch::FromStart);
        // On a hit the text takes the cell's own characters. For example, typed "ab" over a cell
        // "ABC" becomes "AB", so the highlight shows the cell's case.
        if (found)
            if (TDBGridColumnEh* c = grid_.CurrentColumn())
                candidate = c->CellDisplayText().substr(0, candidate.size());
    }
    grid_.HideEditor();
    grid_.QuickSearch = true;
    // A failed search keeps the previous text, which drops the key: "ab" plus "x" with no match
    // stays "ab".
    grid_.QuickSearchText = found ? candidate : previous;
    grid_.Invalidate();
    QuickSearchTimeout = timeout;
    // A negative timeout stops the timer, so quick search lasts until a key or a move ends it.
    if (timeout >= 0)
        timer_.start(timeout);
    else
        timer_.stop();
}

void TDBGridEhSortSearch::EndQuickSearch() {
    if (!grid_.QuickSearch) return;
    timer_.stop();
    grid_.QuickSearch = false;
    grid_.QuickSearchText.clear();
    grid_.Invalidate();
    if (grid_.Options().contains(dgAlwaysShowEditor)) grid_.ShowEditor();
}

void TDBGridEhSortSearch::QuickSearchTimedOut() {
    // A scan that looks at the input for Esc lets no timer run; should one get through
    // anyway, the search it would end is still running.
    if (Searching()) return;
    EndQuickSearch();
}

bool TDBGridEhSortSearch::SearchKeyDown(int key, Qt::KeyboardModifiers mods) {
    const bool ctrl = mods & Qt::ControlModifier;
    const bool shift = mods & Qt::ShiftModifier;
    const bool alt = mods & Qt::AltModifier;
    const TDBGridEhOptions opts = grid_.OptionsEh();

    // With dghIncSearch, Ctrl+F toggles quick search, and the closing Ctrl+F opens the find dialog
    // when dghDialogFind is set as well.
    if (key == Qt::Key_F && ctrl && !shift && !alt) {
        if (opts.contains(dghIncSearch)) {
            if (!grid_.QuickSearch) {
                StartQuickSearch({}, -1, FindDirection::All);
            } else {
                EndQuickSearch();
                if (opts.contains(dghDialogFind)) OpenFindDialog({});
            }
            return true;
        }
        if (opts.contains(dghDialogFind)) {
            // Opened from the editor, the dialog starts with the editor's text.
            OpenFindDialog(grid_.EditorMode() ? grid_.EditorText() : std::string());
            return true;
        }
        return false;
    }
    // The keys below act only while quick search is on.
    if (!grid_.QuickSearch) return false;

    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Ctrl+Enter searches again with the same text, downwards, or upwards with Shift.
        if (ctrl && !alt) {
            StartQuickSearch({}, QuickSearchTimeout,
                             shift ? FindDirection::Up : FindDirection::Down);
            return true;
        }
        // Plain Enter ends quick search, yet returns false so that the grid still handles the key.
        if (Plain(mods)) EndQuickSearch();
        return false; // the key goes on to do what it does in the grid
    case Qt::Key_Escape:
    case Qt::Key_F2:
        if (Plain(mods)) EndQuickSearch();
        return false;
    case Qt::Key_Backspace:
        if (!Plain(mods)) return false;
        // Windows-1252 has no double-byte characters: one byte is one character.
        if (!grid_.QuickSearchText.empty()) grid_.QuickSearchText.pop_back();
        grid_.Invalidate();
        if (QuickSearchTimeout >= 0) timer_.start(QuickSearchTimeout);
        return true;
    case Qt::Key_V:
        if (!ctrl || shift || alt) return false;
        StartQuickSearch(ClipboardText ? ClipboardText() : std::string(), QuickSearchTimeout,
                         FindDirection::All);
        return true;
    case Qt::Key_Insert:
        // Only Shift+Insert pastes here, with the keypad flag allowed.
        if ((mods & ~Qt::KeypadModifier) != Qt::ShiftModifier) return false;
        StartQuickSearch(ClipboardText ? ClipboardText() : std::string(), QuickSearchTimeout,
                         FindDirection::All);
        return true;
    default:
        return false;
    }
}

bool TDBGridEhSortSearch::SearchKeyPress(char ch) {
    // Control characters and DEL neither start nor extend a search.
    if (static_cast<unsigned char>(ch) < ' ' || ch == '\x7f') return false;
    if (grid_.QuickSearch) {
        const TClientDataSet* ds = grid_.DataSet();
        const bool editing =
            ds && (ds->state() == TDataSetState::dsEdit || ds->state() == TDataSetState::dsInsert);
        // While the record is in edit or insert state, the character is swallowed without
        // searching.
        if (!editing) StartQuickSearch(std::string(1, ch), QuickSearchTimeout, FindDirection::All);
        return true;
    }
    // With dghPreferIncSearch, typing outside the editor starts a quick search that ends by itself
    // after kPreferIncSearchTimeout milliseconds.
    if (grid_.OptionsEh().contains(dghPreferIncSearch) && !grid_.EditorMode()) {
        StartQuickSearch(std::string(1, ch), kPreferIncSearchTimeout, FindDirection::All);
        return true;
    }
    return false;
}

void TDBGridEhSortSearch::OpenFindDialog(const std::string& initialText) {
    if (OnOpenFindDialog) OnOpenFindDialog(grid_, initialText);
}

int TDBGridEhSortSearch::QuickSearchHighlightLength(const TDBGridEh& grid, int displayedCol,
                                                    int windowRow, const std::string& cellText) {
    if (!grid.QuickSearch || grid.QuickSearchText.empty()) return 0;
    // Only the current cell is highlighted, and a negative row never matches.
    if (displayedCol != grid.Col() || windowRow != grid.CurrentRow() || windowRow < 0) return 0;
    if (!grid.Focused() && !grid.Options().contains(dgAlwaysShowSelection)) return 0;
    // The length is capped at the cell text's length: a search text "abc" over a cell "ab"
    // highlights 2 characters.
    return static_cast<int>(std::min(grid.QuickSearchText.size(), cellText.size()));
}
