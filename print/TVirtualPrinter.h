#pragma once
// The drawing target of a print job. The renderer only talks to this interface: it opens a job,
// draws each page on the surface it is handed, asks for the next page and closes the job. The
// preview's page store (TPrinterPreview) is the sink this program renders into; printers are
// reached from the stored pages, never by the renderer.
//
// Coordinates on a surface are device pixels of the sheet, with the origin at the top-left
// corner of the printable area.
#include <QString>
#include <QStringList>

class QPainter;
class QPaintDevice;

class TVirtualPrinter {
  public:
    virtual ~TVirtualPrinter() = default;

    virtual bool JobCancelled() const = 0;
    // The painter of the open page; changes at every StartNextPage. Null outside a job.
    virtual QPainter* DrawingSurface() = 0;
    // The device text is measured against (fonts resolve at its resolution).
    virtual QPaintDevice* DeviceHandle() = 0;
    virtual int PrintableHeight() const = 0;
    virtual int PrintableWidth() const = 0;
    virtual int CurrentPageNumber() const = 0; // 1-based while a job runs, -1 after it
    virtual bool JobRunning() const = 0;
    virtual QString JobTitle() const = 0;
    virtual int SheetWidth() const = 0; // printable width plus twice the physical offset
    virtual int SheetHeight() const = 0;
    virtual QStringList InstalledPrinters() const = 0; // empty: no printer installed
    virtual int ResolutionX() const = 0;
    virtual int ResolutionY() const = 0;
    virtual void SetJobTitle(const QString& title) = 0;
    virtual void CancelJob() = 0;
    virtual void StartJob() = 0; // page 1 is open for drawing afterwards
    virtual void FinishJob() = 0;
    virtual void StartNextPage() = 0;

  protected:
    TVirtualPrinter() = default;
    TVirtualPrinter(const TVirtualPrinter&) = delete;
    TVirtualPrinter& operator=(const TVirtualPrinter&) = delete;
};
