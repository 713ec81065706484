#pragma once
// In-memory record set: declared typed fields, records held in memory (MemTable), a current
// record, a change log, named local indexes and the data sources that show it. Fed by a
// provider (TDataSetProvider) or created empty from its declared fields.
//
// Positions: "position" is 0-based in the current order (the active index, or the order held);
// recNo() is position + 1. Bookmarks are opaque texts naming a record for as long as the record
// set stays open; comparing them and going to them costs O(1).
//
// Fast reading for painting and export: ReadingScope (or valueAt) reads the fields of the
// record at any position without moving the current record and without notifying anyone,
// O(1) per call:
//     TClientDataSet::ReadingScope row(cds, k);   // TField reads now come from position k
//     std::string s = cds.fieldByName("ARTI_DES").displayText();
// Scopes nest; the previous reading row comes back when a scope ends. While a record is being
// inserted or edited, reading the current position through a scope shows the pending values.
#include "DatabaseError.h"
#include "Params.h"
#include "TDelta.h"
#include "TField.h"
#include "Value.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

class MemTable;
class TComponentOwner;
class TCustomProvider;
class TDataSource;

class TClientDataSet {
  public:
    explicit TClientDataSet(TComponentOwner* owner = nullptr, std::string name = {});
    TClientDataSet(const TClientDataSet&) = delete;
    TClientDataSet& operator=(const TClientDataSet&) = delete;
    ~TClientDataSet();

    // ---- Component properties
    std::string Name;
    TComponentOwner* Owner = nullptr;
    std::string ProviderName;
    int PacketRecords = -1; // all rows in one packet (the only mode supported)
    bool ReadOnly = false;
    TParams Params;

    const std::string& CommandText() const { return commandText_; }
    // A different text is stored and its ":NAME" markers become the parameter list (values of
    // same-named parameters kept); an empty text empties the list; the same text changes nothing.
    void setCommandText(const std::string& text);

    // ---- Fields (declared, in display order)
    TField& addField(const std::string& name, TFieldType type, int size = 0,
                     bool required = false); // only while closed
    const std::vector<TField*>& Fields() const { return fieldPtrs_; }
    int fieldCount() const { return static_cast<int>(fieldPtrs_.size()); }
    TField* field(int i) const { return fieldPtrs_[static_cast<std::size_t>(i)]; }
    TField* findField(const std::string& name) const;   // case-insensitive; null when absent
    TField& fieldByName(const std::string& name) const; // "Field '%s' not found"

    // ---- Opening and closing
    void open();  // through the provider named by ProviderName
    void close(); // discards records and change log; keeps index definitions and IndexName
    bool active() const { return state_ != TDataSetState::dsInactive; }
    TDataSetState state() const { return state_; }
    void createDataSet(); // empty table from the declared fields, then open
    void emptyDataSet();  // removes all records and the change log; stays open
    // Whether a value of the record being inserted or edited was changed.
    bool modified() const { return modified_; }

    // ---- Editing
    void insert(); // new empty record at the current position
    void append(); // new empty record at the end
    void edit();
    void post();
    void cancel();
    void deleteRecord();
    bool canModify() const { return active() && !ReadOnly; }

    // ---- Navigation (moving away from an inserted/edited record posts it when changed,
    // cancels it otherwise)
    void first();
    void prior();
    void next();
    void last();
    int moveBy(int distance); // returns the number of records actually moved (signed)
    bool bof() const { return bof_; }
    bool eof() const { return eof_; }
    bool isEmpty() const;
    // Records in memory; a record being inserted counts (it has its line in the grid).
    int recordCount() const;
    int recNo() const; // 1-based position in the current order; 0 without a current record
    void setRecNo(int n);
    // Field names separated by ";", one value per field; exact, case-sensitive comparison.
    // The first locate on a field list scans; the next ones on the same list look the values up
    // in a hash built once, until a record changes.
    bool locate(const std::string& fieldNames, const std::vector<TValue>& values);

    // ---- Bookmarks
    std::string bookmark() const;             // "" when there is no current record
    void gotoBookmark(const std::string& bm); // "" does nothing
    bool bookmarkValid(const std::string& bm) const;
    // -1, 0, 1 by position in the current order; "" is after any other, two "" are equal.
    int compareBookmarks(const std::string& a, const std::string& b) const;
    std::string bookmarkAt(int position) const;
    int positionOfBookmark(const std::string& bm) const; // -1 when invalid

    // ---- Fast reading of any row (see the top of this file)
    class ReadingScope {
      public:
        ReadingScope(const TClientDataSet& ds, int position);
        ReadingScope(const ReadingScope&) = delete;
        ReadingScope& operator=(const ReadingScope&) = delete;
        ~ReadingScope();
        void moveTo(int position); // reuse the scope for another row

      private:
        const TClientDataSet& ds_;
        std::int64_t previous_;
    };
    TValue valueAt(int position, int fieldIndex) const;
    std::string displayTextAt(int position, int fieldIndex) const;
    int currentPosition() const { return recNo() - 1; }

    // ---- Parameters and changes
    void fetchParams();
    int applyUpdates(int maxErrors);
    int changeCount() const;
    TDelta buildDelta() const; // the change log as a delta (inserts, edits, deletes)

    // ---- Notifying the data sources
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return disableCount_ > 0; }

    // ---- Local indexes
    // Fields and descending fields are ";"-separated names. Text orders as a Spanish reader
    // expects (accents beside their base letter, ñ after n, case only breaking ties), nulls
    // first, equal keys in the order held.
    void addIndex(const std::string& name, const std::string& fields,
                  const std::string& descFields = {});
    void deleteIndex(const std::string& name);
    void indexDefsUpdate() {} // definitions are always current
    std::vector<std::string> indexDefNames() const;
    void setIndexName(const std::string& name); // "" returns to the order held
    const std::string& indexName() const { return indexName_; }

    // ---- For TField, TDataSource and the provider
    TValue fieldValue(const TField& f) const;
    void setFieldValue(TField& f, const TValue& v);
    const MemTable* table() const { return table_.get(); }

  private:
    friend class TDataSource;
    struct Impl;
    struct IndexDef {
        std::string name, fields, descFields;
    };

    std::string componentError(const std::string& text) const;
    TCustomProvider* provider() const; // by ProviderName among the owner's providers
    void checkActive() const;
    void checkInactive() const;
    void checkBrowseOrEditing() const;
    void openWithTable(std::unique_ptr<MemTable> table, bool bindStrict);
    void bindFields(bool fromPacket);
    void settleEditing();         // post when modified, cancel otherwise
    void startInsert(bool atEnd); // behind insert() and append()
    void setState(TDataSetState s);
    void rebuildOrder();
    void moveToPosition(int position, bool notify);

    void notifyActive();
    void notifyDataSetChanged();
    void notifyScrolled(int distance);
    void notifyRecordChanged(TField* f);
    void addDataSource(TDataSource* ds);
    void removeDataSource(TDataSource* ds);

    std::string commandText_;
    std::vector<std::unique_ptr<TField>> fields_;
    std::vector<TField*> fieldPtrs_;
    std::vector<std::unique_ptr<TField>> dynamicFields_; // created at open when none declared
    std::unique_ptr<MemTable> table_;
    std::unique_ptr<Impl> impl_;
    TDataSetState state_ = TDataSetState::dsInactive;
    bool bof_ = true;
    bool eof_ = true;
    bool modified_ = false;
    mutable std::int64_t readingRecord_ = -1; // record id of an active ReadingScope
    std::vector<IndexDef> indexDefs_;
    std::string indexName_;
    int disableCount_ = 0;
    bool stateChangedWhileDisabled_ = false;
    bool activeChangedWhileDisabled_ = false;
    TDataSetState stateWhenDisabled_ = TDataSetState::dsInactive;
    std::vector<TDataSource*> dataSources_;
};
