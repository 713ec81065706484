#pragma once
// "F2: Asignar": lists a folder for image files of one type and stores each file whose name
// (up to its first dot) is an article code as a picture row of that article. The matched codes
// fill the found-documents list, each marked "S" when its picture row was stored and "N" when
// the database refused it.
#include <QString>
#include <functional>
#include <string>

class Tflumaroc;

class ImportCommand {
  public:
    explicit ImportCommand(Tflumaroc& window) : window_(window) {}
    virtual ~ImportCommand() = default;
    ImportCommand(const ImportCommand&) = delete;
    ImportCommand& operator=(const ImportCommand&) = delete;

    virtual void run();

    // Told about every file that matched an article, after its picture row was applied:
    // the code, the file's name, whether the row was stored and, if not, the database's reason
    // (Windows-1252). The window leaves it empty; the batch mode reports through it.
    std::function<void(const std::string& code, const QString& fileName, bool stored,
                       const std::string& reason)>
        onMatched;
    // Files of the listing looked at by the last run.
    int filesListed = 0;

    // Stem: the name up to its first dot (all of it without dot). Extension: from the last dot,
    // dot included (empty without dot).
    static QString stemOf(const QString& fileName);
    static QString extensionOf(const QString& fileName);
    // The status text while scanning: "Recorriendo carpeta. Espere un momento... 12 de 4.567".
    static QString progressText(int done, int total);

  protected:
    Tflumaroc& window_;
};
