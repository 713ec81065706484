#include "ImportCommand.h"

#include "AppMessages.h"
#include "CommandRecordSets.h"
#include "platform/Cp1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace {

constexpr int longestCode = 15;

// Digits grouped by thousands with ".", as Spanish readers write counts.
QString grouped(int n) {
    QString digits = QString::number(n);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char('.'));
    return digits;
}

std::string readWholeFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            Cp1252::fromQString(QStringLiteral("Cannot open file \"%1\". %2")
                                    .arg(QDir::toNativeSeparators(path), file.errorString())));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw std::runtime_error(
            Cp1252::fromQString(QStringLiteral("Cannot read file \"%1\". %2")
                                    .arg(QDir::toNativeSeparators(path), file.errorString())));
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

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

ImportCommand::Result ImportCommand::run(const QString& folder, const QString& type,
                                         CommandRecordSets& sets, const Progress& progress,
                                         const Outcome& outcome) {
    Result result;
    TClientDataSet& found = sets.CEncontrados;
    if (!found.active()) found.createDataSet();
    found.emptyDataSet();

    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return result;
    result.folderExists = true;

    // The listing matches the pattern without regard to case, as the file system of the suite
    // does; the exact comparison of the extension below decides.
    const QDir dir(folder, QStringLiteral("*.") + type, QDir::Unsorted,
                   QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    QFileInfoList files;
    // Without a type nothing is of that type; a name ending in a bare dot, which this file
    // system allows, is no exception.
    if (!type.isEmpty())
        for (const QFileInfo& entry : dir.entryInfoList())
            if (!entry.isDir()) files << entry;

    const QString wantedExtension = QLatin1Char('.') + type;
    const int total = static_cast<int>(files.size());
    result.filesListed = total;
    for (int i = 0; i < total; ++i) {
        if (progress) progress(i + 1, total);
        const QString name = files[i].fileName();
        const QString stem = stemOf(name);
        if (extensionOf(name) != wantedExtension || stem.size() > longestCode) continue;
        const std::string code = Cp1252::fromQString(stem);
        if (Cp1252::toQString(code) != stem)
            continue; // a name outside the code page cannot be any article's code

        TClientDataSet& articulo = sets.CArticulo;
        articulo.close();
        articulo.fetchParams();
        articulo.Params.paramByName("COD").setAsString(code);
        articulo.open();
        if (!articulo.isEmpty()) {
            TClientDataSet& fotos = sets.CNotadoc;
            fotos.close();
            fotos.fetchParams();
            fotos.Params.paramByName("COD").setAsString(code);
            fotos.open();
            fotos.insert();
            fotos.fieldByName("ARTI_COD").setAsString(code);
            fotos.fieldByName("FTAR_ITEM").setAsInteger(1);
            fotos.fieldByName("FTAR_IMAGEN")
                .setValue(TValue(TBlob{readWholeFile(files[i].filePath())}));
            fotos.post();
            sets.PNotadoc.LastErrors.clear();
            const bool stored = fotos.applyUpdates(0) == 0;
            (stored ? result.stored : result.refused)++;

            found.insert();
            found.fieldByName("NUMERO").setAsString(code);
            found.fieldByName("ENCONTRADO").setAsString(stored ? "S" : "N");
            found.post();
            if (outcome) {
                const TErrorPacket& errors = sets.PNotadoc.LastErrors;
                outcome({code, name, stored,
                         stored || errors.empty() ? std::string() : errors.front().message});
            }
        }
        articulo.close();
    }
    if (progress) progress(total, total);
    return result;
}
