// The program's batch mode end to end: the real executable against an embedded demo company.
#include "DemoDatabase.h"
#include "TSQLConnection.h"
#include "TSQLQuery.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// POSIX calls take the path as raw bytes, so a name outside the local encoding, like the
// Windows-1252 one below, reaches the file system unchanged. A failed check here returns only from
// this helper, not from the calling test.
void writeBytes(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QVERIFY2(fd >= 0, path.c_str());
    QCOMPARE(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

// Runs the statements in order on one connection of their own, closed afterwards.
void execute(const DemoDatabase& demo, const std::vector<std::string>& statements) {
    TSQLConnection c;
    demo.configure(c);
    for (const std::string& sql : statements)
        TSQLQuery("Q", &c, sql).execSQL();
    c.close();
}

// The picture rows of an article: their bytes.
QList<QByteArray> pictures(const DemoDatabase& demo, const std::string& code) {
    TSQLConnection c;
    demo.configure(c);
    TSQLQuery q("Q", &c, "select FTAR_IMAGEN from FOTOS_ARTICULO where ARTI_COD = :COD");
    q.Params.paramByName("COD").setAsString(code);
    q.open();
    QList<QByteArray> rows;
    while (q.next()) {
        const std::string& bytes = q.blob(0).bytes();
        rows << QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }
    q.close();
    c.close();
    return rows;
}

} // namespace

class BatchModeTest : public QObject {
    Q_OBJECT

    std::unique_ptr<DemoDatabase> demo_;
    // Shared by all tests. It holds the three files written in initTestCase and the files that
    // later tests save.
    QTemporaryDir folder_;

    struct Run {
        int status = -1;
        QString out;
        QString err;
    };
    // `output`: a file for standard output instead of the pipe; `adjust` changes the
    // environment further.
    Run run(const QStringList& args, bool withPassword = true, const QString& output = {},
            const std::function<void(QProcessEnvironment&)>& adjust = {}) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VELARIX_REGISTRO", QString::fromStdString(demo_->registro().string()));
        env.remove("ISC_USER");
        if (withPassword)
            env.insert("ISC_PASSWORD", "masterkey");
        else
            env.remove("ISC_PASSWORD");
        if (adjust) adjust(env);
        p.setProcessEnvironment(env);
        if (!output.isEmpty()) p.setStandardOutputFile(output);
        p.start(QStringLiteral(IMPIMAGENES_EXE), args);
        Run r;
        if (!p.waitForFinished(120000)) return r;
        r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
        r.err = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    }

  private slots:
    void initTestCase() {
        DemoDatabase::ensureLockDirectory();
        // The shared demo database for the tests that do not build their own.
        demo_ = std::make_unique<DemoDatabase>(200, 0);
        QVERIFY(folder_.isValid());
        // Both 123.jpg and 123.foto.jpg are named for article 123, so one of them must clash with
        // the other on the picture table's key.
        for (const auto& [name, bytes] : {std::pair<const char*, const char*>{"123.jpg", "uno"},
                                          {"123.foto.jpg", "dos"},
                                          {"NOEXISTE01.jpg", "nada"}}) {
            QFile f(folder_.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
    }

    // Three files are looked at. One picture of 123 is stored and the other is refused on the key,
    // so the output is two report lines plus the summary, and status 1 marks the refusal. The
    // regular expression accepts either 123 file as the stored one, since the order is not fixed.
    void importReportsEachMatchAndRefusals() {
        const Run r = run({"importar", "--cia", "001", "--usuario", "SYSDBA", "--carpeta",
                           folder_.path(), "--tipo", "jpg"});
        QVERIFY2(r.status == 1, qPrintable(r.out + r.err));
        const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.filter(QRegularExpression("^123\t123(\\.foto)?\\.jpg\tguardada$")).size(),
                 1);
        const QStringList refused = lines.filter("\trechazada: ");
        QCOMPARE(refused.size(), 1);
        QVERIFY2(refused[0].contains("violation of PRIMARY or UNIQUE KEY"), qPrintable(refused[0]));
        QCOMPARE(lines[2],
                 QStringLiteral("Archivos de tipo jpg revisados: 3. Guardadas: 1. Rechazadas: 1."));
    }

    // The same run through a Firebird server: the server root carries the host prefix.
    void importThroughServer() {
        // Skipped unless a server is named in the environment. Once one is named, a server that
        // does not answer is a failure, not a skip.
        if (!DemoDatabase::serverRequested()) QSKIP("FB_SERVER not set");
        QVERIFY2(DemoDatabase::serverAvailable(), "no Firebird server answers on FB_SERVER:3050");
        DemoDatabase server(25, 0, DemoDatabase::Server);
        const QString root = QString::fromStdString(server.servidorRoot());
        QVERIFY(root.contains(QLatin1Char(':')));
        const Run r = run({"importar", "--servidor", root, "--cia", "001", "--usuario", "SYSDBA",
                           "--carpeta", folder_.path(), "--tipo", "jpg"});
        QVERIFY2(r.status == 1, qPrintable(r.out + r.err));
        QVERIFY(r.out.endsWith(
            QStringLiteral("Archivos de tipo jpg revisados: 3. Guardadas: 1. Rechazadas: 1.\n")));
        const Run list =
            run({"faltantes", "--servidor", root, "--cia", "001", "--usuario", "SYSDBA"});
        QVERIFY2(list.status == 0, qPrintable(list.err));
        QVERIFY(list.out.contains(QStringLiteral("123\t")));
    }

    // Everything a folder may hold, in one folder: a FIFO and a link to /dev/zero named like
    // pictures are skipped with their reason (neither blocks nor is read), an empty file and a
    // Windows-1252 name are stored, and only names of exactly the type are counted.
    void oddFilesInOneFolder() {
        DemoDatabase demo(25, 0);
        const std::string fifo = DemoBuilder::articleCode(1), empty = DemoBuilder::articleCode(2),
                          zero = DemoBuilder::articleCode(4), upper = DemoBuilder::articleCode(5),
                          renamed = DemoBuilder::articleCode(6);
        // Gives article 6 the Windows-1252 code, so that the file with that byte name below has an
        // article to match.
        execute(demo,
                {"update ARTICULO set ARTI_COD = 'ZZ\xD1O' where ARTI_COD = '" + renamed + "'"});
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const std::string base = QFile::encodeName(dir.path()).toStdString() + "/";
        // Six entries named like pictures. Only the FIFO, the /dev/zero link, the empty file and
        // the Windows-1252 file are counted, giving the 4 in the summary. The upper-case .JPG and
        // the directory are not counted.
        QCOMPARE(::mkfifo((base + fifo + ".jpg").c_str(), 0644), 0);
        QCOMPARE(::symlink("/dev/zero", (base + zero + ".jpg").c_str()), 0);
        writeBytes(base + empty + ".jpg", "");
        writeBytes(base + "ZZ\xD1O.jpg", "foto de \xF1");
        writeBytes(base + upper + ".JPG", "otra letra");
        QCOMPARE(::mkdir((base + "carpeta.jpg").c_str(), 0755), 0);

        const Run r =
            run({"importar", "--servidor", QString::fromStdString(demo.servidorRoot()), "--cia",
                 "001", "--usuario", "SYSDBA", "--carpeta", dir.path(), "--tipo", "jpg"});
        QVERIFY2(r.status == 0, qPrintable(r.out + r.err));
        QCOMPARE(r.err, QString()); // no progress line: standard error is no terminal
        QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
        // value returns an empty string instead of failing when there are no lines.
        QCOMPARE(lines.value(lines.size() - 1),
                 QStringLiteral("Archivos de tipo jpg revisados: 4. Guardadas: 2. Rechazadas: 0. "
                                "Omitidos: 2."));
        lines.removeLast();
        // Both sides are sorted because the order in which the folder is read is not fixed.
        lines.sort();
        const QString f = QString::fromStdString(fifo), e = QString::fromStdString(empty),
                      z = QString::fromStdString(zero);
        QStringList expected = {
            f + "\t" + f + ".jpg\tomitido: no es un archivo regular (tubería con nombre)",
            z + "\t" + z + ".jpg\tomitido: no es un archivo regular (dispositivo)",
            e + "\t" + e + ".jpg\tguardada",
            QStringLiteral("ZZÑO\tZZÑO.jpg\tguardada"),
        };
        expected.sort();
        QCOMPARE(lines, expected);
        QCOMPARE(pictures(demo, "ZZ\xD1O"), QList<QByteArray>{"foto de \xF1"});
        // An empty file is stored as one row holding an empty array, not as no row.
        QCOMPARE(pictures(demo, empty), QList<QByteArray>{QByteArray()});
        QVERIFY(pictures(demo, fifo).isEmpty());
        QVERIFY(pictures(demo, zero).isEmpty());
        QVERIFY(pictures(demo, upper).isEmpty());
        ::unlink((base + "ZZ\xD1O.jpg").c_str()); // Qt's clean-up does not see this name
    }

    // Status 1 is for rows the database refuses for their data; a failure of another kind (here
    // a user without the right to insert pictures) is status 2 with its reason.
    void failureThatIsNoRefusalEndsWithStatusTwo() {
        DemoDatabase demo(25, 0);
        // The user is given read rights only, so the insert of the picture fails for want of
        // permission rather than because of its data.
        execute(demo,
                {"grant select on ARTICULO to LECTOR", "grant select on FOTOS_ARTICULO to LECTOR"});
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString code = QString::fromStdString(DemoBuilder::articleCode(1));
        writeBytes(QFile::encodeName(dir.filePath(code + ".jpg")).toStdString(), "uno");
        const Run r =
            run({"importar", "--servidor", QString::fromStdString(demo.servidorRoot()), "--cia",
                 "001", "--usuario", "LECTOR", "--carpeta", dir.path(), "--tipo", "jpg"});
        // Expected: status 2, the file's line reporting the server's message, the summary counting
        // it under "Con error" rather than as refused, and standard error repeating it.
        QVERIFY2(r.status == 2, qPrintable(r.out + r.err));
        const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[0].startsWith(code + "\t" + code + ".jpg\terror: ") &&
                     lines[0].contains("no permission for INSERT access to TABLE FOTOS_ARTICULO"),
                 qPrintable(lines[0]));
        QCOMPARE(lines[1], QStringLiteral("Archivos de tipo jpg revisados: 1. Guardadas: 0. "
                                          "Rechazadas: 0. Con error: 1."));
        QVERIFY2(r.err.startsWith(QStringLiteral("No se guardó %1.jpg: ").arg(code)),
                 qPrintable(r.err));
    }

    // SIGTERM and SIGINT end an import between two files with status 2 and a message; every
    // file looked at before is reported once. The child is held on a full output pipe (nobody
    // reads it) while the signal arrives, so the stop falls in the middle of the folder.
    void signalEndsTheImportBetweenFiles_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
    }
    void signalEndsTheImportBetweenFiles() {
        QFETCH(int, signal);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const std::string base = QFile::encodeName(dir.path()).toStdString() + "/";
        const int total = 6000; // about 450 KB of lines, several times a pipe's buffer
        for (int i = 0; i < total; ++i)
            QCOMPARE(::mkfifo((base + "T" + std::to_string(10000 + i) + ".jpg").c_str(), 0644), 0);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ISC_PASSWORD", "masterkey");
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(IMPIMAGENES_EXE),
                {"importar", "--servidor", QString::fromStdString(demo_->servidorRoot()), "--cia",
                 "001", "--usuario", "SYSDBA", "--carpeta", dir.path(), "--tipo", "jpg"});
        // Waiting for the first output ensures the import has begun before the test lets the pipe
        // fill.
        QVERIFY(p.waitForReadyRead(60000));
        QThread::msleep(500); // the child fills the pipe and waits
        QCOMPARE(::kill(static_cast<pid_t>(p.processId()), signal), 0);
        // A child that ignores the signal is killed, so that no process outlives the failed test.
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            QFAIL("the import did not end after the signal");
        }
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 2);
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        const QStringList lines =
            QString::fromLocal8Bit(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        // The back-reference \1 requires the skipped count to equal the looked-at count, as every
        // file is a FIFO.
        const QRegularExpression summary(QStringLiteral(
            "^Archivos de tipo jpg revisados: (\\d+)\\. Guardadas: 0\\. Rechazadas: 0\\. "
            "Omitidos: \\1\\.$"));
        const QRegularExpressionMatch m = summary.match(lines.value(lines.size() - 1));
        QVERIFY2(m.hasMatch(), qPrintable(lines.value(lines.size() - 1)));
        const int done = m.captured(1).toInt();
        // A count strictly between 0 and total proves that the stop fell in the middle of the
        // folder.
        QVERIFY2(done > 0 && done < total, qPrintable(m.captured(1)));
        // One report line per file looked at shows that none was lost or repeated.
        QCOMPARE(lines.size() - 1, done);
        QCOMPARE(lines.filter(QRegularExpression("\\tomitido: ")).size(), done);
        QCOMPARE(err, QStringLiteral("Importación interrumpida por la señal %1: %2 de %3 archivos "
                                     "revisados.\n")
                          .arg(signal == SIGTERM ? "SIGTERM" : "SIGINT")
                          .arg(done)
                          .arg(total));
    }

    // Outside an import a signal ends a batch run at once with status 2 and a message, also
    // once the client library is loaded and waiting: here for a server that never answers.
    void signalWhileConnectingEndsTheRunAtOnce() {
        // A loopback listener on a port the system picks (sin_port stays 0 until getsockname reads
        // the real one). It accepts the client but never answers, so the client waits inside its
        // connection attempt.
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        QVERIFY(listener >= 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        QCOMPARE(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        QCOMPARE(::listen(listener, 1), 0);
        socklen_t size = sizeof addr;
        QCOMPARE(::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &size), 0);
        // The server root is host/port followed by a path, so the client dials exactly this
        // listener.
        const QString root = QStringLiteral("127.0.0.1/%1:/no/hay").arg(ntohs(addr.sin_port));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ISC_PASSWORD", "masterkey");
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(IMPIMAGENES_EXE),
                {"importar", "--servidor", root, "--cia", "001", "--usuario", "SYSDBA", "--carpeta",
                 folder_.path(), "--tipo", "jpg"});
        pollfd waiting{listener, POLLIN, 0};
        // Waits up to 60 s for the client's connection. Accepting it keeps the connection open
        // without a reply.
        const bool called = ::poll(&waiting, 1, 60000) == 1; // the client knocked
        const int accepted = called ? ::accept(listener, nullptr, nullptr) : -1;
        QCOMPARE(::kill(static_cast<pid_t>(p.processId()), SIGTERM), 0);
        const bool ended = p.waitForFinished(60000);
        if (!ended) {
            p.kill();
            p.waitForFinished();
        }
        // The sockets are closed before any check, because a failed QVERIFY returns at once and
        // would otherwise leave them open.
        if (accepted >= 0) ::close(accepted);
        ::close(listener);
        QVERIFY2(called, "the client never connected");
        QVERIFY2(ended, "the run did not end after SIGTERM");
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 2);
        // The message begins with a line break.
        QCOMPARE(QString::fromLocal8Bit(p.readAllStandardError()),
                 QStringLiteral("\nInterrumpido por la señal SIGTERM.\n"));
    }

    // On a terminal the import draws one updating progress line on standard error and clears
    // it before the report's lines; through pipes (every other test here) there is none.
    void progressLineOnATerminal() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const std::string base = QFile::encodeName(dir.path()).toStdString() + "/";
        QCOMPARE(::mkfifo((base + "T1.jpg").c_str(), 0644), 0);
        QCOMPARE(::mkfifo((base + "T2.jpg").c_str(), 0644), 0);
        // Wraps a word in single quotes for the shell that script runs. An embedded quote becomes
        // quote, backslash, quote, quote, so the path survives intact.
        const auto quoted = [](const QString& word) {
            return QLatin1Char('\'') + QString(word).replace("'", "'\\''") + QLatin1Char('\'');
        };
        QStringList command{QStringLiteral(IMPIMAGENES_EXE),
                            "importar",
                            "--servidor",
                            QString::fromStdString(demo_->servidorRoot()),
                            "--cia",
                            "001",
                            "--usuario",
                            "SYSDBA",
                            "--carpeta",
                            dir.path(),
                            "--tipo",
                            "jpg"};
        for (QString& word : command)
            word = quoted(word);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ISC_PASSWORD", "masterkey");
        p.setProcessEnvironment(env);
        // script(1) gives the program a terminal for both streams.
        p.start(QStringLiteral("script"), {"-qec", command.join(' '), "/dev/null"});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        const QString screen = QString::fromLocal8Bit(p.readAllStandardOutput());
        // The carriage return brings each progress update back to the start of the line.
        QVERIFY2(screen.contains(QStringLiteral("\rImportando: 1 de 2 archivos")),
                 qPrintable(screen));
        QVERIFY2(screen.contains(QStringLiteral("Archivos de tipo jpg revisados: 2. Guardadas: 0. "
                                                "Rechazadas: 0. Omitidos: 2.")),
                 qPrintable(screen));
        // Each report line starts on a clean line: the progress line made way before it.
        for (const QString& line : screen.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            if (line.contains(QStringLiteral("\tomitido: ")))
                QVERIFY2(line.startsWith(QLatin1Char('\r')) || line.startsWith(QLatin1Char('T')),
                         qPrintable(line));
    }

    void missingListPrintsAndSaves() {
        // The shared demo yields a title line and 180 articles.
        const Run r = run({"faltantes", "--cia", "001", "--usuario", "SYSDBA"});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.value(0), QStringLiteral("Código\tDescripción"));
        QCOMPARE(lines.size(), 1 + 180);
        const QString file = folder_.filePath("faltantes.csv");
        const Run saved =
            run({"faltantes", "--cia", "001", "--usuario", "SYSDBA", "--guardar", file});
        QVERIFY2(saved.status == 0, qPrintable(saved.err));
        QFile csv(file);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QByteArray bytes = csv.readAll();
        // A quoted, semicolon-separated title, with each accented letter as a single byte rather
        // than UTF-8.
        QVERIFY(bytes.startsWith("\"C\xF3"
                                 "digo\";\"Descripci\xF3n\"\r\n"));
        QCOMPARE(bytes.count("\r\n"), 180); // title and 180 rows, no line end after the last
    }

    void errorsEndWithStatusTwo_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("password");
        QTest::addColumn<QString>("message");
        // Without a password the run must fail and name ISC_PASSWORD in its message.
        QTest::newRow("sin clave")
            << QStringList{"faltantes", "--cia", "001", "--usuario", "SYSDBA"} << false
            << "ISC_PASSWORD";
        QTest::newRow("carpeta inexistente")
            << QStringList{"importar",  "--cia",      "001",    "--usuario", "SYSDBA",
                           "--carpeta", "/no/existe", "--tipo", "jpg"}
            << true << "No existe el directorio: /no/existe/";
        QTest::newRow("compañía inexistente")
            << QStringList{"faltantes", "--cia", "999", "--usuario", "SYSDBA"} << true << "999";
        // --clave is not an option of the program, so the message names it.
        QTest::newRow("opción desconocida")
            << QStringList{"faltantes", "--cia", "001", "--clave", "x"} << true << "--clave";
        QTest::newRow("orden desconocida") << QStringList{"borrar"} << true << "borrar";
        QTest::newRow("opción sin orden")
            << QStringList{"--cia", "001"} << true << "Falta la orden (importar o faltantes)";
        // The message is followed by the usage text.
        QTest::newRow("--formato sin --guardar")
            << QStringList{"faltantes", "--cia", "001", "--usuario", "SYSDBA", "--formato", "xls"}
            << true << "La opción --formato sólo vale con --guardar\nUso:";
        // The code is joined into the database's path: it must not climb out of "datos".
        QTest::newRow("compañía con ..")
            << QStringList{"faltantes", "--cia", "../../otra/datos/001", "--usuario", "SYSDBA"}
            << true << "El código de compañía \"../../otra/datos/001\" no es válido";
        QTest::newRow("compañía con \\")
            << QStringList{"faltantes", "--cia", "..\\001", "--usuario", "SYSDBA"} << true
            << "no es válido";
    }

    void errorsEndWithStatusTwo() {
        QFETCH(QStringList, args);
        QFETCH(bool, password);
        QFETCH(QString, message);
        // Each row checks status 2 and looks for its text anywhere on standard error.
        const Run r = run(args, password);
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
    }

    // A full disk (or any failed write) on standard output is an error with the system's
    // reason, not a listing cut short that ends as a success.
    void failedWriteOfStandardOutput_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("faltantes")
            << QStringList{"faltantes", "--cia", "001", "--usuario", "SYSDBA"};
        // The folder holds no bmp files, so the import gets only as far as writing its summary,
        // and that write is what fails.
        QTest::newRow("importar") << QStringList{"importar",     "--cia",  "001",
                                                 "--usuario",    "SYSDBA", "--carpeta",
                                                 folder_.path(), "--tipo", "bmp"};
        QTest::newRow("ayuda") << QStringList{"--help"};
    }

    void failedWriteOfStandardOutput() {
        QFETCH(QStringList, args);
        // Every write to /dev/full fails with "No space left on device". The expected message
        // carries that reason after the program's own words.
        const Run r = run(args, true, "/dev/full");
        QCOMPARE(r.status, 2);
        QCOMPARE(r.err, QStringLiteral("No se pudo escribir en la salida estándar: No space left "
                                       "on device\n"));
    }

    // One line per article whatever its description holds; the escaping loses nothing.
    void descriptionsKeepOneLinePerArticle() {
        const std::string code = DemoBuilder::articleCode(1);
        {
            TSQLConnection c;
            demo_->configure(c);
            TSQLQuery q("Q", &c, "update ARTICULO set ARTI_DES = :DES where ARTI_COD = :COD");
            // A tab, a carriage return with a line feed, and a backslash. Each must come out as a
            // two-character escape, so the listing still has one line per article.
            q.Params.paramByName("DES").setAsString("A\tB\r\nC\\D");
            q.Params.paramByName("COD").setAsString(code);
            q.execSQL();
            c.close();
        }
        const Run r = run({"faltantes", "--cia", "001", "--usuario", "SYSDBA"});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1 + 180);
        // The expected line is the code, a tab, then A\tB\r\nC\\D as literal backslash escapes.
        QVERIFY2(lines.contains(QString::fromStdString(code) + "\tA\\tB\\r\\nC\\\\D"),
                 qPrintable(r.out.left(2000)));
    }

    // A scheduled run that names its server needs no installation: no registry message, and
    // none of Qt's own notes (no XDG_RUNTIME_DIR under a scheduler).
    void scheduledRunWritesOnlyItsOwnMessages() {
        const QString root = QString::fromStdString(demo_->servidorRoot());
        const Run r = run({"faltantes", "--servidor", root, "--cia", "001", "--usuario", "SYSDBA",
                           "--guardar", folder_.filePath("programada.txt")},
                          true, {}, [this](QProcessEnvironment& env) {
                              // Points the registry variable at a file that does not exist and
                              // removes the display settings, as a scheduler would run the
                              // program. Standard error must then hold only the save confirmation.
                              env.insert("VELARIX_REGISTRO", folder_.filePath("no-existe.conf"));
                              env.remove("XDG_RUNTIME_DIR");
                              env.remove("QT_QPA_PLATFORM");
                              env.remove("DISPLAY");
                          });
        QCOMPARE(r.status, 0);
        QCOMPARE(r.err, QStringLiteral("Guardado: %1 (180 artículos)\n")
                            .arg(folder_.filePath("programada.txt")));
    }

    // The listing as "Imprimir" prints it, into a PDF, together with a save.
    void missingListPrintsToPdf() {
        const QString pdf = folder_.filePath("faltantes.pdf");
        const QString csv = folder_.filePath("junto.csv");
        const Run r = run({"faltantes", "--cia", "001", "--usuario", "SYSDBA", "--imprimir", pdf,
                           "--guardar", csv});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QVERIFY(QFile::exists(csv));
        const QRegularExpression said(QStringLiteral("Impreso: %1 \\((\\d+) páginas\\)\n")
                                          .arg(QRegularExpression::escape(pdf)));
        const QRegularExpressionMatch m = said.match(r.err);
        QVERIFY2(m.hasMatch(), qPrintable(r.err));
        QProcess text;
        // pdftotext writes the text to standard output with a form feed between pages, so the
        // number of pieces must equal the page count the program reports.
        text.start(QStringLiteral("pdftotext"),
                   {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(60000));
        const QStringList pages =
            QString::fromUtf8(text.readAllStandardOutput()).split('\f', Qt::SkipEmptyParts);
        QCOMPARE(pages.size(), m.captured(1).toInt());
        QVERIFY(pages.value(0).contains(QStringLiteral("Busqueda de Artículos")));
        QVERIFY(pages.value(0).contains(QStringLiteral("Page. 1")));
        const QString all = pages.join(QString());
        // Article 123 appears as a whole word somewhere in the document.
        QVERIFY(all.contains(QRegularExpression(QStringLiteral("\\b123\\s"))));
        QVERIFY(all.contains(QStringLiteral("Impreso: ") +
                             QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))));

        // A folder that does not exist: status 2 and no file.
        const Run bad = run({"faltantes", "--cia", "001", "--usuario", "SYSDBA", "--imprimir",
                             folder_.filePath("no/hay/x.pdf")});
        // A PDF in a folder that does not exist fails with status 2 and the message about the file
        // that could not be created.
        QCOMPARE(bad.status, 2);
        QVERIFY2(bad.err.contains(QStringLiteral("Cannot create file")), qPrintable(bad.err));
    }

    void helpExplainsUsage() {
        // Help succeeds and names a command, the PDF option and the password variable.
        const Run r = run({"--help"});
        QCOMPARE(r.status, 0);
        QVERIFY(r.out.contains("impimagenes importar"));
        QVERIFY(r.out.contains("--imprimir ARCHIVO.pdf"));
        QVERIFY(r.out.contains("ISC_PASSWORD"));
    }
};

// Each private slot runs as a test in declared order, with initTestCase first.
QTEST_MAIN(BatchModeTest)
#include "BatchModeTest.moc"
