#pragma once
// The preview's printer: the sheet metrics a job records against, the installed printers, the
// printer the platform dialogs act on, and the replay of stored pages onto paper.
#include "TPrinterPreview.h"

#include <QStringList>
#include <functional>

class QPrinter;

// The installed printers; empty when there is none (then "Impresión" stays disabled).
QStringList InstalledPrinterNames();

// The sheet of a printer at its own resolution: printable area, physical offsets, millimetres.
TSheetMetrics SheetOfPrinter(QPrinter& printer);

// Pages from..to (1-based, inclusive) of the store, one sheet each, as one document named
// after the job. Each page is drawn with the store's sheet mapped onto the whole paper.
void PrintStoredPages(const TPrinterPreview& store, QPrinter& printer, int from, int to);

// The printer the platform's setup dialogs act on. While a TCurrentPrinterSwitch lives, it is
// the preview's own printer; otherwise a printer for the system's default.
QPrinter& CurrentPrinter();

class TCurrentPrinterSwitch {
  public:
    explicit TCurrentPrinterSwitch(QPrinter* printer);
    ~TCurrentPrinterSwitch();
    TCurrentPrinterSwitch(const TCurrentPrinterSwitch&) = delete;
    TCurrentPrinterSwitch& operator=(const TCurrentPrinterSwitch&) = delete;

  private:
    QPrinter* previous_;
};

// Called after a platform setup dialog changed the current printer's settings, so that the
// next job records against the new sheet.
void CurrentPrinterChanged();
void SetCurrentPrinterChangedHandler(std::function<void(QPrinter&)> handler);
