#pragma once
// "F2: Asignar": lists a folder for image files of one type and stores each file whose name
// (up to its first dot) is an article code as a picture row of that article. The matched codes
// fill the found-documents list, each marked "S" when its picture row was stored and "N" when
// the database refused it. The command knows no window: the window, the batch mode and the
// tests hand in the folder, the type, the record sets and what to do with progress and with
// each matched file.
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CommandRecordSets;

namespace FolderFiles {
struct Entry;
}

class ImportCommand {
  public:
    // What became of a listed file of the chosen type whose name can be an article code.
    enum class Kind {
        Stored,  // the picture row was stored
        Refused, // the database refused the row for its data (a key or constraint violation)
        Failed,  // the database failed otherwise (connection, disk, rights): no row stored
        Skipped, // no regular file (FIFO, socket, device), gone, or changed while read
    };
    // The code, the file's name, what became of it and, unless stored, why (Windows-1252: the
    // database's text, or the skip's reason).
    struct FileOutcome {
        Kind kind = Kind::Stored;
        std::string code;
        QString fileName;
        std::string reason;
        bool stored() const { return kind == Kind::Stored; }
    };
    // Called before each listed file with its number (from 1) and the count, and once more at
    // the end with both equal to the count (not when the run was stopped).
    using Progress = std::function<void(int done, int total)>;
    using Outcome = std::function<void(const FileOutcome& file)>;
    // Asked before each file: true ends the run there, the files before it done and reported.
    using StopRequested = std::function<bool()>;

    struct Result {
        bool folderExists = false; // false: nothing was listed, the found list is empty
        int filesListed = 0;       // names of exactly the chosen type (folders left out)
        int filesDone = 0;         // of them, looked at before the end (or the stop)
        int stored = 0;
        int refused = 0;
        int failed = 0;
        int skipped = 0;
        bool stopped = false; // the stop hook ended the run early

        // Counts one file's outcome under its kind.
        void count(const FileOutcome& file);
    };

    ImportCommand() = default;
    virtual ~ImportCommand() = default;
    ImportCommand(const ImportCommand&) = delete;
    ImportCommand& operator=(const ImportCommand&) = delete;

    // `folder` as withClosingSeparator gives it; `type` the extension without dot ("jpg").
    // Empties CEncontrados first (creating it on the first run). A folder that exists but
    // cannot be listed, failures of the database outside the picture row's own apply and a
    // file that cannot be read leave as exceptions, with the rows found so far kept.
    virtual Result run(const QString& folder, const QString& type, CommandRecordSets& sets,
                       const Progress& progress, const Outcome& outcome,
                       const StopRequested& stop = {});

    // The steps of run, for runners that spread the files over several connections.
    // The folder's files of the type (empty without a type); throws when it cannot be listed.
    static std::vector<FolderFiles::Entry> listFiles(const QString& folder, const QString& type);
    // One listed file through `sets` (whose connection is open): nothing when its stem is too
    // long or no article has it as code; otherwise what became of it. The picture row is
    // applied in its own transaction. CEncontrados is not touched.
    static std::optional<FileOutcome>
    importFile(const QString& folder, const FolderFiles::Entry& file, CommandRecordSets& sets);
    // Whether the database's error code (the first of its status) refuses a row for its data.
    static bool refusesForData(int databaseErrorCode);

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
