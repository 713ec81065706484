#include "ImportCommand.h"

#include "AppMessages.h"
#include "Tflumaroc.h"
#include "Windows1252.h"
#include "platform/MessageBoxes.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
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
            Windows1252::fromQString(QStringLiteral("Cannot open file \"%1\". %2")
                                         .arg(QDir::toNativeSeparators(path), file.errorString())));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw std::runtime_error(
            Windows1252::fromQString(QStringLiteral("Cannot read file \"%1\". %2")
                                         .arg(QDir::toNativeSeparators(path), file.errorString())));
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

} // namespace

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

void ImportCommand::run() {
    Tflumaroc& w = window_;
    filesListed = 0;
    w.showStatus(AppMessages::scanningFolder);

    TClientDataSet& found = w.CEncontrados;
    if (!found.active()) found.createDataSet();
    found.emptyDataSet();

    // The folder gets its closing separator in the field itself. An empty field names no
    // folder at all (the bare separator would be the root of the disk).
    QString folder = w.Dir->text();
    if (!folder.isEmpty() && !folder.endsWith(QDir::separator())) {
        folder += QDir::separator();
        w.Dir->setText(folder);
    }
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        MessageBoxes::error(AppMessages::folderMissing + QStringLiteral("\r\r") + folder);
        return;
    }

    // The listing matches the pattern without regard to case, as the file system of the suite
    // does; the exact comparison of the extension below decides.
    const QString type = w.LDoc->currentText();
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
    filesListed = total;
    QElapsedTimer sincePaint;
    sincePaint.start();
    for (int i = 0; i < total; ++i) {
        // The count is painted now and then without letting any other input in.
        if (i == 0 || sincePaint.elapsed() >= 100) {
            w.Panel5->setText(progressText(i + 1, total));
            w.Panel5->repaint();
            sincePaint.restart();
        }
        const QString name = files[i].fileName();
        const QString stem = stemOf(name);
        if (extensionOf(name) != wantedExtension || stem.size() > longestCode) continue;
        const std::string code = Windows1252::fromQString(stem);
        if (Windows1252::toQString(code) != stem)
            continue; // a name outside the code page cannot be any article's code

        TClientDataSet& articulo = w.CArticulo;
        articulo.close();
        articulo.fetchParams();
        articulo.Params.paramByName("COD").setAsString(code);
        articulo.open();
        if (!articulo.isEmpty()) {
            TClientDataSet& fotos = w.CNotadoc;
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
            w.PNotadoc.LastErrors.clear();
            const int refused = fotos.applyUpdates(0);

            found.insert();
            found.fieldByName("NUMERO").setAsString(code);
            found.fieldByName("ENCONTRADO").setAsString(refused == 0 ? "S" : "N");
            found.post();
            if (onMatched)
                onMatched(code, name, refused == 0,
                          refused == 0 || w.PNotadoc.LastErrors.empty()
                              ? std::string()
                              : w.PNotadoc.LastErrors.front().message);
        }
        articulo.close();
    }
    w.Panel5->setText(progressText(total, total));
    w.GrEncontrados->show();
    w.hideStatus();
    w.repaint();
}
