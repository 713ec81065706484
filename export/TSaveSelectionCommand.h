#pragma once
// "&Guardar selección": writes what is selected in the focused grid to a file of one of five
// types. No dialog here: the window (or the batch mode) hands in a function that runs its save
// dialog over the dialog's state, and the command does the rest.
#include "TDBGridEhExport.h"

#include <QString>
#include <functional>

class TDBGridEh;

// The save dialog `SaveDialog1` as the window declares it; kept between uses.
struct TSaveDialogState {
    QString Filter = QStringLiteral(
        "Archivo texto (*.txt)|*.TXT|Valores separados por comas (*.csv)|*.CSV|Archivo HTML "
        "(*.htm)|*.HTM|Texto con formato (*.rtf)|*.RTF|Libro de Microsoft Excel (*.xls)|*.XLS");
    int FilterIndex = 1; // 1-based; the dialog stores the user's choice here
    QString FileName = QStringLiteral("Apli_Clie.");
    QString DefaultExt;
    QString InitialDir;
};

// Runs the dialog; true when the user confirmed a name (FilterIndex and FileName then hold the
// choice).
using TRunSaveDialog = std::function<bool(TSaveDialogState&)>;

class TSaveSelectionCommand {
  public:
    static constexpr int FileTypeCount = 5;
    static inline const QString DefaultFileName = QStringLiteral("Articulossinfoto");

    TSaveDialogState SaveDialog1;

    // `activeGrid` is the window's focused control when it is a grid, else null. Returns the
    // name written, or an empty string when the command ended without writing.
    QString Execute(TDBGridEh* activeGrid, const TRunSaveDialog& runDialog);

    // The name the file gets for a chosen name and file type: the type's extension is added
    // unless the name's last three characters already are it (letters compared without case).
    static QString ApplyExtensionRule(const QString& fileName, int filterIndex);
    // "txt", "csv", "htm", "rtf", "xls" for 1..5, empty otherwise.
    static QString Extension(int filterIndex);
    static TDBGridEhExportClass WriterClass(int filterIndex); // null outside 1..5
    // For the batch mode: the type by its name ("txt", "CSV"...) or, failing that, by the file
    // name's extension (any case); 0 when neither names a type.
    static int FilterIndexForFormat(const QString& format);
    static int FilterIndexForFileName(const QString& fileName);
    // The save without a dialog: extension rule, then the writer of the type. Returns the name
    // written.
    static QString SaveGridToFile(TDBGridEh& grid, const QString& fileName, int filterIndex,
                                  bool allSelected);
};
