#pragma once
// "&Copiar", Ctrl+C and Ctrl+Insert: the grid's selection on the clipboard in five formats at
// once (plain text, Unicode text, "Csv", "Rich Text Format", "VCLDBIF"), each from its writer.
#include <exception>
#include <functional>

class TDBGridEh;
class TClipboardEh;
class TMemoryStreamEh;

// Hands the stream's bytes, exactly, to the open clipboard under a format number.
void PutStreamOnClipboard(TClipboardEh& clipboard, unsigned format, const TMemoryStreamEh& stream);

// Places the five formats in order. Fails with "Cannot open clipboard" when the clipboard
// cannot be opened; formats placed before a later failure stay on the clipboard.
void CopyGridToClipboard(TDBGridEh& grid, bool allSelected);
void CopyGridToClipboard(TDBGridEh& grid, bool allSelected, TClipboardEh& clipboard);

// The menu command: `activeGrid` is the window's focused control when it is a grid, else null.
// Ends silently unless the grid's record set is open and the grid allows copying. Returns
// whether it copied.
bool CopySelectionCommand(TDBGridEh* activeGrid);

// Routes the grid's copy keys (Ctrl+C, Ctrl+Insert, when geaCopyEh is allowed) to the copy. A key
// arrives inside a window event, which an exception must not cross: a failed copy goes to
// `showError` (the window's general error display). The grid's other edit actions (paste, cut,
// delete) have no handler in this program.
void InstallGridCopyKeys(TDBGridEh& grid, std::function<void(const std::exception&)> showError);
