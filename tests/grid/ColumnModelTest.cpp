// The column model as export, printing and painting read it.
#include "GridFixture.h"
#include "TDBGridColumnEh.h"
#include "TField.h"

#include <QFontMetrics>
#include <gtest/gtest.h>

// dgColumnResize in Options is tied to dghColumnResize and dghColumnMove in OptionsEh. Dropping
// column move clears dgColumnResize but keeps dghColumnResize. Setting dgColumnResize turns both
// Eh flags on, and clearing it turns both off.
TEST(GridOptions, ColumnResizeTiedToResizeAndMove) {
    TDBGridEh g;
    EXPECT_TRUE(g.Options().contains(dgColumnResize));
    EXPECT_TRUE(g.OptionsEh().contains(dghColumnResize));
    EXPECT_TRUE(g.OptionsEh().contains(dghColumnMove));

    g.SetOptionsEh(g.OptionsEh().exclude(dghColumnMove));
    EXPECT_FALSE(g.Options().contains(dgColumnResize));
    EXPECT_TRUE(g.OptionsEh().contains(dghColumnResize));

    g.SetOptions(g.Options().include(dgColumnResize));
    EXPECT_TRUE(g.OptionsEh().contains(dghColumnResize));
    EXPECT_TRUE(g.OptionsEh().contains(dghColumnMove));

    g.SetOptions(g.Options().exclude(dgColumnResize));
    EXPECT_FALSE(g.OptionsEh().contains(dghColumnResize));
    EXPECT_FALSE(g.OptionsEh().contains(dghColumnMove));
}

// Empty indicator options clear dgIndicator, and the width drops to 0. Setting dgIndicator again
// shows the row indicator at width 11. Row select clears dgEditing and also dgAlwaysShowEditor,
// even though the same call set it.
TEST(GridOptions, IndicatorAndRowSelectTies) {
    TDBGridEh g;
    g.SetIndicatorOptions({});
    EXPECT_FALSE(g.Options().contains(dgIndicator));
    EXPECT_EQ(g.IndicatorWidth(), 0);
    g.SetOptions(g.Options().include(dgIndicator));
    EXPECT_TRUE(g.IndicatorOptions().contains(gioShowRowIndicatorEh));
    EXPECT_EQ(g.IndicatorWidth(), 11);

    g.SetOptions(g.Options().include(dgRowSelect).include(dgAlwaysShowEditor));
    EXPECT_FALSE(g.Options().contains(dgEditing));
    EXPECT_FALSE(g.Options().contains(dgAlwaysShowEditor));
}

TEST(GridOptions, SetBitsFollowDeclarationOrder) {
    // bit n of a stored set is the n-th enumerator
    TDBGridEhOptions o{dghFixed3D, dghHighlightFocus, dghExtendVertLines};
    // The mask places dghFixed3D at bit 0, dghHighlightFocus at bit 5 and dghExtendVertLines at
    // bit 23, and fromBits rebuilds an equal set.
    EXPECT_EQ(o.toBits(), (1ull << 0) | (1ull << 5) | (1ull << 23));
    EXPECT_EQ(TDBGridEhOptions::fromBits(o.toBits()), o);
}

// The found-documents grid has NUMERO as a plain column at 73 and Encontrado as a checkbox column
// at 57, with no edit actions. DBGridEh2 has Código at 71 and a Descripción whose width is not
// stored, offers copy and select-all, and has no footer rows.
TEST(ColumnModel, BothGridsAsTheWindowDescribesThem) {
    FoundDocs f({{"A1", std::nullopt}});
    Missing m(3);
    auto& c1 = f.grid().Columns();
    ASSERT_EQ(c1.Count(), 2);
    EXPECT_EQ(c1[0].Title().Caption(), "NUMERO");
    EXPECT_EQ(c1[1].Title().Caption(), "Encontrado");
    EXPECT_EQ(c1[0].Width(), 73);
    EXPECT_EQ(c1[1].Width(), 57);
    EXPECT_EQ(c1[0].ColumnKind(), TColumnKindEh::Plain);
    EXPECT_EQ(c1[1].ColumnKind(), TColumnKindEh::CheckboxKind);
    EXPECT_TRUE(f.grid().EditActions.empty());

    auto& c2 = m.grid().Columns();
    EXPECT_EQ(c2[0].Title().Caption(), "C\xF3"
                                       "digo");
    EXPECT_EQ(c2[1].Title().Caption(), "Descripci\xF3n");
    EXPECT_EQ(c2[0].Width(), 71);
    EXPECT_FALSE(c2[1].IsWidthStored());
    EXPECT_TRUE(m.grid().EditActions.contains(geaCopyEh));
    EXPECT_TRUE(m.grid().EditActions.contains(geaSelectAllEh));
    EXPECT_EQ(m.grid().Name, "DBGridEh2");
    EXPECT_TRUE(c2[0].Title().EndEllipsis());
    EXPECT_TRUE(c2[0].Title().TitleButton());
    EXPECT_FALSE(c2[0].Title().ToolTips());
    EXPECT_TRUE(c2[1].ToolTips());
    EXPECT_EQ(m.grid().DisplayedColumns().size(), 2u);
    EXPECT_EQ(m.grid().FooterRowCount, 0);
}

// The default width is 60 times the advance of '0' in the column font plus 4, and it follows a
// font change. A column bound to no field falls back to DefaultColWidth, with empty text and the
// field name as its title. A column without a grid uses 64.
TEST(ColumnModel, DefaultColumnWidthIsSixtyZerosPlusFour) {
    Missing m(1);
    TDBGridColumnEh& des = m.grid().Columns()[1];
    const int zero = QFontMetrics(des.Font()).horizontalAdvance(QLatin1Char('0'));
    EXPECT_EQ(des.DefaultColumnWidth(), 60 * zero + 4);
    EXPECT_EQ(des.Width(), 60 * zero + 4);
    // The column font is the grid's Arial Narrow until the column assigns its own.
    EXPECT_EQ(des.Font().family(), m.grid().Font().family());
    QFont bigger = des.Font();
    bigger.setPixelSize(20);
    des.SetFont(bigger);
    EXPECT_EQ(des.Width(), 60 * QFontMetrics(bigger).horizontalAdvance(QLatin1Char('0')) + 4);

    TDBGridColumnEh& unbound = m.grid().Columns().Add();
    unbound.SetFieldName("NO_EXISTE");
    EXPECT_EQ(unbound.Width(), m.grid().DefaultColWidth);
    EXPECT_EQ(unbound.CellDisplayText(), "");
    EXPECT_EQ(unbound.Title().Caption(), "NO_EXISTE");

    TDBGridColumnEh loose(nullptr);
    EXPECT_EQ(loose.DefaultColumnWidth(), 64);
}

// Unassigned properties are read through from their source on each read. The title follows the
// field's DisplayLabel until a caption is set. The title color follows the fixed color until
// column defaults set one, the cell color follows the grid color, and the title font follows the
// grid's. RestoreDefaults drops the column's own values, so the caption becomes the current label
// "Otro" and the color the grid's again.
TEST(ColumnModel, UnassignedPropertiesFollowTheirSourceWhenRead) {
    Missing m(1);
    TDBGridEh& g = m.grid();
    TDBGridColumnEh& cod = g.Columns()[0];
    // Display label changed at run time: the title follows at once.
    m.cds.fieldByName("ARTI_COD").DisplayLabel = "Art\xED"
                                                 "culo";
    EXPECT_EQ(cod.Title().Caption(), "Art\xED"
                                     "culo");
    cod.Title().SetCaption("Mine");
    m.cds.fieldByName("ARTI_COD").DisplayLabel = "Otro";
    EXPECT_EQ(cod.Title().Caption(), "Mine");

    g.SetFixedColor(QColor(10, 20, 30));
    EXPECT_EQ(cod.Title().Color(), QColor(10, 20, 30));
    g.ColumnDefValues().Title.SetColor(QColor(1, 2, 3));
    EXPECT_EQ(cod.Title().Color(), QColor(1, 2, 3));

    g.SetColor(QColor(200, 200, 100));
    EXPECT_EQ(cod.Color(), QColor(200, 200, 100));
    cod.SetColor(Qt::red);
    EXPECT_EQ(cod.Color(), QColor(Qt::red));

    QFont tf("Liberation Serif");
    tf.setPixelSize(14);
    g.SetTitleFont(tf);
    EXPECT_EQ(cod.Title().Font().family(), QString("Liberation Serif"));

    cod.RestoreDefaults();
    EXPECT_EQ(cod.Title().Caption(), "Otro");
    EXPECT_EQ(cod.Color(), QColor(200, 200, 100));
    EXPECT_FALSE(cod.IsWidthStored());
}

// SetWidth clamps to MinWidth..MaxWidth, so 5 becomes 30 and 500 becomes 100.
TEST(ColumnModel, WidthIsClippedToMinAndMax) {
    Missing m(1);
    TDBGridColumnEh& cod = m.grid().Columns()[0];
    cod.MinWidth = 30;
    cod.MaxWidth = 100;
    cod.SetWidth(5);
    EXPECT_EQ(cod.Width(), 30);
    cod.SetWidth(500);
    EXPECT_EQ(cod.Width(), 100);
}

// One stored ENCONTRADO value, with the check state and image index it must show.
struct CheckCase {
    std::optional<std::string> stored;
    TCheckBoxState expected;
    int imageIndex;
};

// "S" and "N" match in either case: checked uses image 0 and unchecked image 1. Any other value,
// null or empty text shows grayed with image -1.
TEST(ColumnModel, CheckStateOfEncontrado) {
    const std::vector<CheckCase> cases = {
        {"S", cbChecked, 0},   {"s", cbChecked, 0}, {"N", cbUnchecked, 1},
        {"n", cbUnchecked, 1}, {"X", cbGrayed, -1}, {std::nullopt, cbGrayed, -1},
        {"", cbGrayed, -1},
    };
    for (const auto& c : cases) {
        FoundDocs f({{"A1", c.stored}});
        TDBGridColumnEh& col = f.grid().Columns()[1];
        const std::string label = c.stored ? "'" + *c.stored + "'" : "null";
        EXPECT_EQ(col.CellCheckState(), c.expected) << label;
        EXPECT_EQ(col.CellImageIndex(), c.imageIndex) << label;
        EXPECT_EQ(col.CellDisplayText(), "") << label; // key list without pick list
    }
}

// Each key list entry holds alternatives split by ";" and trimmed, and an empty alternative makes
// empty text match that entry. With a single entry nothing reads as unchecked, so unmatched values
// are grayed.
TEST(ColumnModel, CheckStateKeyAlternativesAndNumbers) {
    FoundDocs f({{"A1", "Y"}, {"A2", ""}, {"A3", "Q"}});
    TDBGridColumnEh& col = f.grid().Columns()[1];
    col.KeyList = {"S; y ", "N;"};
    EXPECT_EQ(col.CellCheckState(), cbChecked); // "Y" matches the trimmed alternative "y"
    f.cds.next();
    EXPECT_EQ(col.CellCheckState(), cbUnchecked); // "N;" also stands for empty text
    f.cds.next();
    EXPECT_EQ(col.CellCheckState(), cbGrayed);
    col.KeyList = {"S"};
    EXPECT_EQ(col.CellCheckState(), cbGrayed); // one entry: nothing reads as unchecked

    // A numeric field without key list: 1 checked, other values unchecked, null grayed.
    TDBGridColumnEh& tipo = f.grid().Columns().Add();
    tipo.SetFieldName("TIPO");
    f.cds.first();
    EXPECT_EQ(tipo.CellCheckState(), cbGrayed);
    f.cds.edit();
    f.cds.fieldByName("TIPO").setAsInteger(1);
    EXPECT_EQ(tipo.CellCheckState(), cbChecked);
    f.cds.fieldByName("TIPO").setAsInteger(7);
    EXPECT_EQ(tipo.CellCheckState(), cbUnchecked);
    // On a numeric field, writing checked stores 1, unchecked stores 0 and grayed stores null.
    tipo.WriteCheckState(cbChecked);
    EXPECT_EQ(f.cds.fieldByName("TIPO").asInteger(), 1);
    tipo.WriteCheckState(cbUnchecked);
    EXPECT_EQ(f.cds.fieldByName("TIPO").asInteger(), 0);
    tipo.WriteCheckState(cbGrayed);
    EXPECT_TRUE(f.cds.fieldByName("TIPO").isNull());
}

// A write stores the first trimmed alternative of the matching entry, "S" from " S ;Y", and grayed
// stores null. An OnUpdateData that returns true takes the write over, so the field stays null.
TEST(ColumnModel, WriteCheckStateStoresFirstAlternative) {
    FoundDocs f({{"A1", std::nullopt}});
    TDBGridColumnEh& col = f.grid().Columns()[1];
    col.KeyList = {" S ;Y", "N"};
    f.cds.edit();
    col.WriteCheckState(cbChecked);
    EXPECT_EQ(f.cds.fieldByName("ENCONTRADO").asString(), "S");
    col.WriteCheckState(cbUnchecked);
    EXPECT_EQ(f.cds.fieldByName("ENCONTRADO").asString(), "N");
    col.WriteCheckState(cbGrayed);
    EXPECT_TRUE(f.cds.fieldByName("ENCONTRADO").isNull());
    // OnUpdateData may take the write over.
    col.OnUpdateData = [](TDBGridColumnEh&, const std::string*, const TValue*) { return true; };
    col.WriteCheckState(cbChecked);
    EXPECT_TRUE(f.cds.fieldByName("ENCONTRADO").isNull());
}

// Without checkboxes, a key list plus a pick list makes a key-pick-list column: a value's position
// in KeyList picks the text shown. A value outside the key list shows empty until
// NotInKeyListIndex names a pick entry, which also becomes the image index. Clearing KeyList
// leaves a plain pick list.
TEST(ColumnModel, DisplayTextThroughKeyAndPickLists) {
    FoundDocs f({{"A1", "S"}, {"A2", "x"}, {"A3", std::nullopt}});
    TDBGridColumnEh& col = f.grid().Columns()[1];
    col.SetCheckboxes(false);
    col.PickList = {"S\xED", "No", "?"};
    EXPECT_EQ(col.ColumnKind(), TColumnKindEh::KeyPickListKind);
    EXPECT_EQ(col.CellDisplayText(), "S\xED");
    f.cds.next();
    EXPECT_EQ(col.CellDisplayText(), "");
    col.NotInKeyListIndex = 2;
    EXPECT_EQ(col.CellDisplayText(), "?");
    EXPECT_EQ(col.CellImageIndex(), 2);
    col.KeyList.clear();
    EXPECT_EQ(col.ColumnKind(), TColumnKindEh::PickListKind);

    // Binding "tipo" finds TIPO and takes its spelling. The numeric field is right-justified, and
    // DisplayFormat adds thousands separators and two decimals. The image index is the integer
    // itself, and null shows empty.
    TDBGridColumnEh& tipo = f.grid().Columns().Add();
    tipo.SetFieldName("tipo");
    ASSERT_NE(tipo.ResolveField(), nullptr);
    EXPECT_EQ(tipo.FieldName(), "TIPO"); // the field's own spelling after binding
    EXPECT_EQ(tipo.Alignment(), taRightJustify);
    f.cds.edit();
    f.cds.fieldByName("TIPO").setAsInteger(1234567);
    tipo.DisplayFormat = "#,##0.00";
    EXPECT_EQ(tipo.CellDisplayText(), "1,234,567.00");
    EXPECT_EQ(tipo.CellImageIndex(), 1234567);
    f.cds.fieldByName("TIPO").clear();
    EXPECT_EQ(tipo.CellDisplayText(), "");
}

// Footer() is the same object as Footers(0), and reaching Footers(2) grows the list to three. An
// unset footer takes the column's alignment and the grid's footer font.
TEST(ColumnModel, FootersExistForExportAndPrint) {
    Missing m(1);
    TDBGridColumnEh& cod = m.grid().Columns()[0];
    EXPECT_EQ(cod.Footer().ValueType, fvtNon);
    EXPECT_EQ(&cod.Footers(0), &cod.Footer());
    cod.Footers(2).ValueType = fvtCount;
    EXPECT_EQ(cod.FooterCount(), 3);
    EXPECT_EQ(cod.Footer().Alignment(), cod.Alignment());
    EXPECT_EQ(cod.Footer().Font().family(), m.grid().FooterFont().family());
}

// Hiding a column drops it from DisplayedColumns while SelectedIndex stays on the same column.
// Once it is shown again and ARTI_DES moves to the front, SelectedIndex and Col both become 0,
// following the column.
TEST(ColumnModel, HiddenColumnsLeaveDisplayedColumns) {
    Missing m(1);
    TDBGridEh& g = m.grid();
    g.SetCol(1);
    g.Columns()[0].SetVisible(false);
    ASSERT_EQ(g.DisplayedColumns().size(), 1u);
    EXPECT_EQ(g.DisplayedColumns()[0]->FieldName(), "ARTI_DES");
    EXPECT_EQ(g.SelectedIndex(), 1); // still ARTI_DES
    g.Columns()[0].SetVisible(true);
    g.Columns().Move(1, 0);
    EXPECT_EQ(g.DisplayedColumns()[0]->FieldName(), "ARTI_DES");
    EXPECT_EQ(g.SelectedIndex(), 0);
    EXPECT_EQ(g.Col(), 0);
}
