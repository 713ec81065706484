#pragma once
// The find dialog of the grids: searches one column or all of them, up, down or from the top,
// for a text anywhere in a cell, as the whole cell or at its start. One dialog serves the whole
// program run, so its history and choices stay as the user left them.
#include <QDialog>
#include <Qt>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class TDBGridEh;

class TDBGridEhFindDlg : public QDialog {
    Q_OBJECT
  public:
    // The program's dialog, created on first use.
    static TDBGridEhFindDlg& Instance();
    static bool Exists();
    // Prepares the dialog for grid with the initial text and shows it modally.
    static void ExecuteFor(TDBGridEh& grid, const std::string& initialText);

    // Fills the dialog for a grid without showing it (what ExecuteFor does before showing).
    void Prepare(TDBGridEh& grid, const std::string& initialText);
    // "Find next", with the keyboard state of the moment it acts (Ctrl reverses the direction).
    // Returns what the search returned (false also when it did not run).
    bool FindNext(Qt::KeyboardModifiers modifiers);

    bool FirstSearch = true;
    TDBGridEh* Grid() const { return grid_; }

    QComboBox* cbText;
    QComboBox* cbFindIn;
    QComboBox* cbMatchinType;
    QComboBox* cbFindDirection;
    QCheckBox* cbCharCase;
    QCheckBox* cbUseFormat;
    QLabel* lTreeFindRange;
    QComboBox* dbcTreeFindRange;
    QPushButton* bFind;
    QPushButton* bCancel;

    static constexpr int kClientWidth = 505;

  private:
    explicit TDBGridEhFindDlg(QWidget* parent = nullptr);
    void SearchSettingsChanged();

    TDBGridEh* grid_ = nullptr;
    bool filling_ = false;
    int treeRowTop_ = 0;
};
