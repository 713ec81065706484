/*
 * Tests the save-selection command and the clipboard copy of a list grid. The save tests cover
 * three things: how a typed name gains an extension for the chosen file type, what the command's
 * dialog state keeps between uses, and how a failure names the full path. The clipboard tests
 * first send a copy through a recording clipboard to check each placed format, its bytes and its
 * terminator. They then use the system clipboard to check the MIME types it ends up holding. Each
 * test builds its own ListFixture over a small record set.
 */
#include "CopyGridToClipboard.h"
#include "EExportError.h"
#include "ExportFixture.h"
#include "TClipboardEh.h"
#include "TSaveSelectionCommand.h"
#include "Windows1252.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Types are indexed 1 txt, 2 csv, 3 htm, 4 rtf and 5 xls, in the order of the dialog's filter
// string. A name is kept when its last three characters equal the type's extension, ignoring case,
// even without a dot, as in "listadotxt". Otherwise a dot and the extension are appended:
// "listado.csv" with type 1 becomes "listado.csv.txt", "ab" gets ".xls", and "xlá" does not match
// "xls".
TEST(SaveSelection, ExtensionRule) {
    struct Case {
        const char* name;
        int type;
        const char* result;
    } cases[] = {
        {"listado", 1, "listado.txt"},
        {"listado.TXT", 1, "listado.TXT"},
        {"listado.txt", 1, "listado.txt"},
        {"listado.csv", 1, "listado.csv.txt"},
        {"listadotxt", 1, "listadotxt"},
        {"ab", 5, "ab.xls"},
        {"informe.rtf", 4, "informe.rtf"},
        {"informe", 4, "informe.rtf"},
        {"informe.RtF", 4, "informe.RtF"},
        {"lista.txt", 2, "lista.txt.csv"},
        {"a", 3, "a.htm"},
        {"/tmp/x.Htm", 3, "/tmp/x.Htm"},
        {"cat\u00E1logo.xl\u00E1", 5, "cat\u00E1logo.xl\u00E1.xls"},
    };
    // All cases share one test, so the streamed name and type identify the failing case.
    for (const Case& c : cases)
        EXPECT_EQ(TSaveSelectionCommand::ApplyExtensionRule(QString::fromUtf8(c.name), c.type),
                  QString::fromUtf8(c.result))
            << c.name << " type " << c.type;
}

// One command object is reused, to check what it keeps between Execute calls: the starting type
// and filter, the reset of the name on every run, and the type remembered from the last run.
TEST(SaveSelection, DialogStateAcrossUses) {
    ListFixture f(Rows{{"A1", "TUERCA"}, {"B2", "PERNO"}});
    QTemporaryDir dir;
    TSaveSelectionCommand command;
    EXPECT_EQ(command.SaveDialog1.FilterIndex, 1);
    EXPECT_EQ(command.SaveDialog1.Filter,
              "Archivo texto (*.txt)|*.TXT|Valores separados por comas (*.csv)|*.CSV|Archivo "
              "HTML (*.htm)|*.HTM|Texto con formato (*.rtf)|*.RTF|Libro de Microsoft Excel "
              "(*.xls)|*.XLS");

    // Each dialog call records the name and type it was opened with, before the fake dialog
    // overwrites them.
    std::vector<std::pair<QString, int>> seen;
    auto dialog = [&](const QString& typed, int type) {
        return [&, typed, type](TSaveDialogState& s) {
            seen.push_back({s.FileName, s.FilterIndex});
            s.FileName = typed;
            s.FilterIndex = type;
            return true;
        };
    };
    // No grid focused: the name is reset, the dialog never opens.
    EXPECT_TRUE(command.Execute(nullptr, dialog("x", 2)).isEmpty());
    // The stored name is reset to the default even when no grid is given.
    EXPECT_EQ(command.SaveDialog1.FileName, "Articulossinfoto");
    EXPECT_TRUE(seen.empty());

    // "lista" with type 2 becomes "lista.csv" through the extension rule, and both the return
    // value and the stored dialog name carry that final path.
    const QString first = command.Execute(&f.grid(), dialog(dir.filePath("lista"), 2));
    EXPECT_EQ(first, dir.filePath("lista.csv"));
    EXPECT_EQ(command.SaveDialog1.FileName, dir.filePath("lista.csv"));
    // With nothing selected, the CSV holds only the quoted current cell, with no line break after
    // it.
    QFile saved(first);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), "\"A1\""); // nothing selected: the current cell

    // The second use opens on the type chosen last and the default name.
    f.grid().Selection().SelectAll();
    const QString second = command.Execute(&f.grid(), dialog(dir.filePath("lista"), 2));
    ASSERT_EQ(seen.size(), 2u);
    // The second dialog opens on type 2, chosen in the first run, but with the default name rather
    // than the "lista.csv" saved last time.
    EXPECT_EQ(seen[1], std::make_pair(QString("Articulossinfoto"), 2));
    QFile replaced(second);
    ASSERT_TRUE(replaced.open(QIODevice::ReadOnly));
    // The same path is written again and replaced. With everything selected, the CSV has the title
    // row, quoted fields joined by semicolons, and CRLF between rows but not after the last one.
    EXPECT_EQ(replaced.readAll(),
              "\"C\xF3"
              "digo\";\"Descripci\xF3n\"\r\n\"A1\";\"TUERCA\"\r\n\"B2\";\"PERNO\"");

    // Cancel, or a type outside the table: nothing is written.
    EXPECT_TRUE(command.Execute(&f.grid(), [](TSaveDialogState&) { return false; }).isEmpty());
    // Type 6 is past the five listed types, so Execute returns an empty path and creates nothing
    // under the typed name.
    EXPECT_TRUE(command.Execute(&f.grid(), dialog(dir.filePath("otro"), 6)).isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath("otro")));
}

// The dialog leaves the type at 1, so the target gains ".txt". Execute throws EExportError whose
// message starts with the full native path in Windows-1252. Only that prefix is compared, because
// the platform's reason follows it.
TEST(SaveSelection, UnwritableFolderReportsTheFullPath) {
    ListFixture f(Rows{{"A1", "TUERCA"}});
    QTemporaryDir dir;
    TSaveSelectionCommand command;
    const QString target = dir.filePath("no-existe/lista");
    try {
        command.Execute(&f.grid(), [&](TSaveDialogState& s) {
            s.FileName = target;
            return true;
        });
        FAIL() << "expected an error";
    } catch (const EExportError& e) {
        const std::string expected = "Cannot create file \"" +
                                     Windows1252::fromQString(QDir::toNativeSeparators(target)) +
                                     ".txt\". ";
        EXPECT_EQ(std::string(e.what()).substr(0, expected.size()), expected) << e.what();
    }
}

// A format name maps to its dialog type index regardless of letter case, and an unknown one gives
// 0. A path maps through its extension, and a path without one also gives 0.
TEST(SaveSelection, BatchFormatChoice) {
    EXPECT_EQ(TSaveSelectionCommand::FilterIndexForFormat("CSV"), 2);
    EXPECT_EQ(TSaveSelectionCommand::FilterIndexForFormat("xls"), 5);
    EXPECT_EQ(TSaveSelectionCommand::FilterIndexForFormat("pdf"), 0);
    EXPECT_EQ(TSaveSelectionCommand::FilterIndexForFileName("/a/b/lista.HTM"), 3);
    EXPECT_EQ(TSaveSelectionCommand::FilterIndexForFileName("lista"), 0);
}

namespace {
// Records what a copy places, and can refuse to open or fail at one placement.
class FakeClipboard : public TClipboardEh {
  public:
    // refuseOpen makes Open throw before anything is counted. failAt is the index of the placement
    // that throws, and -1 means none does.
    bool refuseOpen = false;
    int failAt = -1;
    int opens = 0, closes = 0;
    // Holds each SetBuffer call as a format id plus a copy of the bytes, in call order.
    std::vector<std::pair<unsigned, std::string>> placed;
    void Open() override {
        if (refuseOpen) throw EExportError("Cannot open clipboard");
        ++opens;
    }
    void Close() override { ++closes; }
    void SetBuffer(unsigned format, std::string_view bytes) override {
        // The check runs before the push, so with failAt 3 the first three placements are kept and
        // the fourth throws.
        if (static_cast<int>(placed.size()) == failAt) throw EExportError("Out of memory");
        placed.push_back({format, std::string(bytes)});
    }
};
} // namespace

// One copy opens and closes the clipboard once and places five buffers in a fixed order. The ANSI
// text is 29 bytes plus a zero terminator, 30 in all. The UTF-16LE text ends in two zero bytes.
// "Csv" ends in a zero byte, "Rich Text Format" ends in "}" and a zero byte, and "VCLDBIF" is
// compared byte for byte.
TEST(ClipboardCopy, FiveFormatsInOrderWithTheirTerminators) {
    ListFixture f(Rows{{"A1", "TUERCA"}});
    f.grid().Selection().SelectAll();
    FakeClipboard clip;
    CopyGridToClipboard(f.grid(), false, clip);
    ASSERT_EQ(clip.placed.size(), 5u);
    EXPECT_EQ(clip.opens, 1);
    EXPECT_EQ(clip.closes, 1);
    using namespace ClipboardFormats;
    EXPECT_EQ(clip.placed[0].first, CF_TEXT);
    EXPECT_EQ(clip.placed[0].second, std::string("C\xF3"
                                                 "digo\tDescripci\xF3n\r\nA1\tTUERCA\0",
                                                 30));
    EXPECT_EQ(clip.placed[1].first, CF_UNICODETEXT);
    EXPECT_EQ(clip.placed[1].second, Windows1252::toUtf16le("C\xF3"
                                                            "digo\tDescripci\xF3n\r\nA1\tTUERCA") +
                                         std::string(2, '\0'));
    // The three custom formats get ids registered by name at run time, so they are identified
    // through FormatName rather than by constants.
    EXPECT_EQ(FormatName(clip.placed[2].first), "Csv");
    EXPECT_EQ(clip.placed[2].second.back(), '\0');
    EXPECT_EQ(FormatName(clip.placed[3].first), "Rich Text Format");
    EXPECT_EQ(clip.placed[3].second.substr(clip.placed[3].second.size() - 2),
              std::string("}\0", 2));
    EXPECT_EQ(FormatName(clip.placed[4].first), "VCLDBIF");
    EXPECT_EQ(hex(clip.placed[4].second),
              "56 43 4C 44 42 49 46 01 02 00 00 00 01 00 01 00 "
              "05 02 00 00 00 41 31 05 06 00 00 00 54 55 45 52 43 41 00");
    // Registration order: VCLDBIF, Csv, Rich Text Format.
    EXPECT_LT(CF_VCLDBIF(), CF_CSV());
    EXPECT_LT(CF_CSV(), CF_RTF());
}

// An empty list with no selection still gets all five buffers. The two text formats hold only
// their terminators: one zero byte for ANSI and two for UTF-16.
TEST(ClipboardCopy, EmptyListNothingSelectedPlacesOneEmptyCell) {
    ListFixture f(Rows{});
    FakeClipboard clip;
    CopyGridToClipboard(f.grid(), false, clip);
    ASSERT_EQ(clip.placed.size(), 5u);
    EXPECT_EQ(clip.placed[0].second, std::string(1, '\0'));
    EXPECT_EQ(clip.placed[1].second, std::string(2, '\0'));
}

// A refused open throws before anything is placed. A failure at the fourth placement throws after
// three buffers stay placed, and the clipboard is still closed once. In both cases the record
// set's controls are not left disabled.
TEST(ClipboardCopy, RefusedOrFailingClipboard) {
    ListFixture f(Rows{{"A1", "TUERCA"}});
    FakeClipboard refused;
    refused.refuseOpen = true;
    EXPECT_THROW(CopyGridToClipboard(f.grid(), false, refused), EExportError);
    EXPECT_TRUE(refused.placed.empty());
    EXPECT_FALSE(f.ds.controlsDisabled());

    FakeClipboard failing;
    failing.failAt = 3;
    EXPECT_THROW(CopyGridToClipboard(f.grid(), false, failing), EExportError);
    EXPECT_EQ(failing.placed.size(), 3u); // the ones placed before stay
    EXPECT_EQ(failing.closes, 1);
    EXPECT_FALSE(f.ds.controlsDisabled());
}

TEST(ClipboardCopy, SystemClipboardHoldsTheMimeTypes) {
    // Column 1 is Descripción and record 2 is current, so with no selection the copy is just the
    // cell "niño".
    ListFixture f(Rows{{"A1", "TUERCA"}, {"B2", "ni\xF1o"}});
    f.grid().SetSelectedIndex(1);
    f.ds.setRecNo(2);
    // The command returns false when there is no grid and true when it copied.
    EXPECT_FALSE(CopySelectionCommand(nullptr));
    ASSERT_TRUE(CopySelectionCommand(&f.grid()));
    // Besides Unicode text, the clipboard holds Windows-1252 text with its zero byte, the three
    // custom formats under windows-mime names with their terminators, and "text/csv" without a
    // terminator.
    const QMimeData* m = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->text(), QStringLiteral("niño"));
    EXPECT_EQ(m->data("text/plain;charset=windows-1252"), QByteArray("ni\xF1o\0", 5));
    EXPECT_EQ(m->data("application/x-qt-windows-mime;value=\"Csv\""),
              QByteArray("\"ni\xF1o\"\0", 7));
    EXPECT_TRUE(m->data("application/x-qt-windows-mime;value=\"Rich Text Format\"")
                    .startsWith("{\\rtf0\\ansi"));
    // The VCLDBIF buffer is checked only by its length here.
    EXPECT_EQ(m->data("application/x-qt-windows-mime;value=\"VCLDBIF\"").size(), 12 + 2 + 9 + 1);
    EXPECT_EQ(m->data("text/csv"), QByteArray("\"ni\xF1o\""));
    // Copying does not move the current record.
    EXPECT_EQ(f.ds.recNo(), 2);

    // A grid without the copy action, or with its record set closed, copies nothing.
    f.grid().EditActions = {};
    EXPECT_FALSE(CopySelectionCommand(&f.grid()));
    f.grid().EditActions = {geaCopyEh};
    f.ds.close();
    EXPECT_FALSE(CopySelectionCommand(&f.grid()));
}

// The installed keys copy the current cell: Ctrl+C gives "A1" from the first column, and
// Ctrl+Insert gives "TUERCA" after moving to the second. The error handler is never called.
TEST(ClipboardCopy, CtrlCAndCtrlInsertInTheGrid) {
    ListFixture f(Rows{{"A1", "TUERCA"}});
    int errors = 0;
    InstallGridCopyKeys(f.grid(), [&](const std::exception&) { ++errors; });
    QGuiApplication::clipboard()->clear();
    f.grid().KeyDown(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("A1"));
    f.grid().SetSelectedIndex(1);
    f.grid().KeyDown(Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("TUERCA"));
    EXPECT_EQ(errors, 0);
}
