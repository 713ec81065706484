/*
 * Runs the program without its window. It reads a command word (importar or faltantes) and its
 * option pairs against one table, fills defaults from the installation and the environment, and
 * checks every value before any database connection is opened. It then either imports pictures
 * from a folder or lists, saves or prints the articles without picture. For the length of the run,
 * shared-code message boxes go to standard error, and any one that is not informational marks the
 * run failed. Per-file lines, the summary and the listing go through a CheckedOutput on standard
 * output, so a failed write also ends the run with status 2.
 */
#include "BatchMode.h"

#include "AppMessages.h"
#include "CheckedOutput.h"
#include "CommandRecordSets.h"
#include "CompanyConnection.h"
#include "GridFactory.h"
#include "ImportCommand.h"
#include "InstallationSettings.h"
#include "MissingImagesCommand.h"
#include "ParallelImport.h"
#include "PrintListingCommand.h"
#include "ProgressLine.h"
#include "TDBGridEh.h"
#include "TDataSource.h"
#include "TPrintDBGridEh.h"
#include "TSaveSelectionCommand.h"
#include "Tfdm.h"
#include "Windows1252.h"
#include "platform/ErrorText.h"
#include "platform/MessageBoxes.h"
#include "platform/StopSignals.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMap>
#include <QStringList>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Printed on standard output for help and on standard error after a wrong command or option; its
// exit-status section describes the same 0, 1 and 2 that run returns at its end.
const char* const usage =
    "Uso:\n"
    "  impimagenes importar --servidor RAIZ --cia CODIGO --usuario USUARIO --carpeta CARPETA "
    "--tipo EXTENSION\n"
    "                       [--conexiones N]\n"
    "  impimagenes faltantes --servidor RAIZ --cia CODIGO --usuario USUARIO\n"
    "                        [--guardar ARCHIVO [--formato txt|csv|htm|rtf|xls]]\n"
    "                        [--imprimir ARCHIVO.pdf]\n"
    "\n"
    "importar guarda como imagen de cada artículo los archivos de la carpeta cuyo nombre, hasta\n"
    "el primer punto, es el código del artículo, e informa una línea por archivo encontrado.\n"
    "faltantes lista los artículos sin imagen, uno por línea y sus columnas separadas por un\n"
    "tabulador; en los textos, \\ se escribe \\\\, el tabulador \\t, el retorno de carro \\r y el\n"
    "salto de línea \\n. Con --guardar los guarda en ARCHIVO (formato por --formato o por la\n"
    "extensión del archivo; txt si no se indica); --formato sólo vale con --guardar.\n"
    "Con --imprimir escribe en ARCHIVO.pdf el listado tal como lo imprime \"Imprimir\" (con la\n"
    "fecha de hoy); puede darse junto con --guardar.\n"
    "\n"
    "--servidor toma por omisión el primero de SERVIDORES.cfg y --usuario la variable ISC_USER.\n"
    "La clave se toma sólo de la variable de entorno ISC_PASSWORD.\n"
    "Sin orden, el programa abre su ventana (las opciones de Qt, como -style fusion, son suyas).\n"
    "\n"
    "importar lee sólo archivos regulares: una tubería, un socket o un dispositivo con nombre\n"
    "de imagen se informa \"omitido\" con el motivo. En una terminal, una línea de avance\n"
    "muestra los archivos hechos, los archivos por segundo y el tiempo que falta.\n"
    "Con --conexiones N (de 1 a 16; 1 si no se indica) importa por N conexiones a la vez a\n"
    "través de un servidor, con el mismo resultado que con una; las líneas por archivo salen\n"
    "en el orden en que terminan. Una base de datos local (sin servidor) admite sólo una.\n"
    "\n"
    "Estado de salida:\n"
    "  0  todo guardado (o lista producida); los archivos omitidos no cuentan como error.\n"
    "  1  la base de datos rechazó alguna imagen por sus datos (clave o restricción) y no\n"
    "     hubo otro error.\n"
    "  2  cualquier otro error, con su motivo: argumentos, conexión, derechos, disco, carpeta\n"
    "     ilegible, archivo ilegible, salida o archivo que no se pudo escribir, o la orden\n"
    "     interrumpida por SIGINT o SIGTERM (termina tras la transacción del archivo en curso).\n";

// More connections than this only queue on the server's disk and the machine's cores.
constexpr int mostConnections = 16;

// Bit values, so that OptionSpec::commands can name both commands at once (Importar | Faltantes is
// 3) and a test with & against the parsed command picks the options it allows; 0 stands for no
// known command.
enum Command : unsigned { Importar = 1, Faltantes = 2 };

// The options of each command, in one table: a new option is one more row.
struct OptionSpec {
    const char* name;
    unsigned commands; // Importar, Faltantes or both
    const char* needs; // another option it only makes sense with, or null
};
const OptionSpec optionSpecs[] = {
    {"--servidor", Importar | Faltantes, nullptr},
    {"--cia", Importar | Faltantes, nullptr},
    {"--usuario", Importar | Faltantes, nullptr},
    {"--carpeta", Importar, nullptr},
    {"--tipo", Importar, nullptr},
    {"--conexiones", Importar, nullptr},
    {"--guardar", Faltantes, nullptr},
    {"--formato", Faltantes, "--guardar"},
    {"--imprimir", Faltantes, nullptr},
};

// Linear search over the table. It returns null for a name that is an option of neither command;
// parse reports that as unknown, and requested then does not count the word as batch.
const OptionSpec* findOption(const QString& name) {
    for (const OptionSpec& spec : optionSpecs)
        if (name == QLatin1String(spec.name)) return &spec;
    return nullptr;
}

// Three spellings of help. As the first word, run answers any of them with the usage on standard
// output and status 0.
bool isHelp(const QString& word) {
    return word == QLatin1String("--help") || word == QLatin1String("-h") ||
           word == QLatin1String("ayuda");
}

// Writes the text in the local 8-bit encoding with a newline and flushes at once, so each message
// reaches the stream when it happens rather than when the program ends.
void say(FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

// Texts that reach this file as std::string (record-set fields, import outcomes) are decoded as
// Windows-1252 before they are printed.
QString fromAnsi(const std::string& text) {
    return Windows1252::toQString(text);
}

// command holds Importar, Faltantes or 0 for an unknown word; options maps each given option name
// to its value.
struct Arguments {
    unsigned command = 0;
    QMap<QString, QString> options;
};

// Options come in pairs "--name value"; each may appear once.
bool parse(const QStringList& args, Arguments& out, QString& problem) {
    // run calls parse only after checking this word, so command is always one of the two here.
    const QString& word = args.value(0);
    out.command = word == QLatin1String("importar")    ? Importar
                  : word == QLatin1String("faltantes") ? Faltantes
                                                       : 0u;
    // Steps two at a time from index 1: args[i] is the name and args[i + 1] its value. Example:
    // "importar --cia 01 --tipo jpg" visits i = 1 and i = 3.
    for (qsizetype i = 1; i < args.size(); i += 2) {
        const QString& name = args[i];
        const OptionSpec* spec = findOption(name);
        // An option of the other command also fails here, because its bits share none with
        // out.command: --guardar (Faltantes, 2) under importar (1) gives 2 & 1 = 0.
        if (!spec || !(spec->commands & out.command)) {
            problem = QStringLiteral("Opción desconocida para %1: %2").arg(word, name);
            return false;
        }
        // A name in last position has no value after it.
        if (i + 1 >= args.size()) {
            problem = QStringLiteral("Falta el valor de %1").arg(name);
            return false;
        }
        // QMap::insert would overwrite a repeat without notice, so a duplicate is rejected before
        // it.
        if (out.options.contains(name)) {
            problem = QStringLiteral("La opción %1 aparece dos veces").arg(name);
            return false;
        }
        out.options.insert(name, args[i + 1]);
    }
    // Dependencies are checked only after all pairs have been read, so --formato may come before
    // --guardar on the command line.
    for (const OptionSpec& spec : optionSpecs)
        if (spec.needs && out.options.contains(QLatin1String(spec.name)) &&
            !out.options.contains(QLatin1String(spec.needs))) {
            problem = QStringLiteral("La opción %1 sólo vale con %2").arg(spec.name, spec.needs);
            return false;
        }
    return true;
}

// Qt's own notes (a missing XDG_RUNTIME_DIR, font lookups) are no part of a scheduled run's
// report; only its errors still reach standard error.
void quietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& text) {
    // Installed as Qt's message handler for the whole batch run; debug, info and warning messages
    // are dropped.
    if (type == QtCriticalMsg || type == QtFatalMsg) say(stderr, text);
}

// Scoped guard whose destructor clears the message-box sink. The sink lambda captures run's local
// failed flag by reference, so clearing it on every way out of run, exceptions included, keeps the
// lambda from running after that flag is gone.
class SinkReset {
  public:
    SinkReset() = default;
    SinkReset(const SinkReset&) = delete;
    SinkReset& operator=(const SinkReset&) = delete;
    ~SinkReset() { MessageBoxes::setSink(nullptr); }
};

// The rows of the missing-images list as the terminal listing shows them.
void printListing(TClientDataSet& list, CheckedOutput& out) {
    // A header row from the display names comes first, then one row per record. Each cell passes
    // through listingCell, so tabs and line breaks in the data cannot split columns or lines.
    QStringList titles;
    for (TField* f : list.Fields())
        titles << BatchMode::listingCell(fromAnsi(f->displayName()));
    out.line(titles.join(QLatin1Char('\t')));
    // Stops early once the output has failed, since CheckedOutput drops every later line anyway.
    for (int k = 0; k < list.recordCount() && !out.failed(); ++k) {
        TClientDataSet::ReadingScope row(list, k);
        QStringList cells;
        for (TField* f : list.Fields())
            cells << BatchMode::listingCell(fromAnsi(f->displayText()));
        out.line(cells.join(QLatin1Char('\t')));
    }
}

// The end of a per-file line: what became of the file.
QString outcomeText(const ImportCommand::FileOutcome& file) {
    // simplified() collapses runs of whitespace, line breaks included, into single spaces, so a
    // multi-line reason stays on the file's one line; an empty reason adds no colon.
    const QString why = fromAnsi(file.reason).simplified();
    const QString because = why.isEmpty() ? QString() : QStringLiteral(": ") + why;
    switch (file.kind) {
    case ImportCommand::Kind::Stored:
        return QStringLiteral("guardada");
    case ImportCommand::Kind::Refused:
        return QStringLiteral("rechazada") + because;
    case ImportCommand::Kind::Failed:
        return QStringLiteral("error") + because;
    case ImportCommand::Kind::Skipped:
        return QStringLiteral("omitido") + because;
    }
    // Reached only for a kind value outside the four cases.
    return {};
}

// Ends a run whose report could not be written in full.
int outputFailed(const CheckedOutput& out) {
    // Status 2 for a report that could not be written, even if everything else succeeded; the
    // reason is the system text kept by CheckedOutput.
    say(stderr, QStringLiteral("No se pudo escribir en la salida estándar: %1").arg(out.reason()));
    return 2;
}

} // namespace

namespace BatchMode {

// A single pass, character by character. The backslash is escaped too, so an escape can be told
// apart from literal text: "C:\x" becomes "C:\\x", while "a", a real tab and "b" become "a\tb".
QString listingCell(const QString& text) {
    QString out;
    // The input length is the least the result can take; each escape adds one character.
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Example: "importar ..." and "--cia 01" count as batch; "-style fusion" does not, since -style is
// neither help nor a table option. With no arguments the answer is false.
bool requested(int argc, char* argv[]) {
    if (argc < 2) return false;
    const QString first = QString::fromLocal8Bit(argv[1]);
    return !first.startsWith(QLatin1Char('-')) || isHelp(first) || findOption(first);
}

// Signal handling and the message handler go in before QGuiApplication is built, and so does the
// platform choice, because Qt picks its platform plugin when the application object is
// constructed.
int run(int argc, char* argv[]) {
    StopSignals::install();
    qInstallMessageHandler(quietQtMessages);
    // Scheduled runs have no screen, and nothing here is shown on one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // mid(1) drops the program name, so args[0] is the command word.
    const QStringList args = QCoreApplication::arguments().mid(1);
    // Every report line on standard output goes through this object, so a failed write is
    // remembered and checked at the end.
    CheckedOutput out(stdout);

    const QString first = args.value(0);
    // Help is the only answer that goes to standard output; it exits 0 unless that output fails.
    if (isHelp(first)) {
        out.write(usage);
        return out.finish() ? 0 : outputFailed(out);
    }
    // A leading option with no command word gets its own message, and any other word is an unknown
    // command; both show the usage on standard error and exit 2.
    if (first != QLatin1String("importar") && first != QLatin1String("faltantes")) {
        say(stderr,
            first.startsWith(QLatin1Char('-'))
                ? QStringLiteral("Falta la orden (importar o faltantes) antes de %1").arg(first)
                : QStringLiteral("Orden desconocida: %1").arg(first));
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
    const bool importing = a.command == Importar;

    // A message box of the shared code goes to standard error; an error-kind one fails the run.
    bool failed = false;
    // Set before any shared code can raise a message box. The lambda captures failed by reference,
    // which is why SinkReset is declared right after.
    MessageBoxes::setSink([&failed](MessageBoxes::Kind kind, const QString&, const QString& text) {
        QString line = text;
        // CRLF and lone CR become LF, then each blank-line pair becomes one space: "A\r\n\r\nB"
        // turns into "A\n\nB" and then into "A B". Single line breaks stay.
        line.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
            .replace(QLatin1Char('\r'), QLatin1Char('\n'));
        line.replace(QStringLiteral("\n\n"), QStringLiteral(" "));
        say(stderr, line);
        // Every kind other than Information sets the flag, not only errors.
        if (kind != MessageBoxes::Kind::Information) failed = true;
    });
    const SinkReset sinkReset;

    // Only the import sets this, so faltantes never exits with 1.
    int refused = 0;
    try {
        // The installation is read only for its server list, when no server is given.
        QString server = a.options.value("--servidor");
        if (!a.options.contains("--servidor")) {
            server =
                InstallationSettings::loadServerList(InstallationSettings::installationDirectory())
                    .value(0);
            // Reading the server list may raise a message box through the sink; if that set
            // failed, stop here rather than report an empty server as missing.
            if (failed) return 2;
        }
        // The option wins over ISC_USER; the password has no option and comes only from the
        // environment.
        const QString user = a.options.value("--usuario", qEnvironmentVariable("ISC_USER"));
        const QString password = qEnvironmentVariable("ISC_PASSWORD");
        const QString company = a.options.value("--cia");
        // All missing values are collected and reported on one line, such as "Falta: --cia, la
        // clave en ISC_PASSWORD", rather than one per run.
        QStringList missing;
        if (server.isEmpty())
            missing << QStringLiteral("--servidor (la lista de servidores está vacía)");
        if (company.isEmpty()) missing << QStringLiteral("--cia");
        if (user.isEmpty()) missing << QStringLiteral("--usuario (o ISC_USER)");
        if (password.isEmpty()) missing << QStringLiteral("la clave en ISC_PASSWORD");
        if (importing && a.options.value("--carpeta").isEmpty())
            missing << QStringLiteral("--carpeta");
        if (importing && a.options.value("--tipo").isEmpty()) missing << QStringLiteral("--tipo");
        if (!missing.isEmpty()) {
            say(stderr, QStringLiteral("Falta: ") + missing.join(QStringLiteral(", ")));
            return 2;
        }
        // Used only with --guardar. An extension in the file name that maps to no format falls
        // back to 1 (txt, as the usage says), while a --formato value that maps to 0 is an error.
        int filterIndex = 1;
        const QString saveTo = a.options.value("--guardar");
        if (!saveTo.isEmpty()) {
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
        // connect checks the code again, but checking here makes a bad code fail before the
        // connection-count checks and before any data module is built. It throws, and the catch
        // below turns that into status 2.
        CompanyConnection::checkCompanyCode(company);
        int connections = 1;
        if (a.options.contains("--conexiones")) {
            bool number = false;
            // toInt accepts only a whole number: "abc", "0" and "17" all end here with status 2.
            connections = a.options.value("--conexiones").toInt(&number);
            if (!number || connections < 1 || connections > mostConnections) {
                say(stderr, QStringLiteral("--conexiones debe ser un número de 1 a %1: %2")
                                .arg(mostConnections)
                                .arg(a.options.value("--conexiones")));
                return 2;
            }
        }
        if (connections > 1 && !CompanyConnection::throughServer(server)) {
            say(stderr,
                QStringLiteral("--conexiones %1 necesita un servidor: la base de datos "
                               "local %2 la abre este programa con una sola conexión. "
                               "Indique un servidor en --servidor (por ejemplo "
                               "127.0.0.1:%3) o use --conexiones 1.")
                    .arg(connections)
                    .arg(QDir::toNativeSeparators(CompanyConnection::location(server, company)))
                    .arg(server));
            return 2;
        }

        // The first data module and its record sets serve both commands; only an import with
        // --conexiones above 1 adds more.
        Tfdm fdm;
        CommandRecordSets sets(fdm);
        CompanyConnection::connect(fdm.Velarix, server, company, user, password);
        // The further connections of an import spread over several, each with its record sets.
        std::vector<std::unique_ptr<Tfdm>> moreModules;
        std::vector<std::unique_ptr<CommandRecordSets>> moreSets;
        std::vector<CommandRecordSets*> allSets{&sets};
        // Each further connection gets its own data module and record sets, held by unique_ptr
        // until run's scope ends. allSets lists the first set and then each extra one for
        // ParallelImport.
        for (int c = 1; c < connections; ++c) {
            moreModules.push_back(std::make_unique<Tfdm>());
            moreSets.push_back(std::make_unique<CommandRecordSets>(*moreModules.back()));
            CompanyConnection::connect(moreModules.back()->Velarix, server, company, user,
                                       password);
            allSets.push_back(moreSets.back().get());
        }
        // The client library installs its own handling of both signals when it first
        // attaches; ours is put back, so that a stop comes only between two files.
        StopSignals::install();
        if (importing) {
            const QString folder =
                ImportCommand::withClosingSeparator(a.options.value("--carpeta"));
            const QString type = a.options.value("--tipo");
            ImportCommand import;
            ProgressLine progressLine(stderr, stdout);
            QStringList failures;
            ImportCommand::Result result;
            {
                // Scoped to the import call alone, so it ends before the summary and the stop
                // check below.
                const StopSignals::Graceful graceful;
                const auto showProgress = [&progressLine](int done, int total) {
                    progressLine.update(done, total);
                };
                // Called once per file. Each line holds code, file name and outcome separated by
                // tabs, such as "A100", "A100.jpg" and "guardada". Failed files are also kept, to
                // be repeated on standard error after the summary.
                const auto report = [&](const ImportCommand::FileOutcome& file) {
                    progressLine.makeWay();
                    out.line(fromAnsi(file.code) + QLatin1Char('\t') + file.fileName +
                             QLatin1Char('\t') + outcomeText(file));
                    if (file.kind == ImportCommand::Kind::Failed)
                        failures << file.fileName + QStringLiteral(": ") +
                                        fromAnsi(file.reason).simplified();
                };
                const auto stopRequested = [] { return StopSignals::requested(); };
                // With one connection the plain ImportCommand works on the first record sets; with
                // more, ParallelImport spreads the work over allSets. Both get the same three
                // callbacks.
                result = connections > 1
                             ? ParallelImport::run(folder, type, allSets, showProgress, report,
                                                   stopRequested)
                             : import.run(folder, type, sets, showProgress, report, stopRequested);
            }
            progressLine.finish();
            // Whether the folder exists is known only from the result, so a missing folder exits 2
            // before any summary is printed.
            if (!result.folderExists) {
                say(stderr, AppMessages::folderMissing + QLatin1Char(' ') + folder);
                return 2;
            }
            refused = result.refused;
            QString summary = QStringLiteral("Archivos de tipo %1 revisados: %2. Guardadas: %3. "
                                             "Rechazadas: %4.")
                                  .arg(type)
                                  .arg(result.filesDone)
                                  .arg(result.stored)
                                  .arg(result.refused);
            // The skipped and failed counts appear only when they are above zero.
            if (result.skipped > 0) summary += QStringLiteral(" Omitidos: %1.").arg(result.skipped);
            if (result.failed > 0) summary += QStringLiteral(" Con error: %1.").arg(result.failed);
            out.line(summary);
            for (const QString& failure : failures)
                say(stderr, QStringLiteral("No se guardó %1").arg(failure));
            // A stop by signal still prints the summary above, then marks the run failed so that
            // it exits 2.
            if (StopSignals::requested()) {
                say(stderr, QStringLiteral("Importación interrumpida por la señal %1: %2 de %3 "
                                           "archivos revisados.")
                                .arg(QString::fromLatin1(StopSignals::name(StopSignals::signal())))
                                .arg(result.filesDone)
                                .arg(result.filesListed));
                failed = true;
            }
            // A file-level error fails the run, while a refusal only counts in refused, which
            // gives status 1 when nothing else failed.
            if (result.failed > 0) failed = true;
        } else {
            TClientDataSet& list = sets.CRepcliente;
            // A count of zero or less is reported on standard error; the plain listing below still
            // writes its header row.
            if (MissingImagesCommand().run(list) <= 0) say(stderr, AppMessages::noMissingImages);
            const QString printTo = a.options.value("--imprimir");
            // The data source and grid are built only for saving or printing; the plain listing
            // reads the record set directly.
            if (!saveTo.isEmpty() || !printTo.isEmpty()) {
                TDataSource source("DFaltantes");
                source.setDataSet(&list);
                TDBGridEh grid;
                ConfigureDBGridEh2(grid, &source);
                if (!saveTo.isEmpty()) {
                    const QString written =
                        TSaveSelectionCommand::SaveGridToFile(grid, saveTo, filterIndex, true);
                    say(stderr, QStringLiteral("Guardado: %1 (%2 artículos)")
                                    .arg(written)
                                    .arg(list.recordCount()));
                }
                if (!printTo.isEmpty()) {
                    InstallGridFontSubstitutions();
                    TPrintDBGridEh print;
                    ConfigurePrintDBGridEh1(print);
                    const int pages = PrintGridToPdf(print, grid, printTo);
                    say(stderr,
                        QStringLiteral("Impreso: %1 (%2 páginas)")
                            .arg(QDir::toNativeSeparators(QFileInfo(printTo).absoluteFilePath()))
                            .arg(pages));
                }
            } else {
                printListing(list, out);
            }
        }
    } catch (const std::exception& e) {
        say(stderr, ErrorText::forException(e));
        return 2;
    }
    // The flush is checked first, so an unwritable report gives 2 with its own message even if the
    // command itself went fine; then come other failures, then refusals.
    if (!out.finish()) return outputFailed(out);
    if (failed) return 2;
    return refused > 0 ? 1 : 0;
}

} // namespace BatchMode
