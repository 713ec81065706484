#pragma once
// The print command of the listing's popup menu ("&Imprimir") and the same job into a PDF file
// for batch runs. Both print with the component's settings and today's date in the rich texts.
#include <QString>

class TDBGridEh;
class TPrintDBGridEh;

// "&Imprimir": prints the focused grid into the preview store (the preview window shows it).
// Without a grid (the focus is elsewhere) nothing happens.
void PrintPreviewCommand(TPrintDBGridEh& component, TDBGridEh* activeGrid);

// Renders the grid as the print command does into a page store of its own and writes its pages
// to `fileName` (beside the target first, moved into place when complete). Returns the number
// of pages; fails with EPrintError when the file cannot be written.
int PrintGridToPdf(TPrintDBGridEh& component, TDBGridEh& grid, const QString& fileName);
