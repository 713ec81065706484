// The preview window on the missing list of 100,000 articles, as "&Imprimir" fills it: time to
// the window showing page 1 and to the last page available; then the repaint of a page turn
// and of a zoom change on an A4 sheet recorded at 600 dpi, against one frame (16 ms).
//   bench_print_preview [rows]     (default 100000; run under xvfb-run or offscreen)
#include "GridFactory.h"
#include "PrintMacros.h"
#include "PrintWindow.h"
#include "TClientDataSet.h"
#include "TDBGridEh.h"
#include "TDBGridEhWidget.h"
#include "TDataSource.h"
#include "TPreviewBox.h"
#include "TPreviewFormEh.h"
#include "TPrintDBGridEh.h"
#include "TPrinterPreview.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QEvent>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {
constexpr double FrameMs = 16.0;

struct Listing {
    TClientDataSet cds{nullptr, "CRepcliente"};
    TDataSource ds{"DFaltantes"};
    std::unique_ptr<TDBGridEhWidget> widget;
    TPrintDBGridEh print;

    explicit Listing(int rows) {
        cds.addField("ARTI_COD", TFieldType::ftString, 15, true).DisplayLabel = "C\xF3"
                                                                                "digo";
        cds.addField("ARTI_DES", TFieldType::ftString, 60, true).DisplayLabel = "Descripci\xF3n";
        cds.createDataSet();
        TField& cod = cds.fieldByName("ARTI_COD");
        TField& des = cds.fieldByName("ARTI_DES");
        char code[32];
        for (int i = 1; i <= rows; ++i) {
            std::snprintf(code, sizeof code, "A%07d", i);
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
        widget->Grid().SetClientSize(321, 200);
        ConfigurePrintDBGridEh1(print);
    }
    // What "&Imprimir" does once the grid has the focus.
    void Imprimir() {
        print.DBGridEh = &widget->Grid();
        print.DefineSubstitutes(
            {QStringLiteral("%[Today]"), printmacros::ShortDate(QDate::currentDate())});
        print.RunPreview();
    }
};

// Notes the moment the page panel is first painted with a complete page on it.
class FirstPaint : public QObject {
  public:
    QElapsedTimer* clock = nullptr;
    double ms = -1;
    TPreviewBox* box = nullptr;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && ms < 0 && box->Printer().PageCount() >= 1) {
            const bool r = QObject::eventFilter(o, e);
            ms = static_cast<double>(clock->nsecsElapsed()) / 1e6;
            return r;
        }
        return false;
    }
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Milliseconds of one synchronous repaint after `change`, median of `rounds`.
double RepaintMs(TPreviewBox& box, int rounds, const std::function<void(int)>& change) {
    std::vector<double> t;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer c;
        c.start();
        change(i);
        box.PagePanel()->repaint();
        t.push_back(static_cast<double>(c.nsecsElapsed()) / 1e6);
    }
    return Median(t);
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    InstallGridFontSubstitutions();
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    InstallPrintWindow([](const std::exception& e) { std::fprintf(stderr, "%s\n", e.what()); });

    TPreviewFormEh& form = PreviewFormEh();
    TPreviewBox& box = *form.PreviewEh1;
    // The figures are for an A4 sheet at 600 dpi, whatever printer this machine has.
    box.Printer().SetSheet(TSheetMetrics{});
    std::printf("Preview of the missing list, %d articles, A4 at 600 dpi\n", rows);
    Listing listing(rows);

    FirstPaint first;
    QElapsedTimer clock;
    first.clock = &clock;
    first.box = &box;
    box.PagePanel()->installEventFilter(&first);
    clock.start();
    listing.Imprimir();
    const double lastMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    QApplication::processEvents();
    const int pages = box.Printer().PageCount();
    std::printf("  pages                          %8d\n", pages);
    std::printf("  \"&Imprimir\" to page 1 shown   %8.1f ms\n", first.ms);
    std::printf("  \"&Imprimir\" to last page      %8.1f ms  (%.3f ms per page)\n", lastMs,
                lastMs / std::max(1, pages));

    // Reference: the same job into a page store of its own, no window and no input looked at.
    {
        TPrinterPreview bare;
        const auto keep = TPrintDBGridEh::ProcessPendingInput;
        TPrintDBGridEh::ProcessPendingInput = nullptr;
        listing.print.DBGridEh = &listing.widget->Grid();
        QElapsedTimer c;
        c.start();
        listing.print.RenderTo(bare);
        const double bareMs = static_cast<double>(c.nsecsElapsed()) / 1e6;
        TPrintDBGridEh::ProcessPendingInput = keep;
        std::printf("  same job without window       %8.1f ms  (preview / bare %.2f)\n", bareMs,
                    lastMs / bareMs);
    }

    const QSize panel = box.PagePanel()->size();
    const int rounds = 41;
    struct Case {
        const char* what;
        int mode;
    } views[] = {{"whole page", vmWholePage}, {"100 %", 3}, {"200 %", 1}};
    std::printf("  repaint (median of %d; page %dx%d at whole page)\n", rounds, panel.width(),
                panel.height());
    for (const Case& v : views) {
        box.SetViewMode(v.mode);
        QApplication::processEvents();
        const double turn = RepaintMs(box, rounds, [&](int i) {
            box.SetPageIndex(1 + (i * 7919) % std::max(1, pages)); // scattered pages
        });
        std::printf("    page turn, %-11s        %8.2f ms  (%.2f x one frame)\n", v.what, turn,
                    turn / FrameMs);
    }
    const double zoom =
        RepaintMs(box, rounds, [&](int i) { box.SetViewMode(i % 2 ? vmWholePage : 3); });
    std::printf("    zoom change, whole page <-> 100 %% %6.2f ms  (%.2f x one frame)\n", zoom,
                zoom / FrameMs);
    return 0;
}
