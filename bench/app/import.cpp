// The import (F2) over a folder of picture files against a bare Firebird client loop that runs
// the same three statements per file (article select, picture select, insert of the picture in
// its own transaction), side by side, median of several rounds.
//
//   bench_import [--archivos N] [--kb K] [--rondas R] [--servidor] [--escritura-sincrona]
//
// Builds a demo company in a temporary folder (embedded; --servidor goes through FB_SERVER,
// 127.0.0.1) and N files of about K KB named after its articles. Between runs the inserted
// picture rows are deleted, so every run stores every file. --escritura-sincrona turns the
// database's forced writes on (gfix), so that every commit waits for the disk.
#include "../BenchSupport.h"
#include "CommandRecordSets.h"
#include "DemoDatabase.h"
#include "ImportCommand.h"
#include "TSQLQuery.h"
#include "Tfdm.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <firebird/Interface.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace Firebird;

namespace {

// One VARCHAR input parameter (and its null flag) in a message buffer.
void setVarchar(IMessageMetadata* meta, ThrowStatusWrapper& st, std::vector<unsigned char>& buf,
                unsigned index, const std::string& text) {
    auto* len = reinterpret_cast<unsigned short*>(&buf[meta->getOffset(&st, index)]);
    *len = static_cast<unsigned short>(text.size());
    std::memcpy(reinterpret_cast<char*>(len + 1), text.data(), text.size());
    *reinterpret_cast<short*>(&buf[meta->getNullOffset(&st, index)]) = 0;
}

// Runs a select with one code parameter and reads every row (blobs whole).
void selectAll(IAttachment* att, ITransaction* tra, ThrowStatusWrapper& st, IStatement* stmt,
               const std::string& code) {
    IMessageMetadata* in = stmt->getInputMetadata(&st);
    std::vector<unsigned char> inBuf(in->getMessageLength(&st));
    setVarchar(in, st, inBuf, 0, code);
    IMessageMetadata* out = stmt->getOutputMetadata(&st);
    std::vector<unsigned char> row(out->getMessageLength(&st));
    IResultSet* rs = stmt->openCursor(&st, tra, in, inBuf.data(), out, 0);
    std::vector<char> segment(65535);
    while (rs->fetchNext(&st, row.data()) == IStatus::RESULT_OK) {
        for (unsigned c = 0; c < out->getCount(&st); ++c) {
            if ((out->getType(&st, c) & ~1u) != 520 ||
                *reinterpret_cast<short*>(&row[out->getNullOffset(&st, c)]))
                continue;
            IBlob* blob = att->openBlob(
                &st, tra, reinterpret_cast<ISC_QUAD*>(&row[out->getOffset(&st, c)]), 0, nullptr);
            unsigned got = 0;
            while (blob->getSegment(&st, static_cast<unsigned>(segment.size()), segment.data(),
                                    &got) != IStatus::RESULT_NO_DATA) {
            }
            blob->close(&st);
        }
    }
    rs->close(&st);
    out->release();
    in->release();
}

// The reference: three statements per file on the client's OO API, nothing else.
int bareLoop(const std::string& location, const QStringList& files) {
    IMaster* master = fb_get_master_interface();
    ThrowStatusWrapper st(master->getStatus());
    IAttachment* att = attachBare(master, st, location);
    ITransaction* prep = att->startTransaction(&st, 0, nullptr);
    IStatement* article = att->prepare(&st, prep, 0, "select * from ARTICULO where ARTI_COD = ?", 3,
                                       IStatement::PREPARE_PREFETCH_METADATA);
    IStatement* pictures =
        att->prepare(&st, prep, 0, "select * from FOTOS_ARTICULO where ARTI_COD = ?", 3,
                     IStatement::PREPARE_PREFETCH_METADATA);
    IStatement* insert = att->prepare(
        &st, prep, 0,
        "insert into FOTOS_ARTICULO (ARTI_COD, FTAR_ITEM, FTAR_IMAGEN) values (?, ?, ?)", 3,
        IStatement::PREPARE_PREFETCH_METADATA);
    prep->commit(&st);
    IMessageMetadata* insMeta = insert->getInputMetadata(&st);
    std::vector<unsigned char> insBuf(insMeta->getMessageLength(&st));
    int stored = 0;
    for (const QString& path : files) {
        const std::string code = QFileInfo(path).fileName().section('.', 0, 0).toStdString();
        ITransaction* tra = att->startTransaction(&st, 0, nullptr);
        selectAll(att, tra, st, article, code);
        selectAll(att, tra, st, pictures, code);
        tra->commit(&st);
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        const QByteArray bytes = file.readAll();
        ITransaction* ins = att->startTransaction(&st, 0, nullptr);
        setVarchar(insMeta, st, insBuf, 0, code);
        *reinterpret_cast<int*>(&insBuf[insMeta->getOffset(&st, 1)]) = 1;
        *reinterpret_cast<short*>(&insBuf[insMeta->getNullOffset(&st, 1)]) = 0;
        auto* id = reinterpret_cast<ISC_QUAD*>(&insBuf[insMeta->getOffset(&st, 2)]);
        IBlob* blob = att->createBlob(&st, ins, id, 0, nullptr);
        for (qsizetype at = 0; at < bytes.size(); at += 65535)
            blob->putSegment(&st,
                             static_cast<unsigned>(std::min<qsizetype>(65535, bytes.size() - at)),
                             bytes.constData() + at);
        blob->close(&st);
        *reinterpret_cast<short*>(&insBuf[insMeta->getNullOffset(&st, 2)]) = 0;
        insert->execute(&st, ins, insMeta, insBuf.data(), nullptr, nullptr);
        ins->commit(&st);
        ++stored;
    }
    insMeta->release();
    article->free(&st);
    pictures->free(&st);
    insert->free(&st);
    att->detach(&st);
    st.dispose();
    return stored;
}

void deletePictures(TSQLConnection& c) {
    c.open();
    c.startTransaction();
    TSQLQuery q("Q", &c, "delete from FOTOS_ARTICULO");
    q.execSQL();
    c.commit();
}

} // namespace

int main(int argc, char* argv[]) {
    int archivos = 2000;
    int kb = 30;
    int rondas = 3;
    bool server = false;
    bool forcedWrites = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--archivos") && i + 1 < argc)
            archivos = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--kb") && i + 1 < argc)
            kb = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--rondas") && i + 1 < argc)
            rondas = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--servidor"))
            server = true;
        else if (!std::strcmp(argv[i], "--escritura-sincrona"))
            forcedWrites = true;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    DemoDatabase::ensureLockDirectory();
    if (server && !DemoDatabase::serverAvailable()) {
        std::fprintf(stderr, "no server at FB_SERVER:3050\n");
        return 1;
    }
    // The demo's first tenth of articles carries pictures already: use codes from the end.
    const long articulos = archivos + 100;
    DemoDatabase demo(articulos, 0, server ? DemoDatabase::Server : DemoDatabase::Embedded);
    if (forcedWrites) {
        const std::string cmd =
            "gfix -write sync -user SYSDBA -password masterkey '" + demo.database() + "'";
        if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "gfix failed: %s\n", cmd.c_str());
    }
    QTemporaryDir folder;
    QStringList files;
    QByteArray bytes(kb * 1024, '\0');
    for (int k = 0; k < archivos; ++k) {
        for (auto& b : bytes)
            b = static_cast<char>(QRandomGenerator::global()->bounded(256));
        const QString path =
            folder.filePath(QString::fromStdString(DemoBuilder::articleCode(k + 100)) + ".jpg");
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        files << path;
    }
    std::printf("%d files of %d KB, %s, forced writes %s: %s\n", archivos, kb,
                server ? "server" : "embedded", forcedWrites ? "on" : "as built",
                demo.database().c_str());

    qputenv("VELARIX_REGISTRO",
            QFile::encodeName(QString::fromStdString(demo.registro().string())));
    Tfdm fdm;
    demo.configure(fdm.Velarix);
    // The command the window's F2 and the batch mode run, on record sets of its own.
    CommandRecordSets sets(fdm);
    ImportCommand import;
    const QString scanned = ImportCommand::withClosingSeparator(folder.path());
    TSQLConnection cleaner;
    demo.configure(cleaner);

    std::vector<double> bare, program;
    for (int r = 0; r < rondas; ++r) {
        int stored = 0;
        bare.push_back(seconds([&] { stored = bareLoop(demo.database(), files); }));
        deletePictures(cleaner);
        cleaner.close();
        program.push_back(
            seconds([&] { import.run(scanned, QStringLiteral("jpg"), sets, nullptr, nullptr); }));
        const int found = sets.CEncontrados.recordCount();
        fdm.Velarix.close();
        deletePictures(cleaner);
        cleaner.close();
        if (stored != archivos || found != archivos)
            std::fprintf(stderr, "round %d: bare stored %d, import found %d\n", r, stored, found);
    }
    const double ref = median(bare);
    std::printf("median of %d rounds\n", rondas);
    std::printf("  bare client loop (reference)  %7.3f s  %6.0f files/s  1.00\n", ref,
                archivos / ref);
    std::printf("  import (F2)                   %7.3f s  %6.0f files/s  %.2f\n", median(program),
                archivos / median(program), median(program) / ref);
    return 0;
}
