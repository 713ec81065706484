#pragma once
// The stored pages of a page store as a PDF document: one PDF page per stored page, the size of
// the store's sheet, text kept as text (searchable and copyable) in embedded fonts. The file is
// written beside the target and replaces it only when complete.
#include <QString>

class TPrinterPreview;

// Fails with EPrintError ("Cannot create file ..." or the unfinished-write message) and leaves
// any previous file untouched.
void WritePagesToPdf(const TPrinterPreview& store, const QString& fileName);
