#pragma once
// The title-sorting and search addition of one TDBGridEh, owned by the grid's GridExtensions
// (which lists the hooks it answers: title clicks, marker bookkeeping, the Ctrl release and the
// loss of focus, the quick-search keys, moves that end a quick search). It keeps what the grid
// itself does not hold: the quick-search timer and timeout, the OnSortMarkingChanged event, and
// what only a screen supplies (the find dialog, which window's input a search watches for Esc).
#include "FindCellText.h"
#include "GridEhTypes.h"

#include <QTimer>
#include <functional>
#include <string>

class QObject;
class TDBGridEh;

class TDBGridEhSortSearch {
  public:
    // Made by GridExtensions::InstallSortSearch, after the grid's columns and options are set.
    explicit TDBGridEhSortSearch(TDBGridEh& grid);
    ~TDBGridEhSortSearch();
    TDBGridEhSortSearch(const TDBGridEhSortSearch&) = delete;
    TDBGridEhSortSearch& operator=(const TDBGridEhSortSearch&) = delete;

    TDBGridEh& Grid() const { return grid_; }

    // ---- Quick search
    static constexpr int kPreferIncSearchTimeout = 1500;
    int QuickSearchTimeout = -1; // milliseconds; negative: never ends by itself
    // Appends extra to QuickSearchText (empty: search again with the same text) and searches.
    void StartQuickSearch(const std::string& extra, int timeout, FindDirection direction);
    void EndQuickSearch();
    bool TimerActive() const { return timer_.isActive(); }
    // The timer's expiry, as the timer calls it.
    void QuickSearchTimedOut();

    // Keys while the grid has the focus, before the ordinary keys; true when taken.
    bool SearchKeyDown(int key, Qt::KeyboardModifiers mods);
    bool SearchKeyPress(char ch);

    // ---- Events with no handler in this program
    std::function<void(TDBGridEh&)> OnSortMarkingChanged; // replaces the default sorting
    // Opens the find dialog for the grid with an initial text. A grid on a screen has it filled
    // with the program's TDBGridEhFindDlg (installSortingAndSearch); unset, Ctrl+F opens nothing.
    std::function<void(TDBGridEh&, const std::string& initialText)> OnOpenFindDialog;
    // Whether an input event's receiver belongs to the window that shows the grid: only an Esc
    // there stops a scan. Unset: an Esc in any window does.
    std::function<bool(const QObject* receiver)> IsWatchedInput;
    // The clipboard's text (Windows-1252) for Ctrl+V during quick search.
    std::function<std::string()> ClipboardText;

    // ---- What the grid tells it (through GridExtensions)
    // The current record or column moved: quick search ends, unless a search made the move.
    void GridMoved();
    // The grid's columns or options changed.
    void LayoutChanged();

    // While a search moves the grid, its moves do not end quick search.
    class SearchScope {
      public:
        explicit SearchScope(TDBGridEhSortSearch* owner);
        ~SearchScope();
        SearchScope(const SearchScope&) = delete;
        SearchScope& operator=(const SearchScope&) = delete;

      private:
        TDBGridEhSortSearch* owner_;
    };
    bool Searching() const { return searching_ > 0; }

    // Which characters of a cell's text the quick-search highlight covers, from the start of
    // the text: the length of QuickSearchText when quick search is on with a text and the
    // cell is the current one of a focused grid (or one with dgAlwaysShowSelection); else 0.
    static int QuickSearchHighlightLength(const TDBGridEh& grid, int displayedCol, int windowRow,
                                          const std::string& cellText);

  private:
    void OpenFindDialog(const std::string& initialText);

    TDBGridEh& grid_;
    QTimer timer_;
    int searching_ = 0;
    bool multiSortMarking_ = false;
};
