// The missing-images list printed to PDF: the batch mode's "--imprimir" against LibreOffice
// converting the same rows (the CSV "--guardar" writes) to PDF, side by side, at 10,000 and
// 100,000 missing articles (median of several rounds; peak memory of each child process).
// In process, on the same rows shown by a grid configured like the window's: the time from the
// print command to the first complete page, the time per page, and the page store's bytes per
// page.
//
//   bench_print_listing [--filas N[,N...]] [--rondas R] [--sin-libreoffice] [--solo-proceso]
//
// The demo companies are built embedded in a temporary folder (one in ten articles has a
// picture, so N missing rows need N / 0.9 articles).
#include "../BenchSupport.h"
#include "DemoBuilder.h"
#include "DemoDatabase.h"
#include "GridFactory.h"
#include "PdfPageWriter.h"
#include "TClientDataSet.h"
#include "TDBGridEh.h"
#include "TDBGridEhWidget.h"
#include "TDataSource.h"
#include "TPrintDBGridEh.h"
#include "TPrinterPreview.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct ChildRun {
    int status = -1;
    double seconds = 0;
    long peakKb = 0;
};

// Runs a program and waits for it, with its wall time and peak resident memory (wait4 reports
// the largest of the child and the descendants it waited for).
ChildRun runChild(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    ChildRun r;
    const auto t0 = std::chrono::steady_clock::now();
    std::fflush(stdout); // the child must not write this process's buffered output again
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid == 0) {
        for (const std::string& e : env)
            putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        if (!freopen("/dev/null", "w", stdout)) _exit(127);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.peakKb = usage.ru_maxrss;
    return r;
}

int pdfPages(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(60000);
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
        if (line.startsWith(QLatin1String("Pages:"))) return line.mid(6).trimmed().toInt();
    return -1;
}

struct InProcess {
    double firstPageMs = 0;
    double seconds = 0;
    double pdfSeconds = 0;
    int pages = 0;
    std::size_t bytesPerPage = 0;
};

// The same rows in memory, printed as "&Imprimir" prints them, into a page store.
InProcess renderInProcess(long rows) {
    TClientDataSet ds(nullptr, "CRepcliente");
    ds.addField("ARTI_COD", TFieldType::ftString, 15).DisplayLabel = "C\xF3"
                                                                     "digo";
    ds.addField("ARTI_DES", TFieldType::ftString, 60).DisplayLabel = "Descripci\xF3n";
    ds.createDataSet();
    TField& c = ds.fieldByName("ARTI_COD");
    TField& d = ds.fieldByName("ARTI_DES");
    long added = 0;
    for (long i = 0; added < rows; ++i) {
        if (DemoBuilder::articleHasPhoto(i)) continue;
        ds.append();
        c.setAsString(DemoBuilder::articleCode(i));
        d.setAsString(DemoBuilder::articleDescription(i));
        ds.post();
        ++added;
    }
    ds.first();
    TDataSource source("DFaltantes");
    source.setDataSet(&ds);
    std::unique_ptr<TDBGridEhWidget> widget(CreateDBGridEh2(&source, nullptr));
    TPrintDBGridEh print;
    ConfigurePrintDBGridEh1(print);
    print.DBGridEh = &widget->Grid();
    print.DefineSubstitutes({QStringLiteral("%[Today]"), QStringLiteral("12/12/2026")});
    TPrinterPreview store;
    InProcess r;
    QElapsedTimer t;
    bool first = true;
    store.OnOpenPreviewer = [&] {
        if (first) r.firstPageMs = t.nsecsElapsed() / 1e6;
        first = false;
    };
    t.start();
    print.RenderTo(store);
    r.seconds = t.nsecsElapsed() / 1e9;
    r.pages = store.PageCount();
    r.bytesPerPage = r.pages > 0 ? store.MemoryBytes() / static_cast<std::size_t>(r.pages) : 0;
    QTemporaryDir dir;
    t.restart();
    WritePagesToPdf(store, dir.filePath(QStringLiteral("listado.pdf")));
    r.pdfSeconds = t.nsecsElapsed() / 1e9;
    return r;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallGridFontSubstitutions();
    std::vector<long> sizes{10000, 100000};
    int rounds = 3;
    bool libreoffice = true;
    bool inProcessOnly = false; // only the page store figures, no batch runs
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--filas" && i + 1 < args.size()) {
            sizes.clear();
            for (const QString& n : args[++i].split(','))
                sizes.push_back(n.toLong());
        } else if (args[i] == "--rondas" && i + 1 < args.size()) {
            rounds = std::max(1, args[++i].toInt());
        } else if (args[i] == "--sin-libreoffice") {
            libreoffice = false;
        } else if (args[i] == "--solo-proceso") {
            inProcessOnly = true;
            libreoffice = false;
        }
    }
    DemoDatabase::ensureLockDirectory();
    QTemporaryDir scratch;
    const std::string home = "HOME=" + scratch.filePath("home").toStdString();
    QDir().mkpath(scratch.filePath("home"));
    if (libreoffice) {
        // LibreOffice builds its profile on the first run: not part of any measurement.
        QFile warm(scratch.filePath("warm.csv"));
        warm.open(QIODevice::WriteOnly);
        warm.write("a;b\n1;2\n");
        warm.close();
        runChild({"soffice", "--headless", "--convert-to", "pdf", "--outdir",
                  scratch.path().toStdString(), warm.fileName().toStdString()},
                 {home});
    }

    std::printf("%9s %7s | %9s %9s %9s | %9s %9s | %6s | %9s %9s %9s\n", "rows", "pages", "ours s",
                "ms/page", "peak MB", "LO s", "peak MB", "ratio", "1st pg ms", "B/page",
                "store MB");
    for (long rows : sizes) {
        if (inProcessOnly) {
            const InProcess in = renderInProcess(rows);
            std::printf("%9ld %7d | %9.2f %9.2f %9s | %9s %9s | %6s | %9.1f %9zu %9.1f\n", rows,
                        in.pages, in.seconds + in.pdfSeconds,
                        (in.seconds + in.pdfSeconds) * 1000 / std::max(1, in.pages), "-", "-",
                        "-", "-", in.firstPageMs, in.bytesPerPage,
                        in.bytesPerPage * static_cast<double>(in.pages) / 1048576.0);
            std::printf("          in process: render %.2f s, PDF %.2f s\n", in.seconds,
                        in.pdfSeconds);
            continue;
        }
        DemoOptions o;
        o.destino = scratch.filePath(QString("demo%1").arg(rows)).toStdString();
        o.articulos = rows * 10 / 9; // rows + rows / 9, one in ten with a picture
        o.archivos = 0;
        o.imagenes = false;
        DemoBuilder demo(o);
        demo.build();
        const std::vector<std::string> env{"VELARIX_REGISTRO=" + demo.registro().string(),
                                           "ISC_PASSWORD=masterkey", home};
        const std::vector<std::string> base{IMPIMAGENES_EXE, "faltantes", "--cia",
                                            "001",           "--usuario", "SYSDBA"};

        const QString pdf = scratch.filePath(QString("ours%1.pdf").arg(rows));
        std::vector<double> ours;
        long oursPeak = 0;
        for (int r = 0; r < rounds; ++r) {
            auto a = base;
            a.insert(a.end(), {"--imprimir", pdf.toStdString()});
            const ChildRun run = runChild(a, env);
            if (run.status != 0) {
                std::fprintf(stderr, "impimagenes --imprimir failed (%d)\n", run.status);
                return 1;
            }
            ours.push_back(run.seconds);
            oursPeak = std::max(oursPeak, run.peakKb);
        }
        const int pages = pdfPages(pdf);

        double lo = 0;
        long loPeak = 0;
        if (libreoffice) {
            const QString csv = scratch.filePath(QString("rows%1.csv").arg(rows));
            auto a = base;
            a.insert(a.end(), {"--guardar", csv.toStdString()});
            if (runChild(a, env).status != 0) {
                std::fprintf(stderr, "impimagenes --guardar failed\n");
                return 1;
            }
            std::vector<double> times;
            for (int r = 0; r < rounds; ++r) {
                const ChildRun run =
                    runChild({"soffice", "--headless", "--convert-to", "pdf", "--outdir",
                              scratch.path().toStdString(), csv.toStdString()},
                             {home});
                times.push_back(run.seconds);
                loPeak = std::max(loPeak, run.peakKb);
            }
            lo = median(times);
        }
        const InProcess in = renderInProcess(rows);
        const double t = median(ours);
        std::printf("%9ld %7d | %9.2f %9.2f %9.1f | %9.2f %9.1f | %6.1f | %9.1f %9zu %9.1f\n", rows,
                    pages, t, pages > 0 ? t * 1000 / pages : 0.0, oursPeak / 1024.0, lo,
                    loPeak / 1024.0, libreoffice && t > 0 ? lo / t : 0.0, in.firstPageMs,
                    in.bytesPerPage, in.bytesPerPage * static_cast<double>(in.pages) / 1048576.0);
        std::fflush(stdout);
    }
    std::printf("ratio: LibreOffice time / ours (target >= 3). ms/page should stay flat from "
                "the smaller to the larger list.\n");
    return 0;
}
