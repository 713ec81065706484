// Title clicks, sort markers and their order, the local index they build, and the record set
// keeping that order over a refill.
#include "SortSearchFixture.h"
#include "TCDSDatasetFeaturesEh.h"
#include "TDBGridEhSorting.h"
#include "TDatasetFeaturesEh.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Titles with a non-ASCII letter, written as Windows-1252 bytes as the fixture's texts are.
const std::string kCodigo = "C\xF3"
                            "digo";
const std::string kDescripcion = "Descripci\xF3n";

// Four articles in an unsorted order; B2 and C3 share the description pera, so sorting by
// description alone leaves their order to a second key.
SortSearchGrid MissingList() {
    return SortSearchGrid({{"ARTI_COD", kCodigo}, {"ARTI_DES", kDescripcion}},
                          {{"B2", "pera"}, {"A1", "manzana"}, {"C3", "pera"}, {"A2", "uva"}});
}

// The marker and sort index of every column, in column order, compared as whole vectors.
struct Marks {
    std::vector<TSortMarkerEh> markers;
    std::vector<int> indexes;
};

Marks MarksOf(TDBGridEh& g) {
    Marks m;
    for (int i = 0; i < g.Columns().Count(); ++i) {
        m.markers.push_back(g.Columns()[i].Title().SortMarker());
        m.indexes.push_back(g.Columns()[i].Title().SortIndex());
    }
    return m;
}

// Field names of SortOrderColumns, the columns in sort-key order, which need not be column order.
std::vector<std::string> OrderNames(TDBGridEh& g) {
    std::vector<std::string> names;
    for (TDBGridColumnEh* c : g.SortOrderColumns)
        names.push_back(c->FieldName());
    return names;
}

// One sequence of title clicks with the markers, indexes and semicolon-separated field lists it
// must leave; descFields lists only the descending keys.
struct ClickCase {
    const char* name;
    std::vector<std::pair<int, bool>> clicks; // column, Ctrl held
    std::vector<TSortMarkerEh> markers;
    std::vector<int> indexes;
    std::string fields, descFields;
};

} // namespace

TEST(TitleSorting, ClickSequencesBuildTheIndexLists) {
    // In these cases smDownEh stands for ascending and smUpEh for descending; an unmarked column
    // has index 0 and marked ones count from 1 in key order. Plain clicks on one column flip it
    // between the two, a plain click drops the other columns' markers, and a third Ctrl-click
    // removes the column's own marker.
    const std::vector<ClickCase> cases = {
        {"first click sorts ascending", {{0, false}}, {smDownEh, smNoneEh}, {1, 0}, "ARTI_COD", ""},
        {"second click descending",
         {{0, false}, {0, false}},
         {smUpEh, smNoneEh},
         {1, 0},
         "ARTI_COD",
         "ARTI_COD"},
        {"third click ascending again",
         {{0, false}, {0, false}, {0, false}},
         {smDownEh, smNoneEh},
         {1, 0},
         "ARTI_COD",
         ""},
        {"ctrl-click adds a second column",
         {{0, false}, {1, true}},
         {smDownEh, smDownEh},
         {1, 2},
         "ARTI_COD;ARTI_DES",
         ""},
        {"descending first, ascending second",
         {{1, true}, {1, true}, {0, true}},
         {smDownEh, smUpEh},
         {2, 1},
         "ARTI_DES;ARTI_COD",
         "ARTI_DES"},
        {"ctrl-click three times removes the marker",
         {{0, true}, {0, true}, {0, true}},
         {smNoneEh, smNoneEh},
         {0, 0},
         "",
         ""},
        {"plain click drops the other markers",
         {{0, false}, {1, true}, {1, false}},
         {smNoneEh, smUpEh},
         {0, 1},
         "ARTI_DES",
         "ARTI_DES"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto t = MissingList();
        for (auto [column, ctrl] : c.clicks)
            t.click(column, ctrl);
        const Marks m = MarksOf(t.grid());
        EXPECT_EQ(m.markers, c.markers);
        EXPECT_EQ(m.indexes, c.indexes);
        // BuildSortLists turns the grid's markers into the two field lists checked below.
        const auto lists = TCDSDatasetFeaturesEh::BuildSortLists(t.grid());
        EXPECT_EQ(lists.fields, c.fields);
        EXPECT_EQ(lists.descFields, c.descFields);
        // A list of n fields has n-1 semicolons, so the expected key count is the semicolons plus
        // one, or 0 for an empty list: ARTI_DES;ARTI_COD gives 2.
        const auto expected =
            c.fields.empty()
                ? std::size_t{0}
                : static_cast<std::size_t>(std::count(c.fields.begin(), c.fields.end(), ';') + 1);
        EXPECT_EQ(t.grid().SortOrderColumns.size(), expected);
    }
}

TEST(TitleSorting, PlainClicksReorderTheRecordSetAtOnce) {
    auto t = MissingList();
    t.cds.last();
    t.click(0);
    EXPECT_EQ(t.cds.indexName(), "SortIndexEh");
    EXPECT_EQ(t.order(0), (std::vector<std::string>{"A1", "A2", "B2", "C3"}));
    EXPECT_EQ(t.cds.recNo(), 1) << "sorting goes to the first record";
    EXPECT_FALSE(t.grid().SortPending);
    // A second plain click reverses the same key at once and again lands on record 1.
    t.click(0);
    EXPECT_EQ(t.order(0), (std::vector<std::string>{"C3", "B2", "A2", "A1"}));
    EXPECT_EQ(t.cds.recNo(), 1);
}

TEST(TitleSorting, CtrlClicksWaitForTheCtrlRelease) {
    auto t = MissingList();
    t.click(1);       // Descripción ascending: manzana, pera (B2, C3), uva
    t.click(0, true); // Código as second key, pending
    t.click(0, true); // ... descending, still pending
    EXPECT_TRUE(t.grid().SortPending);
    // Until the Ctrl release the record set keeps the description order from the first click.
    EXPECT_EQ(t.order(0), (std::vector<std::string>{"A1", "B2", "C3", "A2"}));
    t.grid().KeyUp(Qt::Key_Shift, Qt::ControlModifier);
    EXPECT_TRUE(t.grid().SortPending) << "only the Ctrl release runs the sort";
    t.grid().KeyUp(Qt::Key_Control, Qt::NoModifier);
    EXPECT_FALSE(t.grid().SortPending);
    // Ties on pera are now broken by code descending, putting C3 before B2.
    EXPECT_EQ(t.order(0), (std::vector<std::string>{"A1", "C3", "B2", "A2"}));
    EXPECT_EQ(OrderNames(t.grid()), (std::vector<std::string>{"ARTI_DES", "ARTI_COD"}));
}

TEST(TitleSorting, LosingTheFocusRunsAPendingSort) {
    auto t = MissingList();
    t.click(0, true);
    // A Ctrl-click on an unsorted list changes only the marker; the records keep their natural
    // order until the grid loses the focus.
    EXPECT_EQ(t.order(0), (std::vector<std::string>{"B2", "A1", "C3", "A2"}));
    t.grid().Exit();
    EXPECT_FALSE(t.grid().SortPending);
    EXPECT_EQ(t.order(0), (std::vector<std::string>{"A1", "A2", "B2", "C3"}));
    // A second loss of focus with nothing pending sorts nothing.
    t.cds.setIndexName({});
    t.grid().Exit();
    EXPECT_EQ(t.cds.indexName(), "");
}

TEST(TitleSorting, RemovingTheLastMarkerReturnsToTheNaturalOrder) {
    auto t = MissingList();
    t.click(0, true);
    // Each Ctrl release applies what the markers show at that moment: first code ascending, then,
    // after the marker cycles through descending to none, no key at all.
    t.grid().KeyUp(Qt::Key_Control, {});
    t.click(0, true);
    t.click(0, true);
    t.grid().KeyUp(Qt::Key_Control, {});
    EXPECT_EQ(t.cds.indexName(), "");
    EXPECT_EQ(t.order(0), (std::vector<std::string>{"B2", "A1", "C3", "A2"}));
    const auto names = t.cds.indexDefNames();
    EXPECT_TRUE(std::find(names.begin(), names.end(), "SortIndexEh") == names.end());
}

TEST(TitleSorting, RemovingTheMiddleOfThreeRenumbers) {
    // One row is enough: only markers and their indexes are checked here, not record order.
    SortSearchGrid t({{"A", "A"}, {"B", "B"}, {"C", "C"}}, {{"1", "2", "3"}});
    t.click(0, true);
    t.click(1, true);
    t.click(2, true);
    EXPECT_EQ(MarksOf(t.grid()).indexes, (std::vector<int>{1, 2, 3}));
    t.click(1, true); // B descending
    t.click(1, true); // B none
    // A's index stays 1 and C's moves down from 3 to 2, leaving no gap.
    EXPECT_EQ(MarksOf(t.grid()).indexes, (std::vector<int>{1, 0, 2}));
    EXPECT_EQ(OrderNames(t.grid()), (std::vector<std::string>{"A", "C"}));
}

TEST(TitleSorting, SortIndexSwapsPositionsWithItsHolder) {
    SortSearchGrid t({{"A", "A"}, {"B", "B"}, {"C", "C"}}, {{"1", "2", "3"}});
    t.click(0, true);
    t.click(1, true);
    t.click(2, true);
    // C, holder of 3, takes 1 and A, holder of 1, takes C's old 3; B keeps 2.
    t.col(2).Title().SetSortIndex(1);
    EXPECT_EQ(MarksOf(t.grid()).indexes, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(OrderNames(t.grid()), (std::vector<std::string>{"C", "B", "A"}));
    t.col(0).Title().SetSortIndex(7);  // nobody holds 7: ignored
    t.col(0).Title().SetSortIndex(-1); // counts as 0: ignored for a marked column
    EXPECT_EQ(MarksOf(t.grid()).indexes, (std::vector<int>{3, 2, 1}));
}

TEST(TitleSorting, BulkChangesRebuildTheOrderFromSortIndex) {
    SortSearchGrid t({{"A", "A"}, {"B", "B"}, {"C", "C"}}, {{"1", "2", "3"}});
    TDBGridEh& g = t.grid();
    // Loading: columns come with their stored markers and positions.
    g.Columns().BeginUpdate();
    // Inside BeginUpdate a fourth column D is added and markers and indexes are set; D stays
    // unmarked.
    g.Columns().Add().SetFieldName("D");
    t.col(2).Title().SetSortMarker(smUpEh);
    t.col(2).Title().SetSortIndex(1);
    t.col(0).Title().SetSortMarker(smDownEh);
    t.col(0).Title().SetSortIndex(2);
    EXPECT_TRUE(g.SortOrderColumns.empty()) << "during the update values are only stored";
    g.Columns().EndUpdate();
    // EndUpdate rebuilds the key order from the stored indexes: C with 1 first, then A with 2.
    EXPECT_EQ(OrderNames(g), (std::vector<std::string>{"C", "A"}));

    // An update that changed no column itself: the list is put right before it is used.
    g.Columns().BeginUpdate();
    // Only the two indexes are swapped, so A now holds 1 and C holds 2.
    t.col(2).Title().SetSortIndex(2);
    t.col(0).Title().SetSortIndex(1);
    g.Columns().EndUpdate();
    // The Ctrl-click on B is the first use of the list after the update; B is appended as the
    // third key.
    t.click(1, true);
    EXPECT_EQ(OrderNames(g), (std::vector<std::string>{"A", "C", "B"}));
    EXPECT_EQ(t.col(1).Title().SortIndex(), 3);

    // A deleted column leaves the list; the rest closes up.
    g.Columns().Delete(0);
    EXPECT_EQ(OrderNames(g), (std::vector<std::string>{"C", "B"}));
    EXPECT_EQ(t.col(1).Title().SortIndex(), 1); // C
    EXPECT_EQ(t.col(0).Title().SortIndex(), 2); // B
}

TEST(TitleSorting, SingleColumnMarking) {
    auto t = MissingList();
    t.click(0);
    t.click(1, true);
    // Switching multi-column marking off keeps the first column's marker only.
    t.grid().SetOptionsEh(t.grid().OptionsEh().exclude(dghMultiSortMarking));
    EXPECT_EQ(MarksOf(t.grid()).markers, (std::vector<TSortMarkerEh>{smDownEh, smNoneEh}));
    EXPECT_EQ(OrderNames(t.grid()), (std::vector<std::string>{"ARTI_COD"}));
    // Without it a Ctrl-click moves the single marker too.
    t.click(1, true);
    EXPECT_EQ(MarksOf(t.grid()).markers, (std::vector<TSortMarkerEh>{smNoneEh, smDownEh}));
    EXPECT_EQ(MarksOf(t.grid()).indexes, (std::vector<int>{0, 1}));
    // Clearing the only marker by hand empties the key list.
    t.col(1).Title().SetSortMarker(smNoneEh);
    EXPECT_TRUE(t.grid().SortOrderColumns.empty());
}

TEST(TitleSorting, WithoutAutoSortMarkingClicksChangeNothing) {
    auto t = MissingList();
    t.grid().SetOptionsEh(t.grid().OptionsEh().exclude(dghAutoSortMarking));
    t.click(0);
    EXPECT_EQ(t.col(0).Title().SortMarker(), smNoneEh);
    // Setting a marker directly and announcing the change still builds no SortIndexEh index in
    // this mode.
    t.col(0).Title().SetSortMarker(smDownEh);
    TDBGridEhSorting::SortMarkingChanged(t.grid());
    EXPECT_EQ(t.cds.indexName(), "");
}

TEST(TitleSorting, OnSortMarkingChangedReplacesTheDefaultSort) {
    auto t = MissingList();
    int calls = 0;
    // When the OnSortMarkingChanged hook is set it is called once per click, and the grid's own
    // local sort is not run.
    t.search->OnSortMarkingChanged = [&](TDBGridEh&) { ++calls; };
    t.click(0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(t.cds.indexName(), "");
}

TEST(TitleSorting, RefillKeepsTheOrderTheMarkersShow) {
    // Provider-backed grid, so a close and open fetches the rows again.
    SortSearchGrid t({{"ARTI_COD", kCodigo}, {"ARTI_DES", kDescripcion}},
                     {{"B2", "pera"}, {"A1", "manzana"}, {"C3", "kiwi"}}, true);
    // Two plain clicks: description descending.
    t.click(1);
    t.click(1);
    EXPECT_EQ(t.order(1), (std::vector<std::string>{"pera", "manzana", "kiwi"}));
    // F8: the list is refilled from the database, with a new row, and no click.
    t.provider->rows = {{"D4", "lima"}, {"B2", "pera"}, {"A1", "manzana"}, {"C3", "kiwi"}};
    t.cds.close();
    t.cds.open();
    // Two fetches: the constructor's open and the refill.
    EXPECT_EQ(t.provider->opens, 2);
    EXPECT_EQ(t.order(1), (std::vector<std::string>{"pera", "manzana", "lima", "kiwi"}));
    EXPECT_EQ(t.col(1).Title().SortMarker(), smUpEh);
}

TEST(TitleSorting, SortingAtTheSourceRefetches) {
    SortSearchGrid t({{"ARTI_COD", kCodigo}}, {{"B"}, {"A"}}, true);
    // With SortLocal off the click asks the source again instead of building a local index.
    t.grid().SortLocal = false;
    t.click(0);
    EXPECT_EQ(t.provider->opens, 2);
    EXPECT_EQ(t.order(0), (std::vector<std::string>{"B", "A"})) << "the query gives the order";
}

TEST(TitleSorting, FeatureRegistry) {
    // A features object that only counts ApplySorting calls, in place of a real sort.
    struct Counting : TDatasetFeaturesEh {
        int* calls;
        explicit Counting(int* c) : calls(c) {}
        void ApplySorting(TDBGridEh&, TClientDataSet&) override { ++*calls; }
    };
    // Whatever happens below, the grids of later tests find the registry as the program has it.
    struct Restore {
        // Removes the TDataSet entry added below and registers a fresh TCDSDatasetFeaturesEh for
        // TClientDataSet, overwriting the counting one.
        ~Restore() {
            UnregisterDatasetFeaturesEh("TDataSet");
            RegisterDatasetFeaturesEh("TClientDataSet", std::make_shared<TCDSDatasetFeaturesEh>());
        }
    } restore;
    int dataSetCalls = 0, cdsCalls = 0;
    // A class chain runs from the record set's own class to the root; lookup takes the first
    // registered name along it.
    const TClassChainEh chain{"TMyClientDataSet", "TClientDataSet", "TDataSet", "TObject"};
    EXPECT_NE(dynamic_cast<TCDSDatasetFeaturesEh*>(GetDatasetFeaturesForClassChain(chain)),
              nullptr);
    RegisterDatasetFeaturesEh("TDataSet", std::make_shared<Counting>(&dataSetCalls));
    EXPECT_NE(dynamic_cast<TCDSDatasetFeaturesEh*>(GetDatasetFeaturesForClassChain(chain)), nullptr)
        << "the nearest registered class wins";
    EXPECT_NE(dynamic_cast<Counting*>(GetDatasetFeaturesForClassChain({"TSQLQuery", "TDataSet"})),
              nullptr);
    // A chain with no registered name along it gets no features.
    EXPECT_EQ(GetDatasetFeaturesForClassChain({"TSQLQuery", "TObject"}), nullptr);

    // A second registration of the same name, in other letter case, replaces the first.
    RegisterDatasetFeaturesEh("tclientdataset", std::make_shared<Counting>(&cdsCalls));
    // The new grid's click goes to the counting object, so no index is built.
    auto t = MissingList();
    t.click(0);
    EXPECT_EQ(cdsCalls, 1);
    EXPECT_EQ(t.cds.indexName(), "");

    // A record set whose class has no features is never sorted; the markers still change.
    UnregisterDatasetFeaturesEh("TClientDataSet");
    UnregisterDatasetFeaturesEh("TDataSet");
    // The second click on column 0 still turns its marker to descending, with neither counter
    // moving.
    t.click(0);
    EXPECT_EQ(t.col(0).Title().SortMarker(), smUpEh);
    EXPECT_EQ(cdsCalls, 1);
    EXPECT_EQ(dataSetCalls, 0);
}

TEST(TitleSorting, MarkerDisplay) {
    struct Case {
        int width;
        TSortMarkerEh marker;
        int index, count, numberWidth;
        bool triangle, number;
        int strip;
    };
    // numberWidth is 6 in every case. The triangle strip is 16 pixels, 22 with the number beside
    // it, and is drawn when width - 4 still holds it; below that the number alone stays while
    // width - 4 holds its 6 pixels (10 does, 9 does not). A single sort column never shows a
    // number.
    const std::vector<Case> cases = {
        {80, smNoneEh, 0, 0, 6, false, false, 0},
        {80, smDownEh, 1, 1, 6, true, false, 16}, // one sort column: no number
        {80, smUpEh, 2, 2, 6, true, true, 22},
        {26, smUpEh, 2, 2, 6, true, true, 22}, // exactly fits: width - 4 = strip
        {25, smUpEh, 2, 2, 6, false, true, 6}, // narrow: the number only
        {10, smUpEh, 2, 2, 6, false, true, 6},
        {9, smUpEh, 2, 2, 6, false, false, 0},    // not even the number
        {19, smDownEh, 1, 1, 6, false, false, 0}, // narrow, single sort: nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        const auto d =
            TDBGridEhSorting::SortMarkerDisplay(c.width, c.marker, c.index, c.count, c.numberWidth);
        EXPECT_EQ(d.triangle, c.triangle);
        EXPECT_EQ(d.number, c.number);
        EXPECT_EQ(d.stripWidth, c.strip);
    }
}
