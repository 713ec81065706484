// Saving the missing-images list after select-all in each of the five file types, and the
// clipboard copy in all five formats, on an in-memory list shown by a grid configured like the
// window's. Reference: Python's csv module writing the same rows from memory.
//
//   bench_export_save [--filas N] [--copiar N] [--dir DIR]
//
// Each file type runs in a child process of its own so that its peak memory is its own.
#include "CopyGridToClipboard.h"
#include "GridFactory.h"
#include "TClientDataSet.h"
#include "TDBGridEh.h"
#include "TDBGridEhWidget.h"
#include "TDataSource.h"
#include "TSaveSelectionCommand.h"

#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace {
using Clock = std::chrono::steady_clock;

long statusKb(const char* key) {
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::string(key).size()));
    return -1;
}

// Codes and descriptions as the demo company has them: up to 15 and up to 60 characters, with
// accented letters.
std::string code(int i) {
    return "ART" + std::to_string(1000000 + i);
}
std::string description(int i) {
    static const char* words[] = {"TORNILLO",   "TUERCA", "ARANDELA", "PERNO",      "CA\xD1O",
                                  "V\xC1LVULA", "CODO",   "UNI\xD3N", "ABRAZADERA", "TAPA"};
    return std::string(words[i % 10]) + " DE ACERO INOXIDABLE " + std::to_string(i % 997) + "/" +
           std::to_string(i % 13) + "\" N\xBA " + std::to_string(i);
}

struct List {
    TClientDataSet ds{nullptr, "CRepcliente"};
    TDataSource source{"DFaltantes"};
    std::unique_ptr<TDBGridEhWidget> widget;
    explicit List(int rows) {
        ds.addField("ARTI_COD", TFieldType::ftString, 15).DisplayLabel = "C\xF3"
                                                                         "digo";
        ds.addField("ARTI_DES", TFieldType::ftString, 60).DisplayLabel = "Descripci\xF3n";
        ds.createDataSet();
        TField& c = ds.fieldByName("ARTI_COD");
        TField& d = ds.fieldByName("ARTI_DES");
        for (int i = 0; i < rows; ++i) {
            ds.append();
            c.setAsString(code(i));
            d.setAsString(description(i));
            ds.post();
        }
        ds.first();
        source.setDataSet(&ds);
        widget.reset(CreateDBGridEh2(&source, nullptr));
        widget->Grid().SetClientSize(500, 600);
        widget->Grid().Selection().SelectAll();
    }
};

int runOneType(int type, int rows, const QString& dir) {
    List list(rows);
    const long baseKb = statusKb("VmRSS:");
    const QString name = dir + "/Articulossinfoto";
    const auto t0 = Clock::now();
    QString written;
    // Profiling aid: repeat the save so that it outweighs building the list.
    const int repeat = std::max(1, qEnvironmentVariableIntValue("BENCH_REPETIR"));
    for (int i = 0; i < repeat; ++i)
        written = TSaveSelectionCommand::SaveGridToFile(list.widget->Grid(), name, type, false);
    const double s = std::chrono::duration<double>(Clock::now() - t0).count() / repeat;
    const double mb = QFileInfo(written).size() / 1e6;
    std::printf("%s %.4f %.2f %ld %ld\n", qPrintable(TSaveSelectionCommand::Extension(type)), s, mb,
                baseKb, statusKb("VmHWM:"));
    return 0;
}

double pythonCsv(int rows, const QString& dir, double& mb) {
    // The same rows in memory first; only the writing is timed.
    const QString script = QStringLiteral(R"(
import csv, sys, time
n = int(sys.argv[1]); path = sys.argv[2]
words = [b"TORNILLO", b"TUERCA", b"ARANDELA", b"PERNO", b"CA\xd1O", b"V\xc1LVULA", b"CODO",
         b"UNI\xd3N", b"ABRAZADERA", b"TAPA"]
rows = [("ART%d" % (1000000 + i), (words[i % 10] + b" DE ACERO INOXIDABLE %d/%d\" N\xba %d"
         % (i % 997, i % 13, i)).decode("cp1252")) for i in range(n)]
t = time.perf_counter()
with open(path, "w", encoding="cp1252", newline="") as f:
    w = csv.writer(f, delimiter=";", quoting=csv.QUOTE_ALL, lineterminator="\r\n")
    w.writerow(["C\u00f3digo", "Descripci\u00f3n"])
    w.writerows(rows)
print(time.perf_counter() - t)
)");
    QProcess p;
    const QString path = dir + "/python.csv";
    p.start("python3", {"-c", script, QString::number(rows), path});
    p.waitForFinished(-1);
    mb = QFileInfo(path).size() / 1e6;
    return p.readAllStandardOutput().trimmed().toDouble();
}
} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallGridFontSubstitutions();
    int rows = 1000000, copyRows = 100000, only = 0;
    QString dir;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--filas")
            rows = std::atoi(argv[i + 1]);
        else if (a == "--copiar")
            copyRows = std::atoi(argv[i + 1]);
        else if (a == "--dir")
            dir = argv[i + 1];
        else if (a == "--tipo")
            only = std::atoi(argv[i + 1]);
    }
    QTemporaryDir tmp;
    if (dir.isEmpty()) dir = tmp.path();
    if (only) return runOneType(only, rows, dir);

    std::printf("Guardar %d filas tras seleccionar todo (cada tipo en su propio proceso)\n", rows);
    std::printf("%-5s %9s %9s %9s %12s %12s\n", "tipo", "s", "MB", "MB/s", "RSS base MB",
                "pico MB");
    double csvSeconds = 0;
    for (int type = 1; type <= 5; ++type) {
        // A worksheet holds 65,536 rows: the XLS save of a longer list is refused before
        // writing, so it is measured on the most rows it can hold (title row included).
        const int typeRows = type == 5 ? std::min(rows, 65535) : rows;
        QProcess p;
        p.start(
            QCoreApplication::applicationFilePath(),
            {"--tipo", QString::number(type), "--filas", QString::number(typeRows), "--dir", dir});
        p.waitForFinished(-1);
        const QStringList f = QString::fromLatin1(p.readAllStandardOutput()).split(' ');
        if (f.size() < 5) {
            std::printf("tipo %d failed: %s\n", type, p.readAllStandardError().constData());
            continue;
        }
        const double s = f[1].toDouble(), mb = f[2].toDouble();
        if (type == 2) csvSeconds = s;
        std::printf("%-5s %9.3f %9.1f %9.1f %12.1f %12.1f%s\n", qPrintable(f[0]), s, mb, mb / s,
                    f[3].toDouble() / 1024, f[4].toDouble() / 1024,
                    typeRows != rows ? qPrintable(QStringLiteral("  (%1 filas)").arg(typeRows))
                                     : "");
    }
    double pyMb = 0;
    const double py = pythonCsv(rows, dir, pyMb);
    std::printf("python csv %9.3f %9.1f %9.1f   CSV ratio (python / nuestro): %.1fx\n", py, pyMb,
                pyMb / py, csvSeconds > 0 ? py / csvSeconds : 0.0);

    List list(copyRows);
    const auto t0 = Clock::now();
    CopyGridToClipboard(list.widget->Grid(), false);
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    std::printf("Copiar %d filas en los cinco formatos: %.3f s\n", copyRows, s);
    return 0;
}
