// In-memory record sets: states, editing, navigation, bookmarks, indexes, notifications and the
// error texts users see.
#include "TClientDataSet.h"
#include "TDataSource.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace {

// Turns an EDatabaseError into its message so tests compare the exact text users see; any other
// exception escapes and fails the test, and "(no error)" marks a call that unexpectedly succeeded.
std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const EDatabaseError& e) {
        return e.what();
    }
    return "(no error)";
}

// CEncontrados-like set: NUMERO, ENCONTRADO, TIPO.
struct Encontrados : ::testing::Test {
    // Each test gets a fresh, open set with three fields and no records; fields are added before
    // createDataSet because creating a set with no fields throws.
    TClientDataSet cds{nullptr, "CEncontrados"};
    Encontrados() {
        cds.addField("NUMERO", TFieldType::ftString, 15);
        cds.addField("ENCONTRADO", TFieldType::ftString, 1);
        cds.addField("TIPO", TFieldType::ftInteger);
        cds.createDataSet();
    }
    // Appends and posts one whole record, leaving the set in browse state on that record;
    // ENCONTRADO defaults to "S" and TIPO to 1.
    void add(const std::string& numero, const std::string& enc = "S", int tipo = 1) {
        cds.append();
        cds.fieldByName("NUMERO").setAsString(numero);
        cds.fieldByName("ENCONTRADO").setAsString(enc);
        cds.fieldByName("TIPO").setAsInteger(tipo);
        cds.post();
    }
    // Reads the display text of every record by position in the current order, which is index
    // order when an index is active, without moving the cursor.
    std::vector<std::string> column(const std::string& name) {
        std::vector<std::string> out;
        const int fi = cds.fieldByName(name).index();
        for (int k = 0; k < cds.recordCount(); ++k)
            out.push_back(cds.displayTextAt(k, fi));
        return out;
    }
};

// Counts what a control would be told.
struct CountingLink : TDataLink {
    // One counter per notification kind; reset zeroes all of them, lastDistance included, so a
    // test measures only what follows.
    int active = 0, changed = 0, scrolled = 0, record = 0, state = 0, editing = 0;
    int lastDistance = 0;
    void reset() { active = changed = scrolled = record = state = editing = lastDistance = 0; }
    void activeChanged() override { ++active; }
    void dataSetChanged() override { ++changed; }
    // Keeps the distance of the last scroll; moving from record 2 to first reports -1.
    void dataSetScrolled(int d) override {
        ++scrolled;
        lastDistance = d;
    }
    void recordChanged(TField*) override { ++record; }
    void stateChanged() override { ++state; }
    void editingChanged() override { ++editing; }
};

} // namespace

TEST(TClientDataSetCreate, ErrorTextsCarryTheComponentName) {
    TClientDataSet cds(nullptr, "CEncontrados");
    // With no fields, creating fails before anything else; the next check shows that navigation on
    // a closed set has its own message.
    EXPECT_EQ(errorOf([&] { cds.createDataSet(); }),
              "CEncontrados: No fields defined.  Cannot create dataset");
    EXPECT_EQ(errorOf([&] { cds.first(); }),
              "CEncontrados: Cannot perform this operation on a closed dataset");
    // Thirty-two characters is one over the limit; the failed create must leave the set inactive.
    cds.addField("ABCDEFGHIJABCDEFGHIJABCDEFGHIJAB", TFieldType::ftString, 10); // 32 characters
    EXPECT_EQ(errorOf([&] { cds.createDataSet(); }),
              "CEncontrados: Fieldname ABCDEFGHIJABCDEFGHIJABCDEFGHIJAB exceeds 31 chars");
    EXPECT_FALSE(cds.active());

    TClientDataSet ok(nullptr, "CEncontrados");
    ok.addField("ABCDEFGHIJABCDEFGHIJABCDEFGHIJA", TFieldType::ftString, 10); // 31 is allowed
    ok.createDataSet();
    EXPECT_TRUE(ok.active());
    EXPECT_EQ(errorOf([&] { ok.createDataSet(); }),
              "CEncontrados: Cannot perform this operation on an open dataset");
    EXPECT_EQ(errorOf([&] { ok.fieldByName("NOPE"); }), "CEncontrados: Field 'NOPE' not found");
    // Field lookup ignores case and returns the same field object that field(0) gives.
    EXPECT_EQ(ok.findField("abcdefghijabcdefghijabcdefghija"), ok.field(0));
    // Writing a field while the set is in browse state is refused.
    EXPECT_EQ(errorOf([&] { ok.Fields()[0]->setAsString("x"); }),
              "CEncontrados: Dataset not in edit or insert mode");
}

// On an empty open set both bof and eof hold and the bookmark is an empty string.
TEST_F(Encontrados, EmptyKeepsItOpenAndStatesFollowEditing) {
    EXPECT_TRUE(cds.isEmpty());
    EXPECT_TRUE(cds.bof());
    EXPECT_TRUE(cds.eof());
    EXPECT_EQ(cds.bookmark(), "");
    add("A1");
    add("A2");
    EXPECT_EQ(cds.recordCount(), 2);
    EXPECT_EQ(cds.changeCount(), 2);
    EXPECT_EQ(cds.state(), TDataSetState::dsBrowse);
    // emptyDataSet drops records and the change log (2 to 0) but keeps the set open, so appending
    // works again at once.
    cds.emptyDataSet();
    EXPECT_TRUE(cds.active());
    EXPECT_TRUE(cds.isEmpty());
    EXPECT_EQ(cds.changeCount(), 0);
    add("B1");
    EXPECT_EQ(column("NUMERO"), std::vector<std::string>{"B1"});
}

TEST_F(Encontrados, InsertGoesBeforeTheCurrentRecordAndCancelRemovesIt) {
    add("A1");
    add("A2");
    add("A3");
    cds.setRecNo(2);
    // Insert puts the new record at the current position: with recNo 2 it becomes record 2 and A2
    // moves to 3.
    cds.insert();
    EXPECT_EQ(cds.state(), TDataSetState::dsInsert);
    EXPECT_EQ(cds.recNo(), 2);
    EXPECT_TRUE(cds.fieldByName("NUMERO").isNull());
    cds.fieldByName("NUMERO").setAsString("NEW");
    cds.post();
    EXPECT_EQ(cds.recNo(), 2);
    EXPECT_EQ(cds.fieldByName("NUMERO").asString(), "NEW");
    EXPECT_EQ(column("NUMERO"), (std::vector<std::string>{"A1", "NEW", "A2", "A3"}));

    cds.first();
    cds.insert();
    // Cancelling an insert that was never posted removes it: the count stays 4 and the cursor is
    // back on A1.
    cds.cancel();
    EXPECT_EQ(cds.state(), TDataSetState::dsBrowse);
    EXPECT_EQ(cds.recordCount(), 4);
    EXPECT_EQ(cds.fieldByName("NUMERO").asString(), "A1");

    // Moving away from an unchanged insert cancels it; from a changed one posts it.
    cds.insert();
    // The insert above was left without values, so moving on cancels it and the count stays 4.
    cds.next();
    EXPECT_EQ(cds.recordCount(), 4);
    cds.append();
    cds.fieldByName("NUMERO").setAsString("LAST");
    // This append has a value, so moving to first posts it and the count becomes 5.
    cds.first();
    EXPECT_EQ(cds.recordCount(), 5);
    cds.last();
    EXPECT_EQ(cds.fieldByName("NUMERO").asString(), "LAST");
}

TEST_F(Encontrados, PostChecksRequiredFieldsByDisplayLabelAndKeepsValues) {
    TClientDataSet notadoc(nullptr, "CNotadoc");
    notadoc.addField("ARTI_COD", TFieldType::ftString, 15, true).DisplayLabel = "Código";
    notadoc.addField("FTAR_ITEM", TFieldType::ftInteger, 0, true);
    notadoc.createDataSet();
    notadoc.insert();
    notadoc.fieldByName("FTAR_ITEM").setAsInteger(1);
    // The message names the field by its DisplayLabel, not its name, and has no component prefix.
    EXPECT_EQ(errorOf([&] { notadoc.post(); }), "Field 'Código' must have a value");
    // A failed post keeps the insert state and the values already set, so the user can fill the
    // missing field and post again.
    EXPECT_EQ(notadoc.state(), TDataSetState::dsInsert);
    EXPECT_EQ(notadoc.fieldByName("FTAR_ITEM").asInteger(), 1);
    notadoc.fieldByName("ARTI_COD").setAsString("A1");
    notadoc.post();
    EXPECT_EQ(notadoc.changeCount(), 1);
}

TEST_F(Encontrados, FieldConversionsAndTexts) {
    cds.append();
    TField& tipo = cds.fieldByName("TIPO");
    TField& numero = cds.fieldByName("NUMERO");
    // A bad integer text is rejected with a message that has no component prefix.
    EXPECT_EQ(errorOf([&] { tipo.setAsString("12a"); }), "'12a' is not a valid integer value");
    tipo.setAsString("-42");
    EXPECT_EQ(tipo.displayText(), "-42");
    EXPECT_EQ(tipo.editText(), "-42");
    // An empty edit text makes the field null, and a null shows as empty display text.
    tipo.setEditText("");
    EXPECT_TRUE(tipo.isNull());
    EXPECT_EQ(tipo.displayText(), "");
    // Text longer than the field's Size of 15 is cut, not refused.
    numero.setAsString("1234567890123456789"); // longer than 15: cut
    EXPECT_EQ(numero.asString(), "123456789012345");
    // setAsInteger on a string field converts the number to text, while setValue with an Integer
    // value is a type mismatch.
    numero.setAsInteger(7);
    EXPECT_EQ(numero.asInteger(), 7);
    EXPECT_EQ(errorOf([&] { numero.setValue(TValue(std::int32_t{3})); }),
              "Type mismatch for field 'NUMERO', expecting: String actual: Integer");
    cds.post();
    EXPECT_TRUE(tipo.isNumeric());
    EXPECT_FALSE(numero.isNumeric());
    EXPECT_TRUE(numero.canModify());
    // ReadOnly on the set makes every field report canModify false and makes edit throw.
    cds.ReadOnly = true;
    EXPECT_FALSE(numero.canModify());
    EXPECT_EQ(errorOf([&] { cds.edit(); }), "CEncontrados: Cannot modify a read-only dataset");
}

TEST(TFieldBlob, LoadFromFileReadsAllBytesAndReportsMissingFile) {
    TClientDataSet cds(nullptr, "CNotadoc");
    TField& img = cds.addField("FTAR_IMAGEN", TFieldType::ftBlob);
    cds.createDataSet();
    cds.insert();
    const std::string path = ::testing::TempDir() + "blob_test.bin";
    {
        std::ofstream out(path, std::ios::binary);
        // The length 7 is given so the embedded NUL byte is written too.
        out << std::string("\0\1\2\xff"
                           "abc",
                           7);
    }
    img.loadFromFile(path);
    // Every byte comes back unchanged, the NUL and high byte included.
    EXPECT_EQ(img.value().asBlob().bytes(), std::string("\0\1\2\xff"
                                                        "abc",
                                                        7));
    // A blob never shows its content as text.
    EXPECT_EQ(img.displayText(), "(BLOB)");
    const std::string missing = ::testing::TempDir() + "no_such_file.jpg";
    // A missing file gives the quoted path followed by the system's error text.
    EXPECT_EQ(errorOf([&] { img.loadFromFile(missing); }),
              "Cannot open file \"" + missing + "\". No such file or directory");
    std::remove(path.c_str());
}

TEST_F(Encontrados, NavigationFlagsAndMoveBy) {
    for (int i = 1; i <= 5; ++i)
        add("N" + std::to_string(i));
    cds.first();
    EXPECT_TRUE(cds.bof());
    EXPECT_FALSE(cds.eof());
    // moveBy returns the distance actually moved: from 1, moving 3 lands on 4.
    EXPECT_EQ(cds.moveBy(3), 3);
    EXPECT_EQ(cds.recNo(), 4);
    // From record 4 only one step is possible, so it returns 1, stops on record 5 and sets eof.
    EXPECT_EQ(cds.moveBy(10), 1);
    EXPECT_TRUE(cds.eof());
    cds.next();
    EXPECT_TRUE(cds.eof());
    EXPECT_EQ(cds.recNo(), 5);
    // From 5, moving -10 can go back only 4 records, landing on record 1 and setting bof.
    EXPECT_EQ(cds.moveBy(-10), -4);
    EXPECT_TRUE(cds.bof());
    cds.prior();
    EXPECT_TRUE(cds.bof());
    cds.next();
    EXPECT_FALSE(cds.bof());
    cds.last();
    EXPECT_TRUE(cds.eof());
    // Deleting the last record leaves the cursor on the new last one, N4.
    cds.deleteRecord();
    EXPECT_EQ(cds.recordCount(), 4);
    EXPECT_EQ(cds.fieldByName("NUMERO").asString(), "N4");
}

TEST_F(Encontrados, LocateIsExactAndCaseSensitive) {
    add("Abc", "S", 1);
    add("abc", "N", 2);
    add("ABC", "S", 3);
    cds.first();
    // Every listed field must match; "aBC" and "s" differ in case, so nothing is found and the
    // cursor stays on record 1.
    EXPECT_FALSE(cds.locate("NUMERO;ENCONTRADO;TIPO",
                            {TValue("aBC"), TValue("s"), TValue(std::int32_t{3})}));
    EXPECT_EQ(cds.recNo(), 1);
    // Field names ignore case ("numero"), while values must match exactly.
    EXPECT_TRUE(cds.locate("numero;ENCONTRADO;TIPO",
                           {TValue("ABC"), TValue("S"), TValue(std::int32_t{3})}));
    EXPECT_EQ(cds.recNo(), 3);
    EXPECT_FALSE(cds.locate("NUMERO", {TValue("ab")})); // whole values only
    EXPECT_TRUE(cds.locate("TIPO", {TValue("2")}));     // text against a number compares the text
    EXPECT_EQ(cds.fieldByName("NUMERO").asString(), "abc");
}

// Bookmarks compare by position in the current order, so adding an index can flip a comparison.
TEST_F(Encontrados, BookmarksFollowTheCurrentOrder) {
    for (const char* n : {"C", "A", "B"})
        add(n);
    cds.first();
    const std::string c = cds.bookmark();
    cds.next();
    const std::string a = cds.bookmark();
    EXPECT_EQ(cds.compareBookmarks(c, a), -1);
    EXPECT_EQ(cds.compareBookmarks(a, c), 1);
    EXPECT_EQ(cds.compareBookmarks(a, a), 0);
    // An empty bookmark compares after any real one, and two empty bookmarks are equal.
    EXPECT_EQ(cds.compareBookmarks("", a), 1);
    EXPECT_EQ(cds.compareBookmarks(a, ""), -1);
    EXPECT_EQ(cds.compareBookmarks("", ""), 0);
    cds.addIndex("I", "NUMERO");
    cds.setIndexName("I");
    EXPECT_EQ(cds.fieldByName("NUMERO").asString(), "A"); // the current record stays current
    // Under the index on NUMERO, C comes after A, so the comparison that gave -1 now gives 1.
    EXPECT_EQ(cds.compareBookmarks(c, a), 1);
    cds.last();
    cds.gotoBookmark(a);
    // A is first in index order, so its bookmark lands on recNo 1.
    EXPECT_EQ(cds.recNo(), 1);
    cds.gotoBookmark(""); // does nothing
    EXPECT_EQ(cds.recNo(), 1);
    // Going to a bookmark settles a pending insert first.
    cds.insert();
    cds.fieldByName("NUMERO").setAsString("AA");
    cds.gotoBookmark(c);
    EXPECT_EQ(cds.state(), TDataSetState::dsBrowse);
    EXPECT_EQ(cds.fieldByName("NUMERO").asString(), "C");
    // The pending "AA" was posted and placed in index order before the cursor moved to C.
    EXPECT_EQ(column("NUMERO"), (std::vector<std::string>{"A", "AA", "B", "C"}));
    cds.deleteRecord();
    // Once C is deleted its bookmark no longer resolves.
    EXPECT_EQ(errorOf([&] { cds.gotoBookmark(c); }), "CEncontrados: Record not found");
}

TEST_F(Encontrados, ReadingScopeReadsAnyRowWithoutMovingOrNotifying) {
    for (const char* n : {"X", "Y", "Z"})
        add(n);
    cds.first();
    TDataSource ds;
    ds.setDataSet(&cds);
    CountingLink link;
    link.setDataSource(&ds);
    // Zeroes the activeChanged count caused by attaching the link, so the last check sees only
    // what the scopes cause.
    link.active = 0;
    {
        // Positions in a scope start at 0, so 2 reads the third record, Z.
        TClientDataSet::ReadingScope row(cds, 2);
        EXPECT_EQ(cds.fieldByName("NUMERO").asString(), "Z");
        {
            // Scopes nest: leaving the inner one restores the row the outer scope was reading.
            TClientDataSet::ReadingScope inner(cds, 1);
            EXPECT_EQ(cds.fieldByName("NUMERO").asString(), "Y");
        }
        EXPECT_EQ(cds.fieldByName("NUMERO").asString(), "Z");
        // A position past the last record reads every field as null instead of throwing.
        row.moveTo(7); // past the end reads null
        EXPECT_TRUE(cds.fieldByName("NUMERO").isNull());
    }
    EXPECT_EQ(cds.fieldByName("NUMERO").asString(), "X");
    EXPECT_EQ(cds.recNo(), 1);
    // Reading through scopes neither moves the cursor nor tells linked controls anything.
    EXPECT_EQ(link.scrolled + link.changed + link.state, 0);
    // Pending values show through a scope on the current position.
    cds.edit();
    cds.fieldByName("NUMERO").setAsString("X2");
    // valueAt on the current record returns the unposted edit value; after cancel it returns the
    // stored value again.
    EXPECT_EQ(cds.valueAt(0, 0).asString(), "X2");
    cds.cancel();
    EXPECT_EQ(cds.valueAt(0, 0).asString(), "X");
}

TEST_F(Encontrados, NotificationsAndSuspendedControls) {
    TDataSource ds;
    CountingLink link;
    link.setDataSource(&ds);
    // The link is attached before the set, so giving the source an open set reports activeChanged
    // once.
    ds.setDataSet(&cds);
    EXPECT_EQ(link.active, 1);
    add("A");
    add("B");
    link.reset();
    cds.first();
    EXPECT_EQ(link.scrolled, 1);
    // First from record 2 is one scroll of distance -1.
    EXPECT_EQ(link.lastDistance, -1);
    cds.edit();
    EXPECT_EQ(link.state, 1);
    EXPECT_EQ(link.editing, 1);
    cds.fieldByName("NUMERO").setAsString("A2");
    EXPECT_EQ(link.record, 1);
    cds.post();
    EXPECT_EQ(link.state, 2);
    // Edit and post each change both the state and the editing flag, so each counter rises by one
    // per call.
    EXPECT_EQ(link.editing, 2);

    CountingLink quiet;
    quiet.setDataSource(&ds);
    cds.disableControls();
    // Disabling counts its calls; controls stay suspended until the same number of enableControls
    // calls.
    cds.disableControls();
    cds.next();
    cds.insert();
    cds.fieldByName("NUMERO").setAsString("C");
    cds.post();
    cds.enableControls();
    // After only one of the two enables, nothing has been delivered yet.
    EXPECT_EQ(quiet.scrolled + quiet.changed + quiet.record + quiet.state, 0);
    EXPECT_TRUE(cds.controlsDisabled());
    cds.enableControls();
    EXPECT_FALSE(cds.controlsDisabled());
    // On the last enable, everything that happened while suspended is reported as a single
    // dataSetChanged.
    EXPECT_EQ(quiet.changed, 1);
    EXPECT_EQ(quiet.state, 0); // browse again when resumed: the state did not change
    EXPECT_EQ(quiet.scrolled + quiet.record, 0);

    cds.disableControls();
    cds.edit();
    cds.enableControls();
    // The set is left in edit state while suspended, unlike browse before, so resuming reports
    // stateChanged and editingChanged once each, plus another dataSetChanged.
    EXPECT_EQ(quiet.state, 1);
    EXPECT_EQ(quiet.editing, 1);
    EXPECT_EQ(quiet.changed, 2);
    cds.cancel();

    // Closed and created again while suspended: one "active changed", then one whole change.
    quiet.reset();
    cds.disableControls();
    cds.close();
    cds.createDataSet();
    cds.enableControls();
    // Close and create while suspended are reported as one activeChanged and one dataSetChanged,
    // and no state change.
    EXPECT_EQ(quiet.active, 1);
    EXPECT_EQ(quiet.changed, 1);
    EXPECT_EQ(quiet.state, 0);
}

TEST(TClientDataSetIndex, SpanishTextOrder) {
    TClientDataSet cds(nullptr, "CRepcliente");
    cds.addField("ARTI_DES", TFieldType::ftString, 60);
    cds.createDataSet();
    // Windows-1252 bytes: \xE1 á, \xC1 Á, \xF1 ñ, \xD1 Ñ, \xE9 é, \xFC ü.
    const std::vector<std::string> input = {"oso",
                                            "\xD1"
                                            "and\xFA",
                                            "nube",
                                            "\xE1rbol",
                                            "Banco",
                                            "arbol",
                                            "Arbol",
                                            "ni\xF1o",
                                            "nino",
                                            "ping\xFCino",
                                            "pinguino",
                                            "10 tornillos",
                                            "9 tuercas",
                                            "",
                                            "zorro",
                                            "\xC1rbol",
                                            "caf\xE9",
                                            "cafe",
                                            "Cafe"};
    for (const auto& s : input) {
        cds.append();
        cds.field(0)->setAsString(s);
        cds.post();
    }
    cds.append();
    // Posting an appended record with nothing assigned stores a null, which sorts before the empty
    // string.
    cds.post(); // a null
    cds.addIndex("SortIndexEh", "ARTI_DES");
    cds.setIndexName("SortIndexEh");
    std::vector<std::string> got;
    for (cds.first(); !cds.eof(); cds.next())
        got.push_back(cds.field(0)->isNull() ? "<null>" : cds.field(0)->asString());
    // Null first, then empty, then digits compared as text ("10" before "9"); letters compare
    // first ignoring accent and case, then an accent difference outranks a case difference, and
    // lowercase comes first; the \xF1 letters sort after n as a letter of their own.
    const std::vector<std::string> expected = {"<null>",
                                               "",
                                               "10 tornillos",
                                               "9 tuercas",
                                               "arbol",
                                               "Arbol",
                                               "\xE1rbol",
                                               "\xC1rbol",
                                               "Banco",
                                               "cafe",
                                               "Cafe",
                                               "caf\xE9",
                                               "nino",
                                               "ni\xF1o",
                                               "nube",
                                               "\xD1"
                                               "and\xFA",
                                               "oso",
                                               "pinguino",
                                               "ping\xFCino",
                                               "zorro"};
    EXPECT_EQ(got, expected);
}

TEST(TClientDataSetIndex, DescendingFieldsStableTiesAndSurvivingClose) {
    TClientDataSet cds(nullptr, "CEncontrados");
    cds.addField("NUMERO", TFieldType::ftString, 15);
    cds.addField("TIPO", TFieldType::ftInteger);
    // The third argument lists the descending fields: TIPO runs from high to low, and NUMERO
    // breaks ties from low to high.
    cds.addIndex("SortIndexEh", "TIPO;NUMERO", "TIPO");
    // An index chosen while the set is closed is applied when it is created.
    cds.setIndexName("SortIndexEh"); // while closed: kept for the next open
    cds.createDataSet();
    const std::vector<std::pair<std::string, int>> rows = {{"b", 1}, {"a", 2}, {"c", 1},
                                                           {"a", 1}, {"a", 2}, {"z", -5}};
    for (const auto& [n, t] : rows) {
        cds.append();
        cds.field(0)->setAsString(n);
        cds.field(1)->setAsInteger(t);
        cds.post();
    }
    std::vector<std::string> got;
    std::vector<std::string> bookmarks;
    for (cds.first(); !cds.eof(); cds.next()) {
        got.push_back(cds.field(0)->asString() + cds.field(1)->asString());
        bookmarks.push_back(cds.bookmark());
    }
    // TIPO 2 rows come first and z, with -5, comes last; within TIPO 1, NUMERO decides a, b, c.
    EXPECT_EQ(got, (std::vector<std::string>{"a2", "a2", "a1", "b1", "c1", "z-5"}));
    // Equal keys keep the order held: the first "a2" appended comes first.
    EXPECT_LT(std::stoi(bookmarks[0]), std::stoi(bookmarks[1]));
    // Each posted record goes to its place in the order.
    cds.first();
    cds.edit();
    cds.field(1)->setAsInteger(0);
    cds.post();
    EXPECT_EQ(cds.field(0)->asString(), "a");
    // Setting TIPO to 0 moves the record after every TIPO 1 row but before -5, so it is fifth and
    // the cursor follows it.
    EXPECT_EQ(cds.recNo(), 5);
    cds.close();
    // Closing keeps the index definitions and the chosen name, so after creating again the first
    // row is "a2" once more.
    EXPECT_EQ(cds.indexName(), "SortIndexEh");
    EXPECT_EQ(cds.indexDefNames(), std::vector<std::string>{"SortIndexEh"});
    cds.createDataSet();
    for (const auto& [n, t] : rows) {
        cds.append();
        cds.field(0)->setAsString(n);
        cds.field(1)->setAsInteger(t);
        cds.post();
    }
    cds.first();
    EXPECT_EQ(cds.field(0)->asString() + cds.field(1)->asString(), "a2");
    cds.deleteIndex("SortIndexEh");
    EXPECT_EQ(cds.indexName(), "");
    cds.first();
    // Deleting the active index clears the name and the order falls back to append order, where
    // "b" is first.
    EXPECT_EQ(cds.field(0)->asString(), "b"); // order held
    EXPECT_EQ(errorOf([&] { cds.setIndexName("X"); }), "CEncontrados: Index 'X' not found");
    EXPECT_EQ(errorOf([&] { cds.addIndex("Y", "NOPE"); }), "CEncontrados: Field 'NOPE' not found");
}

TEST(TClientDataSetParams, CommandTextRule) {
    TClientDataSet cds(nullptr, "CRepcliente");
    // Each :NAME in the text becomes a parameter, so two are made here.
    cds.setCommandText("select * from articulo where arti_cod = :COD and arti_des = :DES");
    ASSERT_EQ(cds.Params.count(), 2);
    // Parameter lookup ignores case, so "cod" finds COD.
    cds.Params.paramByName("cod").setAsString("A1");
    cds.Params.paramByName("DES").setAsString("x");
    const TParams before = cds.Params;
    cds.setCommandText(cds.CommandText());
    // Setting the same text again keeps the parameters and their values.
    EXPECT_EQ(cds.Params, before);
    cds.setCommandText("select * from articulo where arti_cod = :COD");
    ASSERT_EQ(cds.Params.count(), 1);
    // A parameter that is still named keeps its value when the text changes.
    EXPECT_EQ(cds.Params.paramByName("COD").value.asString(), "A1");
    cds.setCommandText("");
    EXPECT_EQ(cds.Params.count(), 0);
    // Opening a set that has neither a provider nor data is refused with this message.
    EXPECT_EQ(errorOf([&] { cds.open(); }), "CRepcliente: Missing data provider or data packet");
}

TEST_F(Encontrados, RepeatedLocatesFindTheFirstInCurrentOrderAndSeeChanges) {
    add("K", "S", 3);
    add("K", "N", 1);
    add("J", "S", 2);
    add("K", "S", 2);
    for (int round = 0; round < 3; ++round) { // the first locate scans, later ones use the hash
        cds.last();
        EXPECT_TRUE(cds.locate("NUMERO", {TValue("K")}));
        // The first K in append order is record 1, wherever the cursor starts.
        EXPECT_EQ(cds.recNo(), 1);
        EXPECT_FALSE(cds.locate("NUMERO", {TValue("k")}));
    }
    cds.addIndex("I", "TIPO");
    cds.setIndexName("I");
    EXPECT_TRUE(cds.locate("NUMERO", {TValue("K")}));
    // Under the index on TIPO, the first K is the one with TIPO 1.
    EXPECT_EQ(cds.fieldByName("TIPO").asInteger(), 1);
    cds.edit();
    cds.fieldByName("NUMERO").setAsString("X");
    cds.post();
    EXPECT_TRUE(cds.locate("NUMERO", {TValue("K")}));
    // Renaming that K to X is seen at once: the next K in index order is TIPO 2 with ENCONTRADO
    // "S", because J, with TIPO 2 too, is not a K.
    EXPECT_EQ(cds.fieldByName("TIPO").asInteger(), 2);
    EXPECT_EQ(cds.fieldByName("ENCONTRADO").asString(), "S");
    EXPECT_TRUE(cds.locate("NUMERO", {TValue("X")}));
    EXPECT_TRUE(cds.locate("NUMERO;TIPO", {TValue("K"), TValue(std::int32_t{3})}));
    EXPECT_TRUE(cds.locate("NUMERO;TIPO", {TValue("K"), TValue(std::int32_t{3})}));
    // The same two-field locate is repeated so both of its calls land on the last record, TIPO 3,
    // in index order.
    EXPECT_EQ(cds.recNo(), 4);
}

TEST_F(Encontrados, ChangeLogBecomesTheDelta) {
    add("A");
    add("B");
    cds.append();
    cds.fieldByName("NUMERO").setAsString("C");
    cds.fieldByName("TIPO").clear(); // explicitly null: assigned
    cds.post();
    ASSERT_EQ(cds.changeCount(), 3);
    cds.first();
    cds.deleteRecord(); // an insert not yet applied simply leaves the log
    // Three posted appends make three log entries; deleting A removes its entry instead of adding
    // a delete, leaving 2.
    EXPECT_EQ(cds.changeCount(), 2);
    const TDelta d = cds.buildDelta();
    ASSERT_EQ(d.fields.size(), 3u);
    EXPECT_EQ(d.fields[0].name, "NUMERO");
    ASSERT_EQ(d.records.size(), 2u);
    EXPECT_EQ(d.records[1].kind, TUpdateKind::ukInsert);
    EXPECT_EQ(d.records[1].recNo, 2);
    // NUMERO was set and ENCONTRADO never touched; TIPO was cleared on purpose, so it counts as
    // assigned with a null value.
    EXPECT_EQ(d.records[1].assigned, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(d.records[1].newValues[0].asString(), "C");
    EXPECT_TRUE(d.records[1].newValues[2].isNull());
    // A read-only field refuses writes even while the set itself is in edit state.
    cds.fieldByName("ENCONTRADO").ReadOnly = true;
    cds.edit();
    EXPECT_EQ(errorOf([&] { cds.fieldByName("ENCONTRADO").setAsString("N"); }),
              "Field 'ENCONTRADO' cannot be modified");
    cds.cancel();
}
