#pragma once
// The title-sorting and search companion of one TDBGridEh: fills the grid's hooks (title
// clicks, marker bookkeeping, the Ctrl release and the loss of focus, the quick-search keys,
// moves that end a quick search) and keeps what the grid itself does not hold: the quick-search
// timer and timeout, the OnSortMarkingChanged event and the widget whose input a search watches
// for Esc. It lives as long as the grid's hooks do.
#include "FindCellText.h"
#include "GridEhTypes.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

class QWidget;
class TDBGridEh;

class TDBGridEhSortSearch {
  public:
    // Fills the grid's hooks; a second call for the same grid returns the companion it has.
    // widget: the widget that shows the grid (its window's input is watched for Esc, and the
    // find dialog is shown over it); may be null.
    static TDBGridEhSortSearch& Install(TDBGridEh& grid, QWidget* widget = nullptr);
    static TDBGridEhSortSearch* Of(const TDBGridEh& grid);

    explicit TDBGridEhSortSearch(TDBGridEh& grid);
    ~TDBGridEhSortSearch();
    TDBGridEhSortSearch(const TDBGridEhSortSearch&) = delete;
    TDBGridEhSortSearch& operator=(const TDBGridEhSortSearch&) = delete;

    TDBGridEh& Grid() const { return grid_; }
    QWidget* Widget() const { return widget_; }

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
    // Opens the find dialog for the grid with an initial text; the default shows the one
    // TDBGridEhFindDlg of the program modally.
    std::function<void(TDBGridEh&, const std::string& initialText)> OnOpenFindDialog;
    // The clipboard's text (Windows-1252) for Ctrl+V during quick search.
    std::function<std::string()> ClipboardText;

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
    void LayoutChanged(); // the grid's columns or options changed

    TDBGridEh& grid_;
    QPointer<QWidget> widget_;
    QTimer timer_;
    int searching_ = 0;
    bool multiSortMarking_ = false;
};
