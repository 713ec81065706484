// Grid speed on a small and a huge record set: painting a 40-row view and moving the current
// record must not depend on the number of records. Prints both figures and their ratio.
//   bench_grid_view [small_rows] [large_rows]     (defaults 100 and 1000000)
#include "GridFactory.h"
#include "TClientDataSet.h"
#include "TDBGridEh.h"
#include "TDBGridEhWidget.h"
#include "TDataSource.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// Builds a two-column client data set of `rows` records, binds it through a data source to a grid
// widget and gives the grid room for exactly 40 data rows, so each benchmark step works on the
// same visible window whatever the set size.
struct Fixture {
    TClientDataSet cds{nullptr, "CRepcliente"};
    TDataSource ds{"DFaltantes"};
    std::unique_ptr<TDBGridEhWidget> widget;

    explicit Fixture(int rows) {
        cds.addField("ARTI_COD", TFieldType::ftString, 15, true).DisplayLabel = "C\xF3"
                                                                                "digo";
        cds.addField("ARTI_DES", TFieldType::ftString, 60, true).DisplayLabel = "Descripci\xF3n";
        cds.createDataSet();
        TField& cod = cds.fieldByName("ARTI_COD");
        TField& des = cds.fieldByName("ARTI_DES");
        char code[32];
        for (int i = 0; i < rows; ++i) {
            // Codes are zero-padded to nine digits, e.g. i = 42 gives "A000000042", so their text
            // order matches insertion order.
            std::snprintf(code, sizeof code, "A%09d", i);
            cds.append();
            cod.setAsString(code);
            des.setAsString(std::string("Art\xED"
                                        "culo de prueba n\xFA"
                                        "mero ") +
                            code);
            cds.post();
        }
        cds.first();
        ds.setDataSet(&cds);
        widget.reset(CreateDBGridEh2(&ds, nullptr));
        TDBGridEh& g = widget->Grid();
        g.SetFocused(true);
        // Height is the title row plus 40 data rows, e.g. a 20-pixel title and 18-pixel rows give
        // 20 + 720 = 740 pixels, so a paint covers 40 records.
        g.SetClientSize(500, g.TitleRowHeight() + 40 * g.DataRowHeight());
    }
    TDBGridEh& grid() { return widget->Grid(); }
};

// Processor time of the calling thread only, in microseconds: seconds times 1e6 plus nanoseconds
// divided by 1e3, e.g. 2 s and 500,000 ns give 2,000,500 us.
double ThreadCpuMicros() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
}

// Mean microseconds of processor time per call (the machine is shared, so wall time would
// measure the neighbours too), over enough calls to last about 0.3 s.
double Measure(const std::function<void()>& op) {
    // The first call is left out of both the count and the timed span.
    op(); // warm up
    int n = 0;
    const double start = ThreadCpuMicros();
    // Runs until 0.3 s of thread time have passed and at least 20 calls were made; the clock reads
    // inside the loop are part of the mean.
    while (ThreadCpuMicros() - start < 300000.0 || n < 20) {
        op();
        ++n;
    }
    return (ThreadCpuMicros() - start) / n;
}

struct Figures {
    double paint, down, pageDown, ctrlEnd, wheel;
};

Figures Run(int rows) {
    Fixture f(rows);
    TDBGridEh& g = f.grid();
    QImage image(g.ClientWidth(), g.ClientHeight(), QImage::Format_RGB32);
    Figures r{};
    // The current record in the middle of the set, so moves never meet an end.
    f.cds.setRecNo(rows / 2);
    r.paint = Measure([&] {
        QPainter p(&image);
        f.widget->PaintTo(p, image.rect());
    });
    // Every measured action alternates direction so the current record swings around the middle
    // instead of drifting to an end; `forward` is shared by all four measurements and never reset.
    bool forward = true;
    r.down = Measure([&] {
        g.KeyDown(forward ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier);
        forward = !forward;
    });
    r.pageDown = Measure([&] {
        g.KeyDown(forward ? Qt::Key_PageDown : Qt::Key_PageUp, Qt::NoModifier);
        forward = !forward;
    });
    r.ctrlEnd = Measure([&] {
        g.KeyDown(forward ? Qt::Key_End : Qt::Key_Home, Qt::ControlModifier);
        forward = !forward;
    });
    // Ctrl+End / Ctrl+Home leave the current record at one end, so the middle is set again before
    // the wheel steps.
    f.cds.setRecNo(rows / 2);
    r.wheel = Measure([&] {
        g.MouseWheel(forward ? -1 : 1);
        forward = !forward;
    });
    return r;
}

} // namespace

int main(int argc, char** argv) {
    // A platform already set in the environment wins; otherwise the offscreen one lets the
    // benchmark run without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallGridFontSubstitutions();
    const int small = argc > 1 ? std::atoi(argv[1]) : 100;
    const int large = argc > 2 ? std::atoi(argv[2]) : 1000000;

    // These wall-clock spans include building and filling the set as well as every measurement,
    // and are printed only as set-up figures.
    const auto t0 = Clock::now();
    const Figures a = Run(small);
    const auto t1 = Clock::now();
    const Figures b = Run(large);
    const auto t2 = Clock::now();

    std::printf(
        "grid view: %d rows vs %d rows, 40-row view offscreen (CPU microseconds per action)\n",
        small, large);
    std::printf("%-28s %12s %12s %8s\n", "action", "small", "large", "ratio");
    auto line = [](const char* what, double x, double y) {
        // The ratio is large over small, e.g. 300 and 330 us give 1.10; near 1 means the cost does
        // not depend on the record count.
        std::printf("%-28s %12.1f %12.1f %8.2f\n", what, x, y, y / x);
    };
    line("repaint 40 rows", a.paint, b.paint);
    line("Down / Up", a.down, b.down);
    line("Page Down / Page Up", a.pageDown, b.pageDown);
    line("Ctrl+End / Ctrl+Home", a.ctrlEnd, b.ctrlEnd);
    line("wheel step", a.wheel, b.wheel);
    std::printf("repaint target: < 5000 us; measured %.0f us (%s)\n", b.paint,
                b.paint < 5000 ? "met" : "NOT met");
    std::printf("(set-up incl. filling: %.1f s small, %.1f s large)\n",
                std::chrono::duration<double>(t1 - t0).count(),
                std::chrono::duration<double>(t2 - t1).count());
    return 0;
}
