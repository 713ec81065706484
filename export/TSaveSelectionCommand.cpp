/*
 * Maps the dialog's 1-based file type to an extension and a writer class, fixes the file name by
 * the extension rule and hands both to WriteGridToFile. Execute runs the caller's dialog first,
 * while SaveGridToFile takes the name and type directly. The FilterIndexFor functions turn a
 * format or a file name into a type for batch use.
 */
#include "TSaveSelectionCommand.h"

#include "TDBGridEhExportAsCSV.h"
#include "TDBGridEhExportAsHTML.h"
#include "TDBGridEhExportAsRTF.h"
#include "TDBGridEhExportAsText.h"
#include "TDBGridEhExportAsXLS.h"

#include <QFileInfo>

namespace {
struct FileType {
    const char* extension;
    TDBGridEhExportClass writer;
};

const FileType& fileType(int filterIndex) {
    // The order matches the dialog's Filter entries, so index 1 is txt and 5 is xls. Callers check
    // validIndex first, because an index outside 1..5 would read past the table.
    static const FileType types[] = {
        {"txt", ExportClassOf<TDBGridEhExportAsText>()},
        {"csv", ExportClassOf<TDBGridEhExportAsCSV>()},
        {"htm", ExportClassOf<TDBGridEhExportAsHTML>()},
        {"rtf", ExportClassOf<TDBGridEhExportAsRTF>()},
        {"xls", ExportClassOf<TDBGridEhExportAsXLS>()},
    };
    return types[filterIndex - 1];
}

bool validIndex(int filterIndex) {
    return filterIndex >= 1 && filterIndex <= TSaveSelectionCommand::FileTypeCount;
}

// Upper-cases only the letters a to z, as the extension test has always done.
QString asciiUpper(const QString& s) {
    QString out = s;
    for (QChar& c : out)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 32);
    return out;
}
} // namespace

QString TSaveSelectionCommand::Extension(int filterIndex) {
    return validIndex(filterIndex) ? QString::fromLatin1(fileType(filterIndex).extension)
                                   : QString();
}

TDBGridEhExportClass TSaveSelectionCommand::WriterClass(int filterIndex) {
    return validIndex(filterIndex) ? fileType(filterIndex).writer : nullptr;
}

QString TSaveSelectionCommand::ApplyExtensionRule(const QString& fileName, int filterIndex) {
    const QString extension = Extension(filterIndex);
    if (extension.isEmpty()) return fileName;
    // Only the last three characters count: 'datos.XLS' stays as it is, 'datos' becomes
    // 'datos.xls', and 'informe.html' with htm becomes 'informe.html.htm'.
    if (asciiUpper(fileName.right(3)) == asciiUpper(extension)) return fileName;
    return fileName + QLatin1Char('.') + extension;
}

int TSaveSelectionCommand::FilterIndexForFormat(const QString& format) {
    const QString wanted = format.toLower();
    for (int i = 1; i <= FileTypeCount; ++i)
        if (wanted == Extension(i)) return i;
    return 0;
}

int TSaveSelectionCommand::FilterIndexForFileName(const QString& fileName) {
    return FilterIndexForFormat(QFileInfo(fileName).suffix());
}

QString TSaveSelectionCommand::SaveGridToFile(TDBGridEh& grid, const QString& fileName,
                                              int filterIndex, bool allSelected) {
    const TDBGridEhExportClass writer = WriterClass(filterIndex);
    if (!writer) return {};
    const QString name = ApplyExtensionRule(fileName, filterIndex);
    WriteGridToFile(writer, grid, name, allSelected);
    return name;
}

QString TSaveSelectionCommand::Execute(TDBGridEh* activeGrid, const TRunSaveDialog& runDialog) {
    // The name is reset on every call, before any check, so each dialog opens on the default name
    // rather than on the last one written.
    SaveDialog1.FileName = DefaultFileName;
    if (!activeGrid) return {};
    if (!runDialog || !runDialog(SaveDialog1)) return {};
    const int index = SaveDialog1.FilterIndex;
    if (!validIndex(index)) return {};
    const QString name = ApplyExtensionRule(SaveDialog1.FileName, index);
    // The dialog state is left holding the name actually written.
    if (name != SaveDialog1.FileName) SaveDialog1.FileName = name;
    // The interactive save always passes false for allSelected.
    WriteGridToFile(WriterClass(index), *activeGrid, name, false);
    return name;
}
