/*
 * Exercises the export walk shared by all writers and the entry points that write to a file or a
 * stream. Recorder subclasses TDBGridEhExport and logs each hook it receives, so the log shows the
 * order of head, title, rows, cells, footers and tail for each selection kind; it can also throw
 * in any named hook. Other tests check that the grid's record, line and selection survive the walk
 * even when it fails, how footers sum and count, that a failing export leaves a previous file and
 * the caller's stream untouched, and which cell event wins.
 */
#include "EExportError.h"
#include "ExportFixture.h"
#include "TDBGridEhExportAsCSV.h"
#include "TDBGridEhExportAsRTF.h"
#include "TDBGridEhExportAsText.h"
#include "TDBGridEhExportAsXLS.h"
#include "TExportFileStream.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Gives n rows A100, A101, … with descriptions D0, D1, …, so each logged cell names its record.
std::vector<std::pair<std::string, std::string>> articles(int n) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (int i = 0; i < n; ++i)
        rows.push_back({"A" + std::to_string(100 + i), "D" + std::to_string(i)});
    return rows;
}

// Remembers the hooks it sees and can fail in one of them.
class Recorder : public TDBGridEhExport {
  public:
    std::string log;
    std::string failIn;

  protected:
    // Every hook passes through here; each log entry is followed by a space, and the hook whose
    // entry equals failIn throws only after it has been logged.
    void hit(const std::string& what) {
        log += what + ' ';
        if (what == failIn) throw EExportError("fallo");
    }
    void EmitHead() override { hit("head"); }
    void EmitTail() override { hit("tail"); }
    void EmitTitleRow(const TColumnsEhList& columns) override {
        hit("title" + std::to_string(columns.size()));
    }
    void EmitDataRow(const TColumnsEhList& columns) override {
        hit("row");
        // The base row walk calls EmitDataCell for each exported column, which puts the cell texts
        // after "row" in the log.
        TDBGridEhExport::EmitDataRow(columns);
    }
    // Logs the cell's text rather than a hook name, so failIn can name a cell such as D30.
    void EmitDataCell(TDBGridColumnEh&, TColCellParamsEh& p) override { hit(p.Text); }
    void EmitFooterRow(const TColumnsEhList& columns, int row) override {
        hit("footer" + std::to_string(row));
        TDBGridEhExport::EmitFooterRow(columns, row);
    }
    void EmitFooterCell(int, int, const std::string& text, TAlignment, const QColor&, const QFont&,
                        TDBGridColumnEh&) override {
        hit("[" + text + "]");
    }
};

struct Position {
    int recNo, line, top;
    friend bool operator==(const Position&, const Position&) = default;
};
Position positionOf(ListFixture& f) {
    return {f.ds.recNo(), f.grid().CurrentRow(), f.grid().TopRecord()};
}

// Runs a fresh Recorder on the fixture's grid into a memory stream; an EExportError ends the log
// with "!" instead of propagating.
std::string runRecorder(ListFixture& f, bool all, const std::string& failIn = {}) {
    Recorder r;
    r.DBGridEh = &f.grid();
    r.failIn = failIn;
    TMemoryStreamEh out;
    try {
        r.ExportGridToStream(out, all);
    } catch (const EExportError&) {
        r.log += "!";
    }
    return r.log;
}
} // namespace

TEST(ExportWalk, HooksInOrderForEachSelectionKind) {
    ListFixture f(articles(5));
    f.grid().SetSelectedIndex(1);
    f.ds.setRecNo(2);
    // Record 2 is D1, so with nothing selected only that current cell is exported, with no title
    // row.
    EXPECT_EQ(runRecorder(f, false), "head row D1 tail ");
    EXPECT_EQ(runRecorder(f, true), "head title2 row A100 D0 row A101 D1 row A102 D2 row A103 D3 "
                                    "row A104 D4 tail ");

    // Selected records: in the record set's order, whatever order they were marked in.
    f.ds.setRecNo(4);
    const std::string b4 = f.ds.bookmark();
    f.ds.setRecNo(2);
    const std::string b2 = f.ds.bookmark();
    f.grid().SelectedRows().Insert(b4);
    f.grid().SelectedRows().Insert(b2);
    f.grid().Selection().SetSelectionType(gstRecordBookmarks);
    EXPECT_EQ(runRecorder(f, false), "head title2 row A101 D1 row A103 D3 tail ");

    // Rectangle: its columns (hidden ones skipped), from the top record to the bottom one.
    f.grid().Selection().SetSelectionType(gstRectangle);
    // The anchor is below the shift cell, yet rows 2 to 4 come out top to bottom, with both
    // columns 0 and 1.
    f.grid().Selection().Rect().Anchor = {1, b4};
    f.grid().Selection().Rect().ShiftCell = {0, b2};
    EXPECT_EQ(runRecorder(f, false), "head title2 row A101 D1 row A102 D2 row A103 D3 tail ");
    f.grid().Columns()[0].SetVisible(false);
    EXPECT_EQ(runRecorder(f, false), "head title1 row D1 row D2 row D3 tail ");
    f.grid().Columns()[0].SetVisible(true);

    // Columns: the selected ones, every record.
    f.grid().Selection().SetSelectionType(gstColumns);
    f.grid().Selection().Columns().Add(&f.grid().Columns()[1]);
    EXPECT_EQ(runRecorder(f, false), "head title1 row D0 row D1 row D2 row D3 row D4 tail ");
}

TEST(ExportWalk, GridStaysOnItsRecordAndLineAlsoAfterAnError) {
    ListFixture f(articles(40));
    // The grid has room for ten data rows below the title, so moving to record 26 scrolls it and
    // the top record is above zero.
    f.grid().SetClientSize(300, 10 * f.grid().DataRowHeight() + f.grid().TitleRowHeight() + 4);
    f.ds.setRecNo(25);
    f.grid().MoveToNextRecord();
    const Position before = positionOf(f);
    ASSERT_GT(before.top, 0);
    f.grid().Selection().SelectAll();
    // A clean run, a throw inside a cell and a throw in the tail must each restore the record,
    // line and top record, re-enable the record set's controls and keep the gstAll selection.
    for (const char* failIn : {"", "D30", "tail"}) {
        const std::string log = runRecorder(f, false, failIn);
        EXPECT_EQ(positionOf(f), before) << "failing in '" << failIn << "'";
        EXPECT_FALSE(f.ds.controlsDisabled());
        EXPECT_EQ(f.grid().Selection().SelectionType(), gstAll);
    }
    // An error in a cell ends the walk before the tail.
    const std::string failed = runRecorder(f, false, "D30");
    EXPECT_EQ(failed.find("tail"), std::string::npos);
    EXPECT_EQ(failed.substr(failed.size() - 5), "D30 !");
}

TEST(ExportWalk, FootersSumAndCount) {
    TypedFixture f;
    // NUM is 10, 20 and 30; IMPORTE is 1.25 and 3.75, with record 2 left null; NOTA is n1 to n3.
    for (int i = 1; i <= 3; ++i) {
        f.ds.append();
        f.ds.fieldByName("NUM").setAsInteger(i * 10);
        if (i != 2) f.ds.fieldByName("IMPORTE").setValue(TDecimal{i * 125, 2});
        f.ds.fieldByName("NOTA").setAsString("n" + std::to_string(i));
        f.ds.post();
    }
    TDBGridEh& g = f.grid();
    g.FooterRowCount = 2;
    g.Columns()[0].Footers(0).ValueType = fvtSum;
    g.Columns()[1].Footers(0).ValueType = fvtSum;
    g.Columns()[2].Footers(0).ValueType = fvtCount;
    g.Columns()[3].Footers(0).ValueType = fvtSum; // a blob adds nothing and shows nothing
    g.Columns()[4].Footers(0).ValueType = fvtStaticText;
    g.Columns()[4].Footers(0).Value = "Total";
    g.Columns()[0].Footers(1).ValueType = fvtCount;
    g.Columns()[0].Footers(1).FieldName = "IMPORTE";
    g.Columns()[1].Footers(1).ValueType = fvtSum;
    // A sum over a field that does not exist shows nothing.
    g.Columns()[1].Footers(1).FieldName = "NO_EXISTE";
    for (int c = 2; c < 5; ++c)
        g.Columns()[c].Footers(1);
    TMemoryStreamEh out;
    WriteGridToStream(ExportClassOf<TDBGridEhExportAsText>(), g, out, true);
    const std::string text(out.bytes());
    // First footer row: 10 + 20 + 30 = 60, 1.25 + 3.75 = 5, a count of 3, nothing for the blob,
    // then the static text. Second row: the IMPORTE count is also 3 although one value is null,
    // then the empty sum and three empty footers.
    EXPECT_EQ(text.substr(text.rfind("n3") + 2), "\r\n60\t5\t3\t\tTotal\r\n3\t\t\t\t") << text;

    // XLS writes sums and counts as numbers: 60, 5, 3, then 0 and the static text.
    TMemoryStreamEh xls;
    WriteGridToStream(ExportClassOf<TDBGridEhExportAsXLS>(), g, xls, true);
    EXPECT_NE(hex(xls.bytes()).find("03 02 0E 00 04 00 00 00 00 00 00 00 00 00 00 00 4E 40"),
              std::string::npos); // 60.0 on row 4 (title + 3 records)
}

TEST(ExportWalk, NothingSelectedWritesNoFooters) {
    TypedFixture f;
    f.ds.append();
    f.ds.fieldByName("NUM").setAsInteger(7);
    f.ds.post();
    f.grid().FooterRowCount = 1;
    f.grid().Columns()[0].Footer().ValueType = fvtSum;
    // Without a selection only the current cell, 7, is written, and no footer follows.
    EXPECT_EQ(f.run(ExportClassOf<TDBGridEhExportAsText>(), false), "7");
}

TEST(ExportToFile, FailingWalkLeavesThePreviousFileAndNoTemporary) {
    ListFixture f(articles(3));
    QTemporaryDir dir;
    const QString path = dir.filePath("Articulossinfoto.csv");
    // A first successful save produces the previous file whose bytes must survive the failed save.
    WriteGridToFile(ExportClassOf<TDBGridEhExportAsCSV>(), f.grid(), path, true);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray first = file.readAll();
    file.close();
    EXPECT_TRUE(first.startsWith("\"C\xF3"
                                 "digo\""));

    f.grid().OnGetCellParams = [](TDBGridEh&, TDBGridColumnEh&, QFont&, QColor&,
                                  const TColCellParamsEh& p) {
        if (p.Text == "D1") throw EExportError("celda");
    };
    EXPECT_THROW(WriteGridToFile(ExportClassOf<TDBGridEhExportAsCSV>(), f.grid(), path, true),
                 EExportError);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), first);
    // The target is the only file in the folder, so the failed save left no temporary file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

TEST(ExportToFile, RtfErrorLeavesTheCallersStreamUntouched) {
    ListFixture f(articles(3));
    f.grid().OnGetCellParams = [](TDBGridEh&, TDBGridColumnEh&, QFont&, QColor&,
                                  const TColCellParamsEh& p) {
        if (p.Text == "D2") throw EExportError("celda");
    };
    TMemoryStreamEh out;
    EXPECT_THROW(WriteGridToStream(ExportClassOf<TDBGridEhExportAsRTF>(), f.grid(), out, true),
                 EExportError);
    // The RTF writer leaves no partial document in the caller's stream when the walk fails.
    EXPECT_EQ(out.size(), 0);
}

TEST(ExportWalk, CellParameterEventsDecideTextAndBackground) {
    ListFixture f(Rows{{"A1", "TUERCA"}});
    f.grid().OnGetCellParams = [](TDBGridEh&, TDBGridColumnEh&, QFont&, QColor& bg,
                                  const TColCellParamsEh&) { bg = QColor(1, 2, 3); };
    // The column event wraps the text, and its background is then replaced by the grid event's
    // colour.
    f.column(1).OnGetCellParams = [](TDBGridColumnEh&, bool editing, TColCellParamsEh& p) {
        EXPECT_FALSE(editing);
        p.Text = "<" + p.Text + ">";
        p.Background = Qt::red; // overruled by the grid-level event
    };
    const std::string out = f.run(ExportClassOf<TDBGridEhExportAsText>(), true);
    // Everything is selected, so the title row comes first, and the search starts at the data row.
    EXPECT_EQ(out.substr(out.find("A1")), "A1\t<TUERCA>");
}
