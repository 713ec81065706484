#pragma once
// The print settings dialog: margins, fitting, optimal widths, row stretching, colours and the
// print font of a print component. It is filled from the component every time it is shown and
// writes back only when confirmed with "&Vale".
#include <QDialog>
#include <stdexcept>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TPrintDBGridEh;

// A text that is not a decimal number in the system's format.
class EConvertError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class TfPrnDBGridEhSetupDialog : public QDialog {
    Q_OBJECT
  public:
    explicit TfPrnDBGridEhSetupDialog(QWidget* parent = nullptr);

    // Fills the dialog, shows it modally and writes the values back on "&Vale". A margin that
    // is not a number stops the writing back at that field with EConvertError.
    bool Execute(TPrintDBGridEh& component);
    void Fill(const TPrintDBGridEh& component);
    void WriteBack(TPrintDBGridEh& component) const;

    // A margin's text as a number in the system's format; EConvertError when it is none.
    static double MarginValue(const QString& text);
    static QString MarginText(double value);

    QGroupBox* gbPrintFields = nullptr;
    QLineEdit* seUpMargin = nullptr;
    QLineEdit* seLowMargin = nullptr;
    QLineEdit* seLeftMargin = nullptr;
    QLineEdit* seRightMargin = nullptr;
    QCheckBox* cbFitWidthToPage = nullptr;
    QGroupBox* rgFitingType = nullptr;
    QRadioButton* rbScaleAll = nullptr;     // item 0
    QRadioButton* rbColumnWidths = nullptr; // item 1
    QCheckBox* cbOptimalColWidths = nullptr;
    QCheckBox* cbAutoStretch = nullptr;
    QCheckBox* cbColored = nullptr;
    QLineEdit* ePrintFont = nullptr;
    QPushButton* bPrintFont = nullptr;
    QPushButton* bPrinterSetupDialog = nullptr;
    QPushButton* bOk = nullptr;
    QPushButton* bCancel = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void FitToCaptions();
    void fPrnDBGridEHSetupDialogShow();
    void cbFitWidthToPageClick();
    void seMarginExit(QLineEdit* field);
    void bPrintFontClick();
    void bPrinterSetupDialogClick();
    bool checkingMargin_ = false;
};
