// `importar --conexiones N`: the real executable against companies on the Firebird server of
// FB_SERVER (127.0.0.1), and the refusal of several connections to an embedded database.
#include "ParallelImport.h"
#include "CompanyConnection.h"
#include "DemoDatabase.h"
#include "TSQLConnection.h"
#include "TSQLQuery.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run {
    int status = -1; // -1: did not end by itself in time (then killed); -2: crashed
    QStringList lines;
    QString err;
};

QProcessEnvironment environment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("ISC_USER");
    env.insert("ISC_PASSWORD", "masterkey");
    return env;
}

QStringList importArgs(const DemoDatabase& demo, const QString& folder, int connections) {
    return {"importar",
            "--servidor",
            QString::fromStdString(demo.servidorRoot()),
            "--cia",
            "001",
            "--usuario",
            "SYSDBA",
            "--carpeta",
            folder,
            "--tipo",
            "jpg",
            "--conexiones",
            QString::number(connections)};
}

// `before`: what was read of standard output already.
Run finish(QProcess& p, int waitMs, const QByteArray& before = {}) {
    Run r;
    if (!p.waitForFinished(waitMs)) {
        p.kill();
        p.waitForFinished(10000);
    } else {
        r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    }
    r.lines =
        QString::fromLocal8Bit(before + p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

Run runImport(const QStringList& args) {
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(QStringLiteral(IMPIMAGENES_EXE), args);
    return finish(p, 120000);
}

void execute(const DemoDatabase& demo, const std::string& sql) {
    TSQLConnection c;
    demo.configure(c);
    TSQLQuery("Q", &c, sql).execSQL();
    c.close();
}

// Every picture row: "code/item" -> bytes.
QMap<QString, QByteArray> pictureRows(const DemoDatabase& demo) {
    TSQLConnection c;
    demo.configure(c);
    TSQLQuery q("Q", &c, "select ARTI_COD, FTAR_ITEM, FTAR_IMAGEN from FOTOS_ARTICULO");
    q.open();
    QMap<QString, QByteArray> rows;
    while (q.next()) {
        const QString key = QString::fromLatin1(q.text(0)).trimmed() + QLatin1Char('/') +
                            QString::number(q.integer(1));
        QByteArray bytes;
        if (!q.isNull(2)) {
            const TBlob blob = q.blob(2);
            const std::string& b = blob.bytes();
            bytes = QByteArray(b.data(), static_cast<qsizetype>(b.size()));
        }
        rows.insert(key, bytes);
    }
    q.close();
    c.close();
    return rows;
}

QByteArray randomBytes(int size) {
    QByteArray bytes(size, '\0');
    for (char& b : bytes)
        b = static_cast<char>(QRandomGenerator::global()->bounded(256));
    return bytes;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(f.write(bytes), bytes.size());
}

QString code(long article) {
    return QString::fromStdString(DemoBuilder::articleCode(article));
}

// The id of one attachment of the process `pid` (the lowest), 0 when it has none yet.
long attachmentOf(const DemoDatabase& demo, qint64 pid) {
    TSQLConnection c;
    demo.configure(c);
    TSQLQuery q("Q", &c,
                "select cast(min(MON$ATTACHMENT_ID) as integer) from MON$ATTACHMENTS "
                "where MON$REMOTE_PID = " +
                    std::to_string(pid));
    q.open();
    const long id = q.next() && !q.isNull(0) ? q.integer(0) : 0;
    q.close();
    c.close();
    return id;
}

} // namespace

class ParallelImportTest : public QObject {
    Q_OBJECT

    void requireServer() {
        QVERIFY2(DemoDatabase::serverRequested(), "FB_SERVER must name the test server");
        QVERIFY2(DemoDatabase::serverAvailable(), "no Firebird server answers on FB_SERVER:3050");
    }

  private slots:
    void initTestCase() { DemoDatabase::ensureLockDirectory(); }

    // Files of one article code stay together, first listed first, whatever their number.
    void groupsKeepOneCodeTogether() {
        const std::vector<QString> names{"A1.jpg",  "B2.jpg",   "A1.x.jpg", "C3.jpg",
                                         "B2 .jpg", "A1.y.jpg", "a1.jpg"};
        const std::vector<std::vector<std::size_t>> expected{{0, 2, 5}, {1, 4}, {3}, {6}};
        QCOMPARE(ParallelImport::groupsByCode(names), expected);
    }

    void serverRootsAreToldFromFolders() {
        const QList<std::pair<QString, bool>> cases{
            {"127.0.0.1:/var/lib/velarix", true}, {"servidor:C:\\VELARIX2021\\SOP", true},
            {"servidor/3051:/datos", true},       {"inet://servidor/datos", true},
            {"/var/lib/velarix", false},          {"demo/servidor", false},
        };
        for (const auto& [root, server] : cases)
            QVERIFY2(CompanyConnection::throughServer(root) == server, qPrintable(root));
    }

    // An embedded database is opened by this one process: more than one connection is refused
    // with the reason before anything is imported; a number out of range is refused as well.
    void severalConnectionsNeedAServer() {
        DemoDatabase demo(20, 0);
        QTemporaryDir folder;
        writeFile(folder.filePath(code(1) + ".jpg"), "bytes");
        const QString root = QString::fromStdString(demo.servidorRoot());
        QVERIFY(!CompanyConnection::throughServer(root));
        const QList<std::pair<QString, QString>> cases{
            {"2", "--conexiones 2 necesita un servidor"},
            {"0", "--conexiones debe ser un número de 1 a 16: 0"},
            {"17", "--conexiones debe ser un número de 1 a 16: 17"},
            {"dos", "--conexiones debe ser un número de 1 a 16: dos"},
        };
        for (const auto& [n, message] : cases) {
            QStringList args = importArgs(demo, folder.path(), 1);
            args.last() = n;
            const Run r = runImport(args);
            QCOMPARE(r.status, 2);
            QVERIFY2(r.err.contains(message), qPrintable(r.err));
            QVERIFY(r.lines.isEmpty());
        }
        QVERIFY(!pictureRows(demo).contains(code(1) + "/1"));
        // One connection still imports it.
        const Run one = runImport(importArgs(demo, folder.path(), 1));
        QVERIFY2(one.status == 0, qPrintable(one.err));
        QCOMPARE(pictureRows(demo).value(code(1) + "/1"), QByteArray("bytes"));
    }

    // Four connections store the same rows, report the same files and counts and end with the
    // same status as one: duplicate stems (the first listed wins, the others are refused once
    // each), an article that already has its picture row, names of no article.
    void fourConnectionsGiveTheOutcomeOfOne() {
        requireServer();
        DemoDatabase demo(80, 0, DemoDatabase::Server);
        QTemporaryDir folder;
        for (long k = 10; k < 70; ++k)
            writeFile(folder.filePath(code(k) + ".jpg"), randomBytes(2000 + int(k)));
        for (long k : {12, 30, 31, 55})
            for (const char* more : {".b.jpg", ".c.jpg"})
                writeFile(folder.filePath(code(k) + more), randomBytes(1500));
        writeFile(folder.filePath(code(3) + ".jpg"), randomBytes(900)); // has item 1 already
        for (const char* none : {"NOEXISTE1.jpg", "NOEXISTE2.jpg", "ABCDEFGHIJKLMNOP.jpg"})
            writeFile(folder.filePath(none), randomBytes(100));
        const QMap<QString, QByteArray> before = pictureRows(demo);

        const Run one = runImport(importArgs(demo, folder.path(), 1));
        QVERIFY2(one.status == 1, qPrintable(one.err));
        const QMap<QString, QByteArray> afterOne = pictureRows(demo);
        QCOMPARE(afterOne.size(), before.size() + 60);
        for (auto it = afterOne.cbegin(); it != afterOne.cend(); ++it)
            if (!before.contains(it.key()))
                execute(demo, "delete from FOTOS_ARTICULO where ARTI_COD = '" +
                                  it.key().section('/', 0, 0).toStdString() + "'");
        QCOMPARE(pictureRows(demo), before);

        const Run four = runImport(importArgs(demo, folder.path(), 4));
        QVERIFY2(four.status == 1, qPrintable(four.err));
        QCOMPARE(pictureRows(demo), afterOne);
        QCOMPARE(four.lines.last(), one.lines.last());
        QCOMPARE(one.lines.last(), QStringLiteral("Archivos de tipo jpg revisados: 72. Guardadas: "
                                                  "60. Rechazadas: 9."));
        QStringList oneFiles = one.lines.mid(0, one.lines.size() - 1);
        QStringList fourFiles = four.lines.mid(0, four.lines.size() - 1);
        oneFiles.sort();
        fourFiles.sort();
        QCOMPARE(fourFiles, oneFiles);
        QCOMPARE(four.err, one.err);
    }

    // A connection the server drops in the middle of the run: every row stored is complete
    // (its blob equal to its file), the run ends with status 2 and says why; a run after it
    // stores the rest.
    void connectionDroppedMidRun_data() {
        QTest::addColumn<int>("connections");
        QTest::newRow("one") << 1;
        QTest::newRow("four") << 4;
    }
    void connectionDroppedMidRun() {
        QFETCH(int, connections);
        requireServer();
        const int files = 600;
        DemoDatabase demo(files + 20, 0, DemoDatabase::Server);
        QTemporaryDir folder;
        QMap<QString, QByteArray> contents;
        for (long k = 20; k < files + 20; ++k) {
            const QByteArray bytes = randomBytes(30 * 1024);
            writeFile(folder.filePath(code(k) + ".jpg"), bytes);
            contents.insert(code(k) + "/1", bytes);
        }

        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(QStringLiteral(IMPIMAGENES_EXE), importArgs(demo, folder.path(), connections));
        QVERIFY(p.waitForStarted(10000));
        // Wait for some files to be reported, then drop one of the program's attachments.
        QByteArray seen;
        QElapsedTimer waited;
        waited.start();
        while (seen.count('\n') < 20 && waited.elapsed() < 60000 &&
               p.state() == QProcess::Running) {
            p.waitForReadyRead(1000);
            seen += p.readAllStandardOutput();
        }
        QVERIFY2(seen.count('\n') >= 20, "the import reported too few files to be interrupted");
        const long attachment = attachmentOf(demo, p.processId());
        QVERIFY(attachment > 0);
        execute(demo, "delete from MON$ATTACHMENTS where MON$ATTACHMENT_ID = " +
                          std::to_string(attachment));
        const Run r = finish(p, 60000, seen);
        QVERIFY2(r.status == 2, qPrintable(QString::number(r.status) + ": " + r.err));
        QVERIFY2(!r.err.trimmed().isEmpty(), "no reason given");

        const QMap<QString, QByteArray> rows = pictureRows(demo);
        int ours = 0;
        for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
            if (!contents.contains(it.key())) continue;
            ++ours;
            QVERIFY2(it.value() == contents.value(it.key()), qPrintable(it.key()));
        }
        QVERIFY2(ours < files, "the run was not interrupted");
        const QStringList stored = r.lines.filter(QRegularExpression("\tguardada$"));
        for (const QString& line : stored)
            QVERIFY2(rows.contains(line.section('\t', 0, 0) + "/1"), qPrintable(line));
        QVERIFY(ours >= stored.size());

        // A second run stores the rest and refuses what the first one stored.
        const Run again = runImport(importArgs(demo, folder.path(), connections));
        QVERIFY2(again.status == 1, qPrintable(again.err));
        const QMap<QString, QByteArray> all = pictureRows(demo);
        for (auto it = contents.cbegin(); it != contents.cend(); ++it)
            QVERIFY2(all.value(it.key()) == it.value(), qPrintable(it.key()));
    }
};

QTEST_MAIN(ParallelImportTest)
#include "ParallelImportTest.moc"
