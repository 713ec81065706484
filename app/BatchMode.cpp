#include "BatchMode.h"

#include "ImportCommand.h"
#include "MissingImagesCommand.h"
#include "TDBGridEhWidget.h"
#include "TSaveSelectionCommand.h"
#include "Tfdm.h"
#include "Tflumaroc.h"
#include "Windows1252.h"
#include "platform/ErrorText.h"
#include "platform/MessageBoxes.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMap>
#include <cstdio>

namespace {

const char* const usage =
    "Uso:\n"
    "  impimagenes importar --servidor RAIZ --cia CODIGO --usuario USUARIO --carpeta CARPETA "
    "--tipo EXTENSION\n"
    "  impimagenes faltantes --servidor RAIZ --cia CODIGO --usuario USUARIO\n"
    "                        [--guardar ARCHIVO [--formato txt|csv|htm|rtf|xls]]\n"
    "\n"
    "importar guarda como imagen de cada artículo los archivos de la carpeta cuyo nombre, hasta\n"
    "el primer punto, es el código del artículo, e informa una línea por archivo encontrado.\n"
    "faltantes lista los artículos sin imagen, o los guarda en ARCHIVO (formato por --formato o\n"
    "por la extensión del archivo; txt si no se indica).\n"
    "\n"
    "--servidor toma por omisión el primero de SERVIDORES.cfg y --usuario la variable ISC_USER.\n"
    "La clave se toma sólo de la variable de entorno ISC_PASSWORD.\n"
    "\n"
    "Estado de salida: 0 todo guardado (o lista producida), 1 alguna imagen rechazada por la\n"
    "base de datos, 2 cualquier error (argumentos, conexión, carpeta, archivo ilegible).\n";

void say(FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

QString fromAnsi(const std::string& text) {
    return Windows1252::toQString(text);
}

struct Arguments {
    QString command;
    QMap<QString, QString> options;
};

// Options come in pairs "--name value"; each may appear once.
bool parse(const QStringList& args, Arguments& out, QString& problem) {
    static const QStringList importOptions = {"--servidor", "--cia", "--usuario", "--carpeta",
                                              "--tipo"};
    static const QStringList listOptions = {"--servidor", "--cia", "--usuario", "--guardar",
                                            "--formato"};
    out.command = args.value(0);
    const QStringList& known =
        out.command == QLatin1String("importar") ? importOptions : listOptions;
    for (qsizetype i = 1; i < args.size(); i += 2) {
        const QString& name = args[i];
        if (!known.contains(name)) {
            problem = QStringLiteral("Opción desconocida para %1: %2").arg(out.command, name);
            return false;
        }
        if (i + 1 >= args.size()) {
            problem = QStringLiteral("Falta el valor de %1").arg(name);
            return false;
        }
        if (out.options.contains(name)) {
            problem = QStringLiteral("La opción %1 aparece dos veces").arg(name);
            return false;
        }
        out.options.insert(name, args[i + 1]);
    }
    return true;
}

} // namespace

namespace BatchMode {

bool requested(int argc, char* argv[]) {
    (void)argv;
    return argc > 1;
}

int run(int argc, char* argv[]) {
    // Scheduled runs have no screen; the window is built but never shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);

    const QString first = args.value(0);
    if (first == QLatin1String("--help") || first == QLatin1String("-h") ||
        first == QLatin1String("ayuda")) {
        std::fputs(usage, stdout);
        return 0;
    }
    if (first != QLatin1String("importar") && first != QLatin1String("faltantes")) {
        say(stderr, QStringLiteral("Orden desconocida: %1").arg(first));
        std::fputs(usage, stderr);
        return 2;
    }
    Arguments a;
    QString problem;
    if (!parse(args, a, problem)) {
        say(stderr, problem);
        std::fputs(usage, stderr);
        return 2;
    }
    const bool importing = a.command == QLatin1String("importar");

    // Every box of the window goes to standard error; an error-kind one fails the run.
    bool failed = false;
    MessageBoxes::setSink([&failed](MessageBoxes::Kind kind, const QString&, const QString& text) {
        QString line = text;
        line.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
            .replace(QLatin1Char('\r'), QLatin1Char('\n'));
        line.replace(QStringLiteral("\n\n"), QStringLiteral(" "));
        say(stderr, line);
        if (kind != MessageBoxes::Kind::Information) failed = true;
    });
    struct SinkReset {
        ~SinkReset() { MessageBoxes::setSink(nullptr); }
    } sinkReset;

    Tfdm fdm;
    Tflumaroc window(fdm);
    if (failed) return 2; // the installation could not be read

    const QString server = a.options.value("--servidor", window.Servidor->currentText());
    const QString user = a.options.value("--usuario", qEnvironmentVariable("ISC_USER"));
    const QString password = qEnvironmentVariable("ISC_PASSWORD");
    const QString company = a.options.value("--cia");
    QStringList missing;
    if (server.isEmpty())
        missing << QStringLiteral("--servidor (la lista de servidores está vacía)");
    if (company.isEmpty()) missing << QStringLiteral("--cia");
    if (user.isEmpty()) missing << QStringLiteral("--usuario (o ISC_USER)");
    if (password.isEmpty()) missing << QStringLiteral("la clave en ISC_PASSWORD");
    if (importing && a.options.value("--carpeta").isEmpty()) missing << QStringLiteral("--carpeta");
    if (importing && a.options.value("--tipo").isEmpty()) missing << QStringLiteral("--tipo");
    if (!missing.isEmpty()) {
        say(stderr, QStringLiteral("Falta: ") + missing.join(QStringLiteral(", ")));
        return 2;
    }
    int filterIndex = 1;
    const QString saveTo = a.options.value("--guardar");
    if (!importing && !saveTo.isEmpty()) {
        filterIndex =
            a.options.contains("--formato")
                ? TSaveSelectionCommand::FilterIndexForFormat(a.options.value("--formato"))
                : TSaveSelectionCommand::FilterIndexForFileName(saveTo);
        if (filterIndex == 0 && !a.options.contains("--formato")) filterIndex = 1;
        if (filterIndex == 0) {
            say(stderr, QStringLiteral("Formato desconocido: %1 (txt, csv, htm, rtf o xls)")
                            .arg(a.options.value("--formato")));
            return 2;
        }
    }

    if (window.Servidor->findText(server) < 0) window.Servidor->addItem(server);
    window.Servidor->setCurrentIndex(window.Servidor->findText(server));
    window.Tusua->setText(user);
    window.TClave->setText(password);
    window.Cia->setText(company);

    int stored = 0;
    int refused = 0;
    try {
        window.CiaExit();
        if (importing) {
            window.Dir->setText(a.options.value("--carpeta"));
            window.LDoc->setEditText(a.options.value("--tipo"));
            ImportCommand& import = window.importCommand();
            import.onMatched = [&](const std::string& code, const QString& fileName, bool ok,
                                   const std::string& reason) {
                (ok ? stored : refused)++;
            QString line = fromAnsi(code) + QLatin1Char('\t') + fileName + QLatin1Char('\t');
            if (ok) {
                line += QStringLiteral("guardada");
            } else {
                QString why = fromAnsi(reason).simplified();
                line += QStringLiteral("rechazada") +
                        (why.isEmpty() ? QString() : QStringLiteral(": ") + why);
            }
            say(stdout, line);
        };
        window.SpeedButton3Click();
        if (!failed)
            say(stdout, QStringLiteral("Archivos de tipo %1 revisados: %2. Guardadas: %3. "
                                       "Rechazadas: %4.")
                            .arg(window.LDoc->currentText())
                            .arg(import.filesListed)
                            .arg(stored)
                            .arg(refused));
    }
    else {
        window.SpeedButton4Click();
        TClientDataSet& list = window.CRepcliente;
        if (!saveTo.isEmpty()) {
            const QString written = TSaveSelectionCommand::SaveGridToFile(
                window.DBGridEh2->Grid(), saveTo, filterIndex, true);
            say(stderr,
                QStringLiteral("Guardado: %1 (%2 artículos)").arg(written).arg(list.recordCount()));
        } else {
            QStringList titles;
            for (TField* f : list.Fields())
                titles << fromAnsi(f->displayName());
            say(stdout, titles.join(QLatin1Char('\t')));
            for (int k = 0; k < list.recordCount(); ++k) {
                TClientDataSet::ReadingScope row(list, k);
                QStringList cells;
                for (TField* f : list.Fields())
                    cells << fromAnsi(f->displayText());
                say(stdout, cells.join(QLatin1Char('\t')));
            }
        }
    }
}
catch (const std::exception& e) {
    say(stderr, ErrorText::forException(e));
    return 2;
}
if (failed) return 2;
return refused > 0 ? 1 : 0;
} // namespace BatchMode

} // namespace BatchMode
