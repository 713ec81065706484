// The import (F2) over a folder of picture files against a bare Firebird client loop that runs
// the same three statements per file (article select and picture select in one long read-only
// read-committed transaction, insert of the picture in a short transaction of its own), side by
// side: each round runs both, and the ratio reported is the median of the rounds' ratios.
//
//   bench_import [--archivos N] [--kb K] [--rondas R] [--servidor] [--escritura-sincrona]
//                [--conexiones 1,2,4,8] [--solo bare|importar]
//
// Builds a demo company in a temporary folder (embedded; --servidor goes through FB_SERVER,
// 127.0.0.1) and N files of about K KB named after its articles. Between runs the inserted
// picture rows are deleted, so every run stores every file. --escritura-sincrona turns the
// database's forced writes on (gfix), so that every commit waits for the disk.
//
// Through a server, --conexiones also times the import spread over each number of connections
// (`importar --conexiones`, connecting included) against the same one-connection bare loop,
// and the bare loop split in as many client threads, each importing its share.
//
// --solo runs only one side, once, for counting its system calls (strace -f -c -e trace=pwrite64
// bench_import --solo importar): forced writes make every page write a synchronous one.
#include "../BenchSupport.h"
#include "CommandRecordSets.h"
#include "DemoDatabase.h"
#include "ImportCommand.h"
#include "ParallelImport.h"
#include "TSQLQuery.h"
#include "Tfdm.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <firebird/Interface.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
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

// The reference: three statements per file on the client's OO API, nothing else. Every
// `step`-th file from `first` on.
int bareLoop(const std::string& location, const QStringList& files, int first = 0, int step = 1) {
    IMaster* master = fb_get_master_interface();
    ThrowStatusWrapper st(master->getStatus());
    IAttachment* att = attachBare(master, st, location);
    const unsigned char readOnly[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed,
                                      isc_tpb_rec_version, isc_tpb_wait};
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
    ITransaction* reading = att->startTransaction(&st, sizeof readOnly, readOnly);
    for (int k = first; k < files.size(); k += step) {
        const QString& path = files[k];
        const std::string code = QFileInfo(path).fileName().section('.', 0, 0).toStdString();
        selectAll(att, reading, st, article, code);
        selectAll(att, reading, st, pictures, code);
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
    reading->commit(&st);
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
    std::vector<int> conexiones{1, 2, 4, 8};
    std::string solo;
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
        else if (!std::strcmp(argv[i], "--solo") && i + 1 < argc)
            solo = argv[++i];
        else if (!std::strcmp(argv[i], "--conexiones") && i + 1 < argc) {
            conexiones.clear();
            for (const QString& n : QString::fromLatin1(argv[++i]).split(QLatin1Char(',')))
                conexiones.push_back(std::max(1, n.toInt()));
        }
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
    const QString scanned = ImportCommand::withClosingSeparator(folder.path());
    TSQLConnection cleaner;
    demo.configure(cleaner);
    const auto clean = [&] {
        deletePictures(cleaner);
        cleaner.close();
    };

    if (solo == "bare") {
        std::printf("bare loop: %.3f s, %d stored\n",
                    seconds([&] { bareLoop(demo.database(), files); }), archivos);
        return 0;
    }
    if (solo == "importar") {
        Tfdm fdm;
        demo.configure(fdm.Velarix);
        CommandRecordSets sets(fdm);
        int stored = 0;
        const double t = seconds([&] {
            stored =
                ImportCommand().run(scanned, QStringLiteral("jpg"), sets, nullptr, nullptr).stored;
        });
        std::printf("import: %.3f s, %d stored\n", t, stored);
        return 0;
    }

    // One connection: the command the window's F2 and the batch mode run, on record sets of its
    // own, against the bare loop; bare first in odd rounds, second in even ones.
    std::vector<double> bare, program, ratios;
    {
        Tfdm fdm;
        demo.configure(fdm.Velarix);
        CommandRecordSets sets(fdm);
        ImportCommand import;
        for (int r = 0; r < rondas; ++r) {
            int stored = 0;
            int found = 0;
            const auto runBare = [&] {
                bare.push_back(seconds([&] { stored = bareLoop(demo.database(), files); }));
                clean();
            };
            const auto runProgram = [&] {
                program.push_back(seconds([&] {
                    found =
                        import.run(scanned, QStringLiteral("jpg"), sets, nullptr, nullptr).stored;
                    fdm.Velarix.close();
                }));
                clean();
            };
            if (r % 2 == 0) {
                runBare();
                runProgram();
            } else {
                runProgram();
                runBare();
            }
            ratios.push_back(program.back() / bare.back());
            std::printf("  round %d: bare %.3f s, import %.3f s, ratio %.2f\n", r + 1, bare.back(),
                        program.back(), ratios.back());
            if (stored != archivos || found != archivos)
                std::fprintf(stderr, "round %d: bare stored %d, import stored %d\n", r, stored,
                             found);
        }
    }
    const double ref = median(bare);
    std::printf("median of %d rounds (ratio: median of each round's ratio to the bare loop)\n",
                rondas);
    std::printf("  bare client loop (reference)  %7.3f s  %6.0f files/s  1.00\n", ref,
                archivos / ref);
    std::printf("  import (F2), one connection   %7.3f s  %6.0f files/s  %.2f\n", median(program),
                archivos / median(program), median(ratios));
    if (!server) return 0;

    // Several connections (importar --conexiones N), against the same one-connection bare loop.
    std::printf("several connections, against the one-connection bare loop above\n");
    for (const int n : conexiones) {
        std::vector<double> spread, bareSpread;
        for (int r = 0; r < rondas; ++r) {
            int stored = 0;
            spread.push_back(seconds([&] {
                std::vector<std::unique_ptr<Tfdm>> modules;
                std::vector<std::unique_ptr<CommandRecordSets>> owned;
                std::vector<CommandRecordSets*> sets;
                for (int c = 0; c < n; ++c) {
                    modules.push_back(std::make_unique<Tfdm>());
                    demo.configure(modules.back()->Velarix);
                    modules.back()->Velarix.open();
                    owned.push_back(std::make_unique<CommandRecordSets>(*modules.back()));
                    sets.push_back(owned.back().get());
                }
                stored = ParallelImport::run(scanned, QStringLiteral("jpg"), sets, nullptr, nullptr)
                             .stored;
            }));
            clean();
            std::atomic<int> bareStored{0};
            bareSpread.push_back(seconds([&] {
                std::vector<std::thread> loops;
                for (int c = 0; c < n; ++c)
                    loops.emplace_back(
                        [&, c] { bareStored += bareLoop(demo.database(), files, c, n); });
                for (std::thread& t : loops)
                    t.join();
            }));
            clean();
            if (stored != archivos || bareStored != archivos)
                std::fprintf(stderr, "N=%d round %d: import stored %d, bare loops %d\n", n, r,
                             stored, bareStored.load());
        }
        std::printf("  N=%d  import %7.3f s  %6.0f files/s  %.2f   bare loops %7.3f s  %.2f\n", n,
                    median(spread), archivos / median(spread), median(spread) / ref,
                    median(bareSpread), median(bareSpread) / ref);
    }
    return 0;
}
