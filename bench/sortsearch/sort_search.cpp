// Title sorting and quick search on the missing-images list at 250,000 and 1,000,000 rows:
// a plain title click sorting by ARTI_DES, a Ctrl-click pair sorted on the Ctrl release, and a
// quick search whose only match is the last record. Prints each figure, its ratio to the
// reference, and how it grew from the smaller list against n log n.
#include "MemTable.h"
#include "TClientDataSet.h"
#include "TComponentOwner.h"
#include "TCustomProvider.h"
#include "TDBGridEh.h"
#include "TDBGridEhSortSearch.h"
#include "TDataSource.h"

#include <QApplication>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace {

// The articles as the query brings them: ordered by code; the last code is the only one that
// begins with Z.
class ArticlesProvider : public TCustomProvider {
  public:
    // Keeps the row count for AS_GetRecords; the provider name matches the ProviderName the record
    // set asks for in Run.
    ArticlesProvider(TComponentOwner* owner, int rows)
        : TCustomProvider(owner, "PRepcliente"), rows_(rows) {}
    // Builds rows_ records from a fixed seed, so the 250,000-row list equals the first quarter of
    // the million-row one except for its last code. Each step of the linear congruential seed
    // picks a word from bits 8 up (mod 12), a size from bits 16 up (mod 7) and a number from bits
    // 4 up (mod 1000), giving for example "clavo M6 x 417".
    std::unique_ptr<MemTable> AS_GetRecords(int, int& recordsOut, const std::string&,
                                            const TParams&) override {
        static const char* const words[] = {"tornillo", "tuerca",         "arandela", "clavo",
                                            "broca",    "lija",           "martillo", "alicate",
                                            "llave",    "destornillador", "sierra",   "cola"};
        static const char* const sizes[] = {"M3", "M4", "M5", "M6", "M8", "M10", "M12"};
        auto table = std::make_unique<MemTable>(std::vector<MemColumn>{
            {"ARTI_COD", TFieldType::ftString, 15}, {"ARTI_DES", TFieldType::ftString, 60}});
        MemTable::RowBuilder b(*table);
        std::uint32_t seed = 12345;
        char code[16];
        for (int i = 0; i < rows_; ++i) {
            seed = seed * 1664525u + 1013904223u;
            // Eight characters plus the terminator fit code[16]; with 250,000 rows the codes run
            // A0000000 to A0249998, then Z0249999.
            std::snprintf(code, sizeof code, "%c%07d", i == rows_ - 1 ? 'Z' : 'A', i);
            std::string des = std::string(words[(seed >> 8) % 12]) + " " + sizes[(seed >> 16) % 7] +
                              " x " + std::to_string((seed >> 4) % 1000);
            // Every word starts with a lower-case ASCII letter, so subtracting 32 gives its
            // capital; about one description in three is capitalised, so the sort sees mixed case.
            if ((seed >> 20) % 3 == 0) des[0] = static_cast<char>(des[0] - 32);
            b.setText(0, code);
            b.setText(1, des);
            b.append();
        }
        // The query reports exactly the rows it built.
        recordsOut = rows_;
        return table;
    }
    TParams AS_GetParams() override { return {}; }
    // Read-only benchmark data: nothing to apply, so no errors are reported.
    TErrorPacket AS_ApplyUpdates(const TDelta&, int, int& errorCount) override {
        errorCount = 0;
        return {};
    }

  private:
    int rows_;
};

// Uses the monotonic clock, so a change of the wall clock during a run cannot distort a figure.
double Seconds(const std::function<void()>& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Figures {
    double engine, click, pair, quick;
};

// Each size gets its own owner, record set and grid, so the second run reuses nothing from the
// first. The steps run in a fixed order, and each untimed reset returns the grid to the query's
// order before the next timing.
Figures Run(int rows) {
    TComponentOwner owner;
    ArticlesProvider provider(&owner, rows);
    TClientDataSet cds(&owner, "CRepcliente");
    cds.addField("ARTI_COD", TFieldType::ftString, 15);
    cds.addField("ARTI_DES", TFieldType::ftString, 60);
    cds.ProviderName = "PRepcliente";
    cds.open();
    TDataSource ds("DFaltantes");
    ds.setDataSet(&cds);

    TDBGridEh grid;
    grid.SetOptionsEh({dghFixed3D, dghHighlightFocus, dghClearSelection, dghAutoSortMarking,
                       dghMultiSortMarking, dghEnterAsTab, dghIncSearch, dghRowHighlight,
                       dghDialogFind, dghColumnResize, dghColumnMove});
    grid.ColumnDefValues().Title.TitleButton = true;
    grid.SortLocal = true;
    grid.Columns().Add().SetFieldName("ARTI_COD");
    grid.Columns().Add().SetFieldName("ARTI_DES");
    grid.SetDataSource(&ds);
    grid.SetClientSize(500, 600);
    TDBGridEhSortSearch& search = grid.Extensions().InstallSortSearch();
    TDBGridColumnEh& cod = grid.Columns()[0];
    TDBGridColumnEh& des = grid.Columns()[1];

    Figures f{};
    // The record set's own index on ARTI_DES, without the grid, for comparison.
    f.engine = Seconds([&] {
        // Measures index building by the record set alone, the floor that the grid's own sorting
        // is compared against.
        cds.addIndex("Bench", "ARTI_DES");
        cds.setIndexName("Bench");
    });
    // Returns to the default order before deleting the index, so the timed title click starts from
    // the query's order.
    cds.setIndexName({});
    cds.deleteIndex("Bench");

    // A plain click sorts at once by ARTI_DES.
    f.click = Seconds([&] { grid.TitleClick(des, Qt::NoModifier); });

    // Back to the query's order, untimed.
    des.Title().SetSortMarker(smNoneEh);
    // Clearing the marker alone does not reorder; flagging a pending sort and releasing Ctrl
    // applies it.
    grid.SortPending = true;
    grid.KeyUp(Qt::Key_Control, Qt::NoModifier);

    // With Ctrl held the clicks only mark the columns; the sort runs on the Ctrl release, so all
    // three steps are timed together.
    f.pair = Seconds([&] {
        grid.TitleClick(des, Qt::ControlModifier);
        grid.TitleClick(cod, Qt::ControlModifier);
        grid.KeyUp(Qt::Key_Control, Qt::NoModifier);
    });
    // A sort made by the grid leaves the record set on the index named SortIndexEh.
    if (cds.indexName() != "SortIndexEh") std::printf("!! the Ctrl-click pair did not sort\n");

    des.Title().SetSortMarker(smNoneEh);
    cod.Title().SetSortMarker(smNoneEh);
    grid.SortPending = true;
    grid.KeyUp(Qt::Key_Control, Qt::NoModifier);
    // The search starts on ARTI_COD at the first record; only the last code begins with Z, so the
    // search has to pass every row before it finds a match.
    grid.SetCol(0);
    cds.first();
    grid.KeyDown(Qt::Key_F, Qt::ControlModifier);
    f.quick = Seconds([&] { grid.KeyPress('z'); });
    // Record numbers count from 1, so the last record's number equals rows.
    if (cds.recNo() != rows || grid.QuickSearchText != "Z")
        std::printf("!! the quick search did not reach the last record\n");
    search.EndQuickSearch();
    return f;
}

} // namespace

int main(int argc, char** argv) {
    // Set before QApplication is created, so the run needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int small = 250000, large = 1000000;
    const Figures a = Run(small);
    const Figures b = Run(large);
    // For 1,000,000 against 250,000 rows: 4 × 19.93 / 17.93 ≈ 4.45, the growth an n log n sort
    // would show.
    const double nlogn = (large * std::log2(double(large))) / (small * std::log2(double(small)));
    // Prints the large figure, its ratio to the reference and its growth over the small run; a
    // zero small figure prints growth 0 instead of dividing by it.
    const auto line = [&](const char* what, double sa, double sb, double reference) {
        std::printf("%-44s %8.3f s  (ref %.1f s, ratio %.2f)   growth x%.2f from %d rows "
                    "(n log n: x%.2f)\n",
                    what, sb, reference, sb / reference, sa > 0 ? sb / sa : 0.0, small, nlogn);
    };
    std::printf("Sorting and quick search, %d rows\n", large);
    std::printf("%-44s %8.3f s  (the record set alone, no reference)\n",
                "index on ARTI_DES built by the record set", b.engine);
    line("title click sorting by ARTI_DES", a.click, b.click, 1.0);
    line("Ctrl-click pair, sorted on Ctrl release", a.pair, b.pair, 1.5);
    line("quick search, only match the last record", a.quick, b.quick, 0.3);
    return 0;
}
