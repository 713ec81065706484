/*
 * Copies a grid's rows to the clipboard in several formats. Each format's writer runs into one
 * memory stream, and the stream's bytes are placed under that format's number, all within a single
 * clipboard open. While this happens the data set's controls are disabled. A guard closes the
 * clipboard and re-enables the controls, also when a writer throws. The menu command and the
 * installed key handler both copy the current selection through the same function.
 */
#include "CopyGridToClipboard.h"

#include "TClipboardEh.h"
#include "TDBGridEhExportAsCSV.h"
#include "TDBGridEhExportAsRTF.h"
#include "TDBGridEhExportAsText.h"
#include "TDBGridEhExportAsUnicodeText.h"
#include "TDBGridEhExportAsVCLDBIF.h"
#include "TMemoryStreamEh.h"

#include "TClientDataSet.h"
#include "TDBGridEh.h"

void PutStreamOnClipboard(TClipboardEh& clipboard, unsigned format, const TMemoryStreamEh& stream) {
    clipboard.SetBuffer(format, stream.bytes());
}

void CopyGridToClipboard(TDBGridEh& grid, bool allSelected) {
    CopyGridToClipboard(grid, allSelected, Clipboard());
}

void CopyGridToClipboard(TDBGridEh& grid, bool allSelected, TClipboardEh& clipboard) {
    struct Format {
        unsigned number;
        TDBGridEhExportClass writer;
        // Zero bytes written after the writer's output: one for single-byte text, two for UTF-16,
        // none for VCLDBIF.
        std::size_t terminatorZeros;
    };
    // Registering first fixes the named format numbers before the table reads them.
    ClipboardFormats::RegisterFormats();
    const Format formats[] = {
        {ClipboardFormats::CF_TEXT, ExportClassOf<TDBGridEhExportAsText>(), 1},
        {ClipboardFormats::CF_UNICODETEXT, ExportClassOf<TDBGridEhExportAsUnicodeText>(), 2},
        {ClipboardFormats::CF_CSV(), ExportClassOf<TDBGridEhExportAsCSV>(), 1},
        {ClipboardFormats::CF_RTF(), ExportClassOf<TDBGridEhExportAsRTF>(), 1},
        {ClipboardFormats::CF_VCLDBIF(), ExportClassOf<TDBGridEhExportAsVCLDBIF>(), 0},
    };

    clipboard.Open();
    TClientDataSet* ds = grid.DataSet();
    if (ds) ds->disableControls();
    // Built only after Open and disableControls succeeded, so an Open that throws leaves nothing
    // to undo, while any later throw still closes and re-enables.
    struct Release {
        TClipboardEh& clipboard;
        TClientDataSet* ds;
        ~Release() {
            clipboard.Close();
            if (ds) ds->enableControls();
        }
    } release{clipboard, ds};

    TMemoryStreamEh buffer;
    for (const Format& f : formats) {
        WriteGridToStream(f.writer, grid, buffer, allSelected);
        static const char zeros[2] = {0, 0};
        buffer.write(zeros, f.terminatorZeros);
        PutStreamOnClipboard(clipboard, f.number, buffer);
        // The buffer is reused, so each writer must start on an empty stream.
        buffer.clear();
    }
}

bool CopySelectionCommand(TDBGridEh* activeGrid) {
    if (!activeGrid) return false;
    if (!activeGrid->DataLinkActive()) return false;
    if (!activeGrid->EditActions.contains(geaCopyEh)) return false;
    CopyGridToClipboard(*activeGrid, false);
    return true;
}

void InstallGridCopyKeys(TDBGridEh& grid, std::function<void(const std::exception&)> showError) {
    grid.Extensions().SetEditActionHandler([showError](TDBGridEh& g, TGridEhEditAction action) {
        // Only copy is claimed; returning false leaves other actions to the grid.
        if (action != geaCopyEh) return false;
        try {
            CopyGridToClipboard(g, false);
        } catch (const std::exception& e) {
            if (showError) showError(e);
        }
        // The key counts as handled even when the copy failed.
        return true;
    });
}
