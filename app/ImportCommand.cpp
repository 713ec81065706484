#include "ImportCommand.h"

#include "AppMessages.h"
#include "CommandRecordSets.h"
#include "TSQLConnection.h"
#include "Windows1252.h"
#include "platform/FolderFiles.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <iterator>

namespace {

constexpr int longestCode = 15;

// Digits grouped by thousands with ".", as Spanish readers write counts.
QString grouped(int n) {
    QString digits = QString::number(n);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char('.'));
    return digits;
}

// The first codes Firebird gives when it refuses a row for what the row holds.
constexpr int dataRefusals[] = {
    335544665, // violation of PRIMARY or UNIQUE KEY constraint
    335544349, // attempt to store duplicate value in a unique index
    335544466, // violation of FOREIGN KEY constraint
    335544558, // operation violates CHECK constraint
    335544347, // validation error for column (a NOT NULL column left null)
    335544517, // an exception a trigger raised to refuse the row
};

} // namespace

QString ImportCommand::withClosingSeparator(const QString& folder) {
    if (folder.isEmpty() || folder.endsWith(QDir::separator())) return folder;
    return folder + QDir::separator();
}

QString ImportCommand::stemOf(const QString& fileName) {
    const qsizetype dot = fileName.indexOf(QLatin1Char('.'));
    return dot < 0 ? fileName : fileName.left(dot);
}

QString ImportCommand::extensionOf(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : fileName.mid(dot);
}

QString ImportCommand::progressText(int done, int total) {
    return AppMessages::scanningFolder + QLatin1Char(' ') + grouped(done) + QStringLiteral(" de ") +
           grouped(total);
}

bool ImportCommand::refusesForData(int databaseErrorCode) {
    return std::find(std::begin(dataRefusals), std::end(dataRefusals), databaseErrorCode) !=
           std::end(dataRefusals);
}

std::vector<FolderFiles::Entry> ImportCommand::listFiles(const QString& folder,
                                                         const QString& type) {
    // Only the exact extension counts (case included); a name ending in a bare dot, which this
    // file system allows, is not of an empty type.
    if (type.isEmpty()) return {};
    return FolderFiles::list(folder, QLatin1Char('.') + type);
}

std::optional<ImportCommand::FileOutcome> ImportCommand::importFile(const QString& folder,
                                                                    const FolderFiles::Entry& file,
                                                                    CommandRecordSets& sets) {
    const QString stem = stemOf(file.name);
    if (stem.size() > longestCode) return std::nullopt;
    const std::string code = Windows1252::fromQString(stem);
    if (Windows1252::toQString(code) != stem)
        return std::nullopt; // a name outside the code page cannot be any article's code

    const FolderFiles::Look look = FolderFiles::examine(folder, file);
    if (look.kind == FolderFiles::Kind::Directory) return std::nullopt;
    if (look.kind == FolderFiles::Kind::NotRegular || look.kind == FolderFiles::Kind::Gone)
        return FileOutcome{Kind::Skipped, code, file.name, Windows1252::fromQString(look.reason)};

    TClientDataSet& articulo = sets.CArticulo;
    articulo.close();
    articulo.fetchParams();
    articulo.Params.paramByName("COD").setAsString(code);
    articulo.open();
    std::optional<FileOutcome> outcome;
    if (!articulo.isEmpty()) {
        TClientDataSet& fotos = sets.CNotadoc;
        fotos.close();
        fotos.fetchParams();
        fotos.Params.paramByName("COD").setAsString(code);
        fotos.open();
        FolderFiles::Contents contents = FolderFiles::read(folder, file);
        if (!contents.read) {
            articulo.close();
            return FileOutcome{Kind::Skipped, code, file.name,
                               Windows1252::fromQString(contents.reason)};
        }
        fotos.insert();
        fotos.fieldByName("ARTI_COD").setAsString(code);
        fotos.fieldByName("FTAR_ITEM").setAsInteger(1);
        fotos.fieldByName("FTAR_IMAGEN").setValue(TValue(TBlob{std::move(contents.bytes)}));
        fotos.post();
        sets.PNotadoc.LastErrors.clear();
        const bool stored = fotos.applyUpdates(0) == 0;
        outcome = FileOutcome{Kind::Stored, code, file.name, {}};
        if (!stored) {
            const TErrorPacket& errors = sets.PNotadoc.LastErrors;
            const bool forData = !errors.empty() && refusesForData(errors.front().errorCode);
            outcome->kind = forData ? Kind::Refused : Kind::Failed;
            if (!errors.empty()) outcome->reason = errors.front().message;
        }
    }
    articulo.close();
    return outcome;
}

void ImportCommand::Result::count(const FileOutcome& file) {
    switch (file.kind) {
    case Kind::Stored:
        ++stored;
        break;
    case Kind::Refused:
        ++refused;
        break;
    case Kind::Failed:
        ++failed;
        break;
    case Kind::Skipped:
        ++skipped;
        break;
    }
}

ImportCommand::Result ImportCommand::run(const QString& folder, const QString& type,
                                         CommandRecordSets& sets, const Progress& progress,
                                         const Outcome& outcome, const StopRequested& stop) {
    Result result;
    TClientDataSet& found = sets.CEncontrados;
    if (!found.active()) found.createDataSet();
    found.emptyDataSet();

    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return result;
    result.folderExists = true;

    const std::vector<FolderFiles::Entry> files = listFiles(folder, type);
    const int total = static_cast<int>(files.size());
    result.filesListed = total;
    // The lookups of all files read in one read-only transaction, which costs no page write;
    // each picture row is still written and committed in a transaction of its own.
    const TSQLConnection::SharedReads reads(sets.connection());
    for (int i = 0; i < total; ++i) {
        if (stop && stop()) {
            result.stopped = true;
            return result;
        }
        if (progress) progress(i + 1, total);
        const std::optional<FileOutcome> file =
            importFile(folder, files[static_cast<std::size_t>(i)], sets);
        result.filesDone = i + 1;
        if (!file) continue;
        result.count(*file);
        if (file->kind != Kind::Skipped) {
            found.insert();
            found.fieldByName("NUMERO").setAsString(file->code);
            found.fieldByName("ENCONTRADO").setAsString(file->stored() ? "S" : "N");
            found.post();
        }
        if (outcome) outcome(*file);
    }
    if (progress) progress(total, total);
    return result;
}
