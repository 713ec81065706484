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
#include <functional>

class BatchModeTest : public QObject {
    Q_OBJECT

    std::unique_ptr<DemoDatabase> demo_;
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
        demo_ = std::make_unique<DemoDatabase>(200, 0);
        QVERIFY(folder_.isValid());
        for (const auto& [name, bytes] : {std::pair<const char*, const char*>{"123.jpg", "uno"},
                                          {"123.foto.jpg", "dos"},
                                          {"NOEXISTE01.jpg", "nada"}}) {
            QFile f(folder_.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
    }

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

    void missingListPrintsAndSaves() {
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
        QVERIFY(bytes.startsWith("\"C\xF3"
                                 "digo\";\"Descripci\xF3n\"\r\n"));
        QCOMPARE(bytes.count("\r\n"), 180); // title and 180 rows, no line end after the last
    }

    void errorsEndWithStatusTwo_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("password");
        QTest::addColumn<QString>("message");
        QTest::newRow("sin clave")
            << QStringList{"faltantes", "--cia", "001", "--usuario", "SYSDBA"} << false
            << "ISC_PASSWORD";
        QTest::newRow("carpeta inexistente")
            << QStringList{"importar",  "--cia",      "001",    "--usuario", "SYSDBA",
                           "--carpeta", "/no/existe", "--tipo", "jpg"}
            << true << "No existe el directorio: /no/existe/";
        QTest::newRow("compañía inexistente")
            << QStringList{"faltantes", "--cia", "999", "--usuario", "SYSDBA"} << true << "999";
        QTest::newRow("opción desconocida")
            << QStringList{"faltantes", "--cia", "001", "--clave", "x"} << true << "--clave";
        QTest::newRow("orden desconocida") << QStringList{"borrar"} << true << "borrar";
        QTest::newRow("opción sin orden")
            << QStringList{"--cia", "001"} << true << "Falta la orden (importar o faltantes)";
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
        QTest::newRow("importar") << QStringList{"importar",     "--cia",  "001",
                                                 "--usuario",    "SYSDBA", "--carpeta",
                                                 folder_.path(), "--tipo", "bmp"};
        QTest::newRow("ayuda") << QStringList{"--help"};
    }

    void failedWriteOfStandardOutput() {
        QFETCH(QStringList, args);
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
            q.Params.paramByName("DES").setAsString("A\tB\r\nC\\D");
            q.Params.paramByName("COD").setAsString(code);
            q.execSQL();
            c.close();
        }
        const Run r = run({"faltantes", "--cia", "001", "--usuario", "SYSDBA"});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1 + 180);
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
        text.start(QStringLiteral("pdftotext"),
                   {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(60000));
        const QStringList pages =
            QString::fromUtf8(text.readAllStandardOutput()).split('\f', Qt::SkipEmptyParts);
        QCOMPARE(pages.size(), m.captured(1).toInt());
        QVERIFY(pages.value(0).contains(QStringLiteral("Busqueda de Artículos")));
        QVERIFY(pages.value(0).contains(QStringLiteral("Page. 1")));
        const QString all = pages.join(QString());
        QVERIFY(all.contains(QRegularExpression(QStringLiteral("\\b123\\s"))));
        QVERIFY(all.contains(QStringLiteral("Impreso: ") +
                             QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))));

        // A folder that does not exist: status 2 and no file.
        const Run bad = run({"faltantes", "--cia", "001", "--usuario", "SYSDBA", "--imprimir",
                             folder_.filePath("no/hay/x.pdf")});
        QCOMPARE(bad.status, 2);
        QVERIFY2(bad.err.contains(QStringLiteral("Cannot create file")), qPrintable(bad.err));
    }

    void helpExplainsUsage() {
        const Run r = run({"--help"});
        QCOMPARE(r.status, 0);
        QVERIFY(r.out.contains("impimagenes importar"));
        QVERIFY(r.out.contains("--imprimir ARCHIVO.pdf"));
        QVERIFY(r.out.contains("ISC_PASSWORD"));
    }
};

QTEST_MAIN(BatchModeTest)
#include "BatchModeTest.moc"
