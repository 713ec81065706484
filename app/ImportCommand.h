#pragma once
// "F2: Asignar": lists a folder for image files of one type and stores each file whose name
// (up to its first dot) is an article code as a picture row of that article. The matched codes
// fill the found-documents list, each marked "S" when its picture row was stored and "N" when
// the database refused it. The command knows no window: the window, the batch mode and the
// tests hand in the folder, the type, the record sets and what to do with progress and with
// each matched file.
#include <QString>
#include <functional>
#include <string>

class CommandRecordSets;

class ImportCommand {
  public:
    // A file that matched an article, after its picture row was applied: the code, the file's
    // name, whether the row was stored and, if not, the database's reason (Windows-1252).
    struct FileOutcome {
        std::string code;
        QString fileName;
        bool stored = false;
        std::string reason;
    };
    // Called before each listed file with its number (from 1) and the count, and once more at
    // the end with both equal to the count.
    using Progress = std::function<void(int done, int total)>;
    using Outcome = std::function<void(const FileOutcome& file)>;

    struct Result {
        bool folderExists = false; // false: nothing was listed, the found list is empty
        int filesListed = 0;       // files of the listing looked at
        int stored = 0;
        int refused = 0;
    };

    ImportCommand() = default;
    virtual ~ImportCommand() = default;
    ImportCommand(const ImportCommand&) = delete;
    ImportCommand& operator=(const ImportCommand&) = delete;

    // `folder` as withClosingSeparator gives it; `type` the extension without dot ("jpg").
    // Empties CEncontrados first (creating it on the first run). Failures of the database or of
    // reading a file leave as exceptions, with the rows found so far kept.
    virtual Result run(const QString& folder, const QString& type, CommandRecordSets& sets,
                       const Progress& progress, const Outcome& outcome);

    // The folder with its closing separator; an empty text stays empty, since it names no
    // folder at all (the bare separator would be the root of the disk).
    static QString withClosingSeparator(const QString& folder);
    // Stem: the name up to its first dot (all of it without dot). Extension: from the last dot,
    // dot included (empty without dot).
    static QString stemOf(const QString& fileName);
    static QString extensionOf(const QString& fileName);
    // The status text while scanning: "Recorriendo carpeta. Espere un momento... 12 de 4.567".
    static QString progressText(int done, int total);
};
