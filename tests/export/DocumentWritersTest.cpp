/*
 * Pins the HTML and RTF writers' text output for the code and description list, building each
 * expected document from pieces: the HTML head and tail, the two font tags, and RTF row
 * definitions. Column widths other than the first column's 71 pixels are read from the grid rather
 * than fixed. The cases cover select-all against a single current cell, escaping, table attributes
 * from lines, 3D and flat, font styles, and the RTF colour table with and without a white button
 * face.
 */
#include "ExportFixture.h"
#include "TDBGridEhExportAsHTML.h"
#include "TDBGridEhExportAsRTF.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

namespace {
const std::vector<std::pair<std::string, std::string>> OneArticle = {{"A1", "TUERCA"}};

// Everything before the first row: the fixed head with the grid's name as title, then the table
// tag passed in, followed by a blank line.
std::string htmlHead(const char* table) {
    return std::string("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2//EN\">\r\n<html>\r\n"
                       "<head>\r\n<title>\r\nDBGridEh2\r\n</title>\r\n"
                       "<meta http-equiv=\"Content-Type\" content=\"text/html; "
                       "charset=windows-1252\">\r\n</head>\r\n<body>\r\n") +
           table + "\r\n\r\n";
}
const char* Tail = "</table>\r\n</body>\r\n</html>\r\n";
const std::string TitleFont =
    "<FONT STYLE=\"font-family: MS Sans Serif; font-size: 8pt; color: #000000\">";
const std::string DataFont =
    "<FONT STYLE=\"font-family: Arial Narrow; font-size: 8pt; color: #000000\">";
} // namespace

TEST(HtmlWriter, WorkedExampleAfterSelectAll) {
    ListFixture f(OneArticle);
    f.grid().Selection().SelectAll();
    // The second column's width is read from the grid so the expected text does not depend on how
    // the fixture sizes that column.
    const std::string w2 = std::to_string(f.column(1).Width());
    const std::string expected =
        htmlHead("<table BORDER=1 CELLSPACING=0 CELLPADDING=2 BGCOLOR=#D4D0C8>") + "<TR>\r\n" +
        "  <TD WIDTH=71 ALIGN=\"LEFT\">" + TitleFont +
        "C\xF3"
        "digo</FONT></TD>\r\n" +
        "  <TD WIDTH=" + w2 + " ALIGN=\"LEFT\">" + TitleFont + "Descripci\xF3n</FONT></TD>\r\n" +
        "</TR>\r\n<TR>\r\n" + "  <TD WIDTH=71 ALIGN=\"LEFT\" BGCOLOR=#FFFFFF>" + DataFont +
        "A1</FONT></TD>\r\n" + "  <TD WIDTH=" + w2 + " ALIGN=\"LEFT\" BGCOLOR=#FFFFFF>" + DataFont +
        "TUERCA</FONT></TD>\r\n</TR>\r\n" + Tail;
    EXPECT_EQ(f.run(ExportClassOf<TDBGridEhExportAsHTML>()), expected);
}

TEST(HtmlWriter, NothingSelectedGivesOneCellWithoutTitles) {
    // Selected index 1 with no selection exports just the current cell, here the empty
    // description, with no title row.
    ListFixture f(Rows{{"A1", ""}});
    f.grid().SetSelectedIndex(1);
    const std::string w2 = std::to_string(f.column(1).Width());
    EXPECT_EQ(f.run(ExportClassOf<TDBGridEhExportAsHTML>()),
              htmlHead("<table BORDER=1 CELLSPACING=0 CELLPADDING=2 BGCOLOR=#D4D0C8>") +
                  "<TR>\r\n  <TD WIDTH=" + w2 + " ALIGN=\"LEFT\" BGCOLOR=#FFFFFF>" + DataFont +
                  "&nbsp</FONT></TD>\r\n</TR>\r\n" + Tail);
}

TEST(HtmlWriter, EscapesWithoutSemicolons) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"TUBO 3/4\" & CODO", "TUBO 3/4&quot &amp CODO"},
        {"&lt", "&amplt"},
        {"<B>", "&ltB&gt"},
        {"", "&nbsp"},
        {"ni\xF1o", "ni\xF1o"},
    };
    // AppendEscaped writes entities without a closing semicolon, escapes an ampersand even when it
    // already starts an entity, turns empty text into &nbsp and leaves non-ASCII bytes as they
    // are.
    for (const Case& c : cases) {
        std::string out;
        TDBGridEhExportAsHTML::AppendEscaped(out, c.in);
        EXPECT_EQ(out, c.out) << c.in;
    }
}

TEST(HtmlWriter, TableAttributesFollowLinesFlatAnd3D) {
    struct Case {
        bool lines, ctl3d, flat;
        const char* table;
    } cases[] = {
        {true, true, false, "<table BORDER=1 CELLSPACING=0 CELLPADDING=2 BGCOLOR=#D4D0C8>"},
        {false, true, false, "<table BORDER=0 CELLSPACING=0 CELLPADDING=2 BGCOLOR=#D4D0C8>"},
        {true, false, false, "<table BORDER=0 CELLSPACING=1 CELLPADDING=2 BGCOLOR=#D4D0C8>"},
        {true, true, true, "<table BORDER=1 CELLSPACING=0 CELLPADDING=1 BGCOLOR=#D4D0C8>"},
    };
    // Grid lines with 3D give BORDER=1; without lines, or without 3D, BORDER is 0, and non-3D also
    // sets CELLSPACING=1, while flat only lowers CELLPADDING to 1.
    for (const Case& c : cases) {
        ListFixture f(Rows{});
        if (!c.lines)
            f.grid().SetOptions(f.grid().Options().exclude(dgColLines).exclude(dgRowLines));
        f.grid().Ctl3D = c.ctl3d;
        f.grid().Flat = c.flat;
        const std::string out = f.run(ExportClassOf<TDBGridEhExportAsHTML>());
        EXPECT_NE(out.find(std::string(c.table) + "\r\n\r\n"), std::string::npos) << c.table;
    }
}

TEST(HtmlWriter, FontStylesWrapTheText) {
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(10);
    font.setBold(true);
    font.setUnderline(true);
    // Bold and underline add B and U tags inside the FONT tag around the text, and the colour is
    // written as six uppercase hex digits.
    EXPECT_EQ(TDBGridEhExportAsHTML::FontPiece(font, QColor(0x12, 0xAB, 0xEF), "x"),
              "<FONT STYLE=\"font-family: Arial; font-size: 10pt; color: #12ABEF\"><B><U>x"
              "</B></U></FONT>");
}

namespace {
// Builds one RTF row definition: for each cell, a single black border on all four sides, the
// shading colour index and the cell's right edge in twips, then the group that holds the row's
// cells.
std::string rtfRow(const std::vector<std::pair<int, int>>& shadingAndEdge) {
    std::string s = "\\trowd\\trgaph40\r\n";
    for (auto [shading, edge] : shadingAndEdge) {
        for (const char* side : {"l", "t", "b", "r"})
            s += std::string("\\clbrdr") + side + "\\brdrs\\brdrcf0\r\n";
        s += "\\clcbpat" + std::to_string(shading) + "\\cellx" + std::to_string(edge) + "\r\n";
    }
    return s + "{\\trrh0\r\n";
}
} // namespace

TEST(RtfWriter, WorkedExampleAfterSelectAll) {
    ListFixture f(OneArticle);
    f.grid().Selection().SelectAll();
    // Edges are cumulative twips at 1440 per inch and 96 pixels per inch, so the first column's 71
    // pixels give 71 * 15 = 1065, and the second edge adds its own width.
    const int edge2 = 1065 + f.column(1).Width() * 1440 / 96;
    // The colour table lists black, white and the button face; titles are shaded with entry 2 and
    // use font 0, data cells use entry 1 and font 1.
    const std::string expected =
        std::string("{\\rtf0\\ansi\r\n") +
        "{\\colortbl\\red0\\green0\\blue0;\\red255\\green255\\blue255;\\red212\\green208\\blue200;"
        "}\r\n{\\fonttbl\\f0\\fnil MS Sans Serif;\\f1\\fnil Arial Narrow;}\r\n" +
        rtfRow({{2, 1065}, {2, edge2}}) +
        "\\pard\\intbl{\\ql\\sb24\\sa24\\fs16\\f0\\cf0\\cb2 C\xF3"
        "digo\\cell}\r\n" +
        "\\pard\\intbl{\\ql\\sb24\\sa24\\fs16\\f0\\cf0\\cb2 Descripci\xF3n\\cell}\r\n" +
        "\\pard\\intbl\\row}\r\n" + rtfRow({{1, 1065}, {1, edge2}}) +
        "\\pard\\intbl{\\ql\\sb24\\sa24\\fs16\\f1\\cf0\\cb1 A1\\cell}\r\n" +
        "\\pard\\intbl{\\ql\\sb24\\sa24\\fs16\\f1\\cf0\\cb1 TUERCA\\cell}\r\n" +
        "\\pard\\intbl\\row}\r\n}";
    EXPECT_EQ(f.run(ExportClassOf<TDBGridEhExportAsRTF>()), expected);
}

TEST(RtfWriter, NothingSelectedFlatGridEscapedText) {
    ListFixture f(Rows{{"A1", "{A}\\B"}});
    // A flat grid halves the paragraph spacing from 24 to 12, and since only the data font is
    // used, the font table holds just that font as f0.
    f.grid().Flat = true;
    f.grid().SetSelectedIndex(1);
    const int edge = f.column(1).Width() * 1440 / 96;
    EXPECT_EQ(f.run(ExportClassOf<TDBGridEhExportAsRTF>()),
              std::string("{\\rtf0\\ansi\r\n{\\colortbl\\red0\\green0\\blue0;\\red255\\green255"
                          "\\blue255;\\red212\\green208\\blue200;}\r\n"
                          "{\\fonttbl\\f0\\fnil Arial Narrow;}\r\n") +
                  rtfRow({{1, edge}}) +
                  "\\pard\\intbl{\\ql\\sb12\\sa12\\fs16\\f0\\cf0\\cb1 \\{A\\}\\\\B\\cell}\r\n"
                  "\\pard\\intbl\\row}\r\n}");
}

TEST(RtfWriter, StylesAndWhiteButtonFace) {
    ListFixture f(OneArticle);
    QFont title = f.grid().TitleFont();
    title.setBold(true);
    title.setUnderline(true);
    f.grid().SetTitleFont(title);
    f.grid().SetFixedColor(Qt::white);
    const std::string out = f.run(ExportClassOf<TDBGridEhExportAsRTF>(), true);
    EXPECT_NE(out.find("\\fs16\\b\\ul\\f0\\cf0"), std::string::npos);
    // The table still holds the platform's button face as its third colour; the titles,
    // white, share entry 1.
    EXPECT_NE(out.find("\\clcbpat1\\cellx1065"), std::string::npos);
}

TEST(RtfWriter, ColourTableHasTwoEntriesWhenButtonFaceIsWhite) {
    // The application palette is global, so it is saved and put back after the run; with a white
    // button face the third colour table entry is dropped.
    QPalette saved = QGuiApplication::palette();
    QPalette pal = saved;
    pal.setColor(QPalette::Button, Qt::white);
    QGuiApplication::setPalette(pal);
    ListFixture f(OneArticle);
    const std::string out = f.run(ExportClassOf<TDBGridEhExportAsRTF>(), true);
    QGuiApplication::setPalette(saved);
    EXPECT_NE(out.find("{\\colortbl\\red0\\green0\\blue0;\\red255\\green255\\blue255;}"),
              std::string::npos);
    EXPECT_NE(out.find("\\clcbpat1\\cellx1065"), std::string::npos);
}
