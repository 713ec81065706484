/*
 * Implements an in-memory client dataset. open() gets a MemTable from the provider named by
 * ProviderName, createDataSet() builds an empty one from the declared fields, and bindFields ties
 * each TField to a column. Impl keeps the record order (held or indexed), the current position,
 * the buffer of the record being inserted or edited, and a change log that buildDelta turns into
 * the delta applyUpdates sends. Edits touch only the buffer until post() writes them to the table.
 * Navigation, locate, index changes and applyUpdates first call settleEditing, which posts or
 * cancels. Data sources are notified of changes except while disableControls holds them back.
 */
#include "TClientDataSet.h"

#include "LocateHash.h"
#include "MemTable.h"
#include "RecordOrder.h"
#include "TComponentOwner.h"
#include "TCustomProvider.h"
#include "TDataSource.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace {
constexpr std::uint32_t kNone = RecordOrder::kNone;

// Splits a ';'-separated list, trims spaces and drops empty names: "Code; Name;;" gives {"Code",
// "Name"}. The loop runs while start <= size so the last segment is read even when empty, and an
// empty list gives no names.
std::vector<std::string> splitNames(const std::string& list) {
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(';', start);
        if (end == std::string::npos) end = list.size();
        std::string name = list.substr(start, end - start);
        const auto first = name.find_first_not_of(' ');
        const auto last = name.find_last_not_of(' ');
        if (first != std::string::npos) names.push_back(name.substr(first, last - first + 1));
        start = end + 1;
    }
    return names;
}

bool isEditing(TDataSetState s) {
    return s == TDataSetState::dsEdit || s == TDataSetState::dsInsert;
}

// The types must match, except that the two text types accept each other.
bool compatibleTypes(TFieldType declared, TFieldType column) {
    if (declared == column) return true;
    const auto text = [](TFieldType t) {
        return t == TFieldType::ftString || t == TFieldType::ftFixedChar;
    };
    return text(declared) && text(column);
}

} // namespace

// cur is a position in the shown order, or -1 when there is no record. editId, buffer and assigned
// hold data only while a record is being inserted or edited.
struct TClientDataSet::Impl {
    RecordOrder records;
    int cur = -1;

    // The record being inserted or edited.
    std::uint32_t editId = kNone;
    // One value per column. fieldValue reads the edited record from here, so unposted values show.
    std::vector<TValue> buffer;
    // Marks the columns setFieldValue wrote during this edit; post copies these flags into the
    // log.
    std::vector<bool> assigned;

    // post and deleteRecord look up an existing entry before adding one, so a record id has at
    // most one entry. oldValues hold the values from before the first logged change and stay empty
    // for inserts.
    struct LogEntry {
        TUpdateKind kind;
        std::uint32_t id;
        std::vector<bool> assigned;
        std::vector<TValue> oldValues;
    };
    // Entries are kept in order of first change. buildDelta numbers them from 1 in this order, and
    // applyUpdates matches error rows by that number.
    std::vector<LogEntry> log;

    // Repeated locates on the same fields (a search stepping through codes) use a hash of the
    // records' values, built on the second locate and dropped whenever a record changes.
    LocateHash locateHash;
    void invalidateLocate() { locateHash.invalidate(); }

    const std::vector<std::uint32_t>& order() const { return records.order(); }
    std::uint32_t posOf(std::uint32_t id) const { return records.positionOf(id); }
    int count() const { return records.count(); }
    std::uint32_t currentId() const { return cur >= 0 && cur < count() ? records.at(cur) : kNone; }
    LogEntry* findLog(std::uint32_t id) {
        for (auto& e : log)
            if (e.id == id) return &e;
        return nullptr;
    }

    // Everything here refers to record ids of the current table, so all of it is cleared whenever
    // the table is replaced or emptied.
    void clearRecords() {
        records.clear();
        cur = -1;
        editId = kNone;
        buffer.clear();
        assigned.clear();
        log.clear();
        invalidateLocate();
    }
};

TClientDataSet::TClientDataSet(TComponentOwner* owner, std::string name)
    : Name(std::move(name)), Owner(owner), impl_(std::make_unique<Impl>()) {}

// Clears each data source's back pointer so none of them reaches the dataset after it is
// destroyed.
TClientDataSet::~TClientDataSet() {
    for (TDataSource* ds : dataSources_)
        ds->dataSet_ = nullptr;
}

std::string TClientDataSet::componentError(const std::string& text) const {
    return ::componentError(Name, text);
}

// The provider is looked up through the owner by name on every call.
TCustomProvider* TClientDataSet::provider() const {
    return Owner ? Owner->findProvider(ProviderName) : nullptr;
}

void TClientDataSet::checkActive() const {
    if (!active())
        throw EDatabaseError(componentError("Cannot perform this operation on a closed dataset"));
}

void TClientDataSet::checkInactive() const {
    if (active())
        throw EDatabaseError(componentError("Cannot perform this operation on an open dataset"));
}

void TClientDataSet::checkBrowseOrEditing() const {
    if (!isEditing(state_))
        throw EDatabaseError(componentError("Dataset not in edit or insert mode"));
}

// ---- Command text and fields

void TClientDataSet::setCommandText(const std::string& text) {
    // Setting the same text keeps Params as they are; an empty text clears them.
    if (text == commandText_) return;
    commandText_ = text;
    if (text.empty()) {
        Params.clear();
        return;
    }
    // fresh is filled through assignValues from the current Params before it replaces them.
    TParams fresh = paramsFromSql(text);
    fresh.assignValues(Params);
    Params = std::move(fresh);
}

TField& TClientDataSet::addField(const std::string& name, TFieldType type, int size,
                                 bool required) {
    checkInactive();
    // Dynamic fields exist only while no field is declared (see bindFields). The first declared
    // field therefore discards them, and fieldPtrs_ then lists declared fields only.
    if (!dynamicFields_.empty()) {
        dynamicFields_.clear();
        fieldPtrs_.clear();
    }
    fields_.push_back(std::make_unique<TField>(this, name, type, size, required));
    fieldPtrs_.push_back(fields_.back().get());
    return *fields_.back();
}

TField* TClientDataSet::findField(const std::string& name) const {
    for (TField* f : fieldPtrs_)
        if (sameTextIgnoringCase(f->FieldName, name)) return f;
    return nullptr;
}

TField& TClientDataSet::fieldByName(const std::string& name) const {
    if (TField* f = findField(name)) return *f;
    throw EDatabaseError(componentError(formatMessage("Field '%s' not found", name)));
}

// ---- Opening and closing

void TClientDataSet::open() {
    if (active()) return;
    TCustomProvider* p = provider();
    if (!p) throw EDatabaseError(componentError("Missing data provider or data packet"));
    int records = 0;
    std::unique_ptr<MemTable> t = p->AS_GetRecords(PacketRecords, records, commandText_, Params);
    // On failure the provider is reset, as close() does, before the error propagates.
    try {
        openWithTable(std::move(t), true);
    } catch (...) {
        p->reset();
        throw;
    }
}

void TClientDataSet::createDataSet() {
    checkInactive();
    if (fields_.empty())
        throw EDatabaseError(componentError("No fields defined.  Cannot create dataset"));
    std::vector<MemColumn> cols;
    for (const auto& f : fields_) {
        // A field name may have at most 31 characters. BCD columns get size 0 and keep their
        // precision and scale.
        if (f->FieldName.size() >= 32)
            throw EDatabaseError(
                componentError(formatMessage("Fieldname %s exceeds %d chars", f->FieldName, "31")));
        cols.push_back({f->FieldName, f->DataType, f->DataType == TFieldType::ftBCD ? 0 : f->Size,
                        f->Precision, f->Scale, f->Required});
    }
    openWithTable(std::make_unique<MemTable>(std::move(cols)), false);
}

void TClientDataSet::bindFields(bool fromPacket) {
    const auto& cols = table_->columns();
    if (fields_.empty()) {
        // No declared fields: one field per column, as the packet describes them.
        bool same = dynamicFields_.size() == cols.size();
        for (std::size_t i = 0; same && i < cols.size(); ++i)
            same = dynamicFields_[i]->FieldName == cols[i].name &&
                   dynamicFields_[i]->DataType == cols[i].type;
        if (!same) {
            dynamicFields_.clear();
            for (const auto& c : cols) {
                // A BCD field takes its size from the column's scale and its Precision from the
                // column's precision.
                auto f = std::make_unique<TField>(this, c.name, c.type,
                                                  c.type == TFieldType::ftBCD ? c.scale : c.size,
                                                  c.required);
                if (c.type == TFieldType::ftBCD) f->Precision = c.precision;
                dynamicFields_.push_back(std::move(f));
            }
        }
        fieldPtrs_.clear();
        for (std::size_t i = 0; i < dynamicFields_.size(); ++i) {
            dynamicFields_[i]->setColumn(static_cast<int>(i));
            fieldPtrs_.push_back(dynamicFields_[i].get());
        }
        return;
    }
    // All declared fields are unbound first. If a later field throws, the fields not yet matched
    // keep column -1, and fieldValue returns null for them.
    for (const auto& f : fields_)
        f->setColumn(-1);
    for (const auto& f : fields_) {
        const int c = table_->columnIndex(f->FieldName);
        if (c < 0)
            throw EDatabaseError(
                componentError(formatMessage("Field '%s' not found", f->FieldName)));
        const MemColumn& col = cols[static_cast<std::size_t>(c)];
        if (!compatibleTypes(f->DataType, col.type))
            throw EDatabaseError(componentError(
                formatMessage("Type mismatch for field '%s', expecting: %s actual: %s",
                              f->FieldName, fieldTypeName(f->DataType), fieldTypeName(col.type))));
        // Only for packets, a text field's Size narrows to the column size when it is unset or
        // larger. With a 30-character column, Size 0 or 50 becomes 30, while Size 20 stays 20.
        if (fromPacket &&
            (f->DataType == TFieldType::ftString || f->DataType == TFieldType::ftFixedChar) &&
            col.size > 0 && (f->Size <= 0 || f->Size > col.size))
            f->Size = col.size;
        f->setColumn(c);
    }
}

// The table is installed first because bindFields and rebuildOrder read it. On failure it is
// dropped again and the records cleared, with state_ left unchanged.
void TClientDataSet::openWithTable(std::unique_ptr<MemTable> table, bool fromPacket) {
    table_ = std::move(table);
    impl_->clearRecords();
    try {
        bindFields(fromPacket);
        rebuildOrder();
    } catch (...) {
        table_.reset();
        impl_->clearRecords();
        throw;
    }
    state_ = TDataSetState::dsBrowse;
    modified_ = false;
    // cur starts on the first record, or at -1 when the table is empty.
    impl_->cur = impl_->count() > 0 ? 0 : -1;
    bof_ = true;
    eof_ = impl_->count() == 0;
    notifyActive();
}

// Starts from the held order (all live records in id order) and sorts it only when indexName_
// names a defined index; an unknown name leaves the held order. fieldByName throws for a field the
// table lacks, and openWithTable catches that.
void TClientDataSet::rebuildOrder() {
    Impl& m = *impl_;
    m.records.reset(*table_);
    if (indexName_.empty()) return;
    const auto def = std::find_if(indexDefs_.begin(), indexDefs_.end(), [&](const IndexDef& d) {
        return sameTextIgnoringCase(d.name, indexName_);
    });
    if (def == indexDefs_.end()) return;
    std::vector<SortKey::Part> parts;
    const auto desc = splitNames(def->descFields);
    for (const std::string& name : splitNames(def->fields)) {
        const TField& f = fieldByName(name);
        // A field is descending when descFields lists its name, compared ignoring case.
        const bool d = std::any_of(desc.begin(), desc.end(), [&](const std::string& n) {
            return sameTextIgnoringCase(n, name);
        });
        parts.push_back({f.column(), d});
    }
    m.records.buildIndex(*table_, std::move(parts));
}

// readingRecord_ goes back to -1 so later reads follow the current record. The provider is reset
// after the table is released.
void TClientDataSet::close() {
    if (!active()) return;
    state_ = TDataSetState::dsInactive;
    modified_ = false;
    readingRecord_ = -1;
    impl_->clearRecords();
    table_.reset();
    bof_ = eof_ = true;
    if (TCustomProvider* p = provider()) p->reset();
    notifyActive();
}

// A fresh table with the same columns replaces the old one. Its records are discarded without
// being logged as deletions and the log is cleared, so a later applyUpdates sends nothing.
// rebuildOrder reapplies the active index to the empty table.
void TClientDataSet::emptyDataSet() {
    checkActive();
    if (isEditing(state_)) setState(TDataSetState::dsBrowse);
    modified_ = false;
    std::vector<MemColumn> cols = table_->columns();
    table_ = std::make_unique<MemTable>(std::move(cols));
    impl_->clearRecords();
    rebuildOrder();
    bof_ = eof_ = true;
    notifyDataSetChanged();
}

// ---- Editing

void TClientDataSet::insert() {
    startInsert(false);
}

void TClientDataSet::append() {
    startInsert(true);
}

// A new empty record: at the end, or in front of the current record (its line then shows there
// in the index order too, until it is posted and placed).
void TClientDataSet::startInsert(bool atEnd) {
    checkActive();
    settleEditing();
    impl_->invalidateLocate();
    if (!canModify()) throw EDatabaseError(componentError("Cannot modify a read-only dataset"));
    Impl& m = *impl_;
    // The record is added to the table with empty values first, so it has an id to place in both
    // orders.
    const std::uint32_t id = table_->appendValues({});
    const std::uint32_t curId = m.currentId();
    // Example of an insert before the current record: cur is 2 and that record stands at held
    // position 5. The new id goes to held position 5 and shown position 2 and takes cur 2, while
    // the old record moves to 3. With append, or with no current record, the new id goes to the
    // end of both orders.
    const bool last = atEnd || curId == kNone;
    const std::size_t heldAt = last ? m.records.held().size() : m.records.heldPositionOf(curId);
    const std::size_t at =
        last ? static_cast<std::size_t>(m.count()) : static_cast<std::size_t>(m.cur);
    m.records.insert(id, heldAt, at);
    m.cur = static_cast<int>(at);
    m.editId = id;
    m.buffer.assign(table_->columns().size(), TValue());
    m.assigned.assign(table_->columns().size(), false);
    modified_ = false;
    bof_ = false;
    // Only append sets eof_; an insert before the current record clears it.
    eof_ = atEnd;
    setState(TDataSetState::dsInsert);
    notifyDataSetChanged();
}

void TClientDataSet::edit() {
    checkActive();
    if (isEditing(state_)) return;
    if (!canModify()) throw EDatabaseError(componentError("Cannot modify a read-only dataset"));
    // Editing an empty dataset starts an insert instead.
    if (impl_->count() == 0) return insert();
    Impl& m = *impl_;
    m.editId = m.currentId();
    // The buffer starts as a copy of the record's values, with no column flagged as assigned.
    m.buffer = table_->values(m.editId);
    m.assigned.assign(table_->columns().size(), false);
    modified_ = false;
    setState(TDataSetState::dsEdit);
}

void TClientDataSet::post() {
    checkActive();
    checkBrowseOrEditing();
    Impl& m = *impl_;
    // Required fields are checked on the buffer before anything is written, so a failure leaves
    // the record in edit or insert state.
    for (TField* f : fieldPtrs_)
        if (f->Required && f->column() >= 0 &&
            m.buffer[static_cast<std::size_t>(f->column())].isNull())
            throw EDatabaseError(formatMessage("Field '%s' must have a value", f->displayName()));
    const std::uint32_t id = m.editId;
    m.invalidateLocate();
    // An insert always writes its buffer and logs ukInsert with no old values.
    if (state_ == TDataSetState::dsInsert) {
        table_->replaceValues(id, m.buffer);
        m.log.push_back({TUpdateKind::ukInsert, id, m.assigned, {}});
    } else if (modified_) {
        Impl::LogEntry* e = m.findLog(id);
        // The old values are read before replaceValues below overwrites them. An existing entry
        // (an insert or an earlier modify) keeps its kind and its first old values and gains this
        // edit's assigned flags. Editing column 1 and then column 3 leaves one entry with both
        // flagged.
        if (!e) {
            m.log.push_back({TUpdateKind::ukModify, id, m.assigned, table_->values(id)});
        } else {
            for (std::size_t i = 0; i < e->assigned.size(); ++i)
                e->assigned[i] = e->assigned[i] || m.assigned[i];
        }
        table_->replaceValues(id, m.buffer);
    }
    // Only a record whose values may have changed is moved to its key's place, and cur follows it
    // there.
    if (m.records.indexed() && (state_ == TDataSetState::dsInsert || modified_))
        m.cur = static_cast<int>(m.records.place(id));
    m.editId = kNone;
    m.buffer.clear();
    m.assigned.clear();
    modified_ = false;
    setState(TDataSetState::dsBrowse);
    notifyDataSetChanged();
}

void TClientDataSet::cancel() {
    if (!isEditing(state_)) return;
    Impl& m = *impl_;
    // A cancelled insert is removed from the orders and the table. It was never logged, so the log
    // is unchanged.
    if (state_ == TDataSetState::dsInsert) {
        const std::uint32_t id = m.editId;
        m.invalidateLocate();
        m.records.erase(id);
        table_->remove(id);
        // cur steps back to the last record when the removed record was last, and becomes -1 when
        // none remain.
        if (m.cur >= m.count()) m.cur = m.count() - 1;
        eof_ = m.count() == 0;
        bof_ = m.count() == 0;
    }
    m.editId = kNone;
    m.buffer.clear();
    m.assigned.clear();
    modified_ = false;
    setState(TDataSetState::dsBrowse);
    notifyDataSetChanged();
}

void TClientDataSet::deleteRecord() {
    checkActive();
    // Deleting during an insert only cancels it.
    if (state_ == TDataSetState::dsInsert) return cancel();
    Impl& m = *impl_;
    if (m.count() == 0)
        throw EDatabaseError(componentError("Cannot perform this operation on an empty dataset"));
    if (!canModify()) throw EDatabaseError(componentError("Cannot modify a read-only dataset"));
    // A pending edit is discarded, not posted, before the record is removed.
    if (state_ == TDataSetState::dsEdit) {
        m.editId = kNone;
        m.buffer.clear();
        m.assigned.clear();
        modified_ = false;
        setState(TDataSetState::dsBrowse);
    }
    const std::uint32_t id = m.currentId();
    m.invalidateLocate();
    auto it = std::find_if(m.log.begin(), m.log.end(),
                           [&](const Impl::LogEntry& e) { return e.id == id; });
    // With no entry, the delete logs the current values as old ones. A logged insert simply loses
    // its entry, so the delta never mentions the record. A modify becomes a delete and keeps the
    // values from before its first change.
    if (it == m.log.end()) {
        m.log.push_back({TUpdateKind::ukDelete, id, {}, table_->values(id)});
    } else if (it->kind == TUpdateKind::ukInsert) {
        m.log.erase(it);
    } else {
        it->kind = TUpdateKind::ukDelete;
        it->assigned.clear();
    }
    m.records.erase(id);
    table_->remove(id);
    if (m.cur >= m.count()) m.cur = m.count() - 1;
    // Since cur is never below -1, this is true only when no record is left.
    bof_ = m.cur <= 0 && m.count() == 0;
    eof_ = m.count() == 0;
    notifyDataSetChanged();
}

// Posts when a field was set and cancels otherwise, so a new record with no value set disappears.
// post can throw on a missing required value, which stops the caller before it moves.
void TClientDataSet::settleEditing() {
    if (!isEditing(state_)) return;
    if (modified_)
        post();
    else
        cancel();
}

TValue TClientDataSet::fieldValue(const TField& f) const {
    const int col = f.column();
    if (!active() || col < 0) return {};
    const Impl& m = *impl_;
    std::uint32_t id;
    // A readingRecord_ of 0 or more is a record id set by ReadingScope. -2 marks a scope on a
    // position out of range. Any other value means the current record.
    if (readingRecord_ >= 0)
        id = static_cast<std::uint32_t>(readingRecord_);
    else if (readingRecord_ == -2)
        return {};
    else
        id = m.currentId();
    if (id == kNone) return {};
    // The edited record is read from the buffer, so unposted values show.
    if (isEditing(state_) && id == m.editId) return m.buffer[static_cast<std::size_t>(col)];
    return table_->value(id, col);
}

void TClientDataSet::setFieldValue(TField& f, const TValue& v) {
    checkActive();
    checkBrowseOrEditing();
    if (f.ReadOnly)
        throw EDatabaseError(formatMessage("Field '%s' cannot be modified", f.displayName()));
    const int col = f.column();
    // The read-only check comes first; a field without a column then ignores the value.
    if (col < 0) return;
    impl_->buffer[static_cast<std::size_t>(col)] = v;
    impl_->assigned[static_cast<std::size_t>(col)] = true;
    modified_ = true;
    notifyRecordChanged(&f);
}

// ---- Navigation

bool TClientDataSet::isEmpty() const {
    return !active() || impl_->count() == 0;
}

int TClientDataSet::recordCount() const {
    return active() ? impl_->count() : 0;
}

int TClientDataSet::recNo() const {
    return active() && impl_->cur >= 0 ? impl_->cur + 1 : 0;
}

// Data sources receive the signed distance moved, and only when the position changes.
void TClientDataSet::moveToPosition(int position, bool notify) {
    const int old = impl_->cur;
    impl_->cur = position;
    if (notify && old != position) notifyScrolled(position - old);
}

void TClientDataSet::first() {
    checkActive();
    settleEditing();
    if (impl_->count() > 0) moveToPosition(0, true);
    bof_ = true;
    eof_ = impl_->count() == 0;
}

void TClientDataSet::last() {
    checkActive();
    settleEditing();
    if (impl_->count() > 0) moveToPosition(impl_->count() - 1, true);
    eof_ = true;
    bof_ = impl_->count() == 0;
}

void TClientDataSet::next() {
    moveBy(1);
}

void TClientDataSet::prior() {
    moveBy(-1);
}

// The target is computed in long long so that cur plus a large distance cannot overflow, then
// clamped. Example: with five records, cur 3 and moveBy(10), the move goes to 4, sets eof_ and
// returns 1.
int TClientDataSet::moveBy(int distance) {
    checkActive();
    settleEditing();
    const int n = impl_->count();
    if (n == 0) {
        bof_ = eof_ = true;
        return 0;
    }
    const int from = impl_->cur;
    long long target = static_cast<long long>(from) + distance;
    bof_ = eof_ = false;
    if (target > n - 1) {
        target = n - 1;
        eof_ = true;
    } else if (target < 0) {
        target = 0;
        bof_ = true;
    }
    moveToPosition(static_cast<int>(target), true);
    return static_cast<int>(target) - from;
}

void TClientDataSet::setRecNo(int n) {
    checkActive();
    settleEditing();
    const int count = impl_->count();
    if (count == 0) return;
    // Out-of-range numbers clamp: setRecNo(0) goes to the first record, and setRecNo(99) with five
    // records goes to the last.
    n = std::clamp(n, 1, count);
    moveToPosition(n - 1, true);
    bof_ = eof_ = false;
}

bool TClientDataSet::locate(const std::string& fieldNames, const std::vector<TValue>& values) {
    checkActive();
    // Names are resolved before editing settles, so an unknown name throws with the edit still
    // open. A count mismatch, no names or an unbound field return false.
    const auto names = splitNames(fieldNames);
    std::vector<int> cols;
    for (const auto& n : names)
        cols.push_back(fieldByName(n).column());
    if (cols.size() != values.size() || cols.empty()) return false;
    if (std::find(cols.begin(), cols.end(), -1) != cols.end()) return false;
    settleEditing();
    Impl& m = *impl_;
    LocateHash& hash = m.locateHash;
    const bool hashable = LocateHash::hashable(*table_, cols, values);
    // The hash is built over held-order ids. Its hits are turned into shown positions and the
    // smallest is kept, so both paths find the first match in the shown order.
    if (hash.worthBuilding(cols) && hashable) hash.build(*table_, cols, m.records.held());

    int found = -1;
    if (hashable && hash.builtFor(cols)) {
        for (std::uint32_t id : hash.find(*table_, values)) {
            const int p = static_cast<int>(m.posOf(id));
            if (found < 0 || p < found) found = p;
        }
    } else {
        const auto& order = m.order();
        for (std::size_t p = 0; p < order.size(); ++p)
            if (LocateHash::matches(*table_, order[p], cols, values)) {
                found = static_cast<int>(p);
                break;
            }
    }
    if (found < 0) return false;
    moveToPosition(found, true);
    bof_ = eof_ = false;
    return true;
}

// ---- Bookmarks

namespace {
// A bookmark is the record id in decimal. "12x", an empty string or a value beyond uint32 fails to
// parse.
bool parseBookmark(const std::string& bm, std::uint32_t& id) {
    if (bm.empty()) return false;
    const auto r = std::from_chars(bm.data(), bm.data() + bm.size(), id);
    return r.ec == std::errc() && r.ptr == bm.data() + bm.size();
}
} // namespace

// Bookmarks name ids, not positions, so they keep pointing at the same record after the index
// changes or other records are inserted or deleted.
std::string TClientDataSet::bookmark() const {
    if (!active()) return {};
    const std::uint32_t id = impl_->currentId();
    return id == kNone ? std::string() : std::to_string(id);
}

std::string TClientDataSet::bookmarkAt(int position) const {
    if (!active() || position < 0 || position >= impl_->count()) return {};
    return std::to_string(impl_->order()[static_cast<std::size_t>(position)]);
}

int TClientDataSet::positionOfBookmark(const std::string& bm) const {
    std::uint32_t id;
    if (!active() || !parseBookmark(bm, id)) return -1;
    const std::uint32_t p = impl_->posOf(id);
    return p == kNone ? -1 : static_cast<int>(p);
}

bool TClientDataSet::bookmarkValid(const std::string& bm) const {
    return positionOfBookmark(bm) >= 0;
}

void TClientDataSet::gotoBookmark(const std::string& bm) {
    if (bm.empty()) return;
    checkActive();
    settleEditing();
    const int p = positionOfBookmark(bm);
    if (p < 0) throw EDatabaseError(componentError("Record not found"));
    moveToPosition(p, true);
    bof_ = eof_ = false;
}

// Empty bookmarks sort after all others. A bookmark that no longer resolves has position -1 and
// sorts before valid ones.
int TClientDataSet::compareBookmarks(const std::string& a, const std::string& b) const {
    if (a.empty() && b.empty()) return 0;
    if (a.empty()) return 1;
    if (b.empty()) return -1;
    const int pa = positionOfBookmark(a);
    const int pb = positionOfBookmark(b);
    return pa < pb ? -1 : (pa > pb ? 1 : 0);
}

// ---- Fast reading

TClientDataSet::ReadingScope::ReadingScope(const TClientDataSet& ds, int position)
    : ds_(ds), previous_(ds.readingRecord_) {
    // The previous readingRecord_ is saved here and restored by the destructor, so scopes can
    // nest.
    moveTo(position);
}

TClientDataSet::ReadingScope::~ReadingScope() {
    ds_.readingRecord_ = previous_;
}

// A position outside the shown order, or an inactive dataset, gives -2, so reads inside the scope
// return null instead of the current record.
void TClientDataSet::ReadingScope::moveTo(int position) {
    if (!ds_.active() || position < 0 || position >= ds_.impl_->count())
        ds_.readingRecord_ = -2;
    else
        ds_.readingRecord_ = ds_.impl_->order()[static_cast<std::size_t>(position)];
}

TValue TClientDataSet::valueAt(int position, int fieldIndex) const {
    // The field is read while the scope points at the record at `position`; cur itself is not
    // moved.
    ReadingScope row(*this, position);
    return field(fieldIndex)->value();
}

std::string TClientDataSet::displayTextAt(int position, int fieldIndex) const {
    ReadingScope row(*this, position);
    return field(fieldIndex)->displayText();
}

// ---- Parameters and changes

void TClientDataSet::fetchParams() {
    TCustomProvider* p = provider();
    if (!p) throw EDatabaseError(componentError("Missing data provider or data packet"));
    TParams fetched = p->AS_GetParams();
    // Params are replaced only when the provider returns at least one parameter.
    if (fetched.count() > 0) Params = std::move(fetched);
}

int TClientDataSet::changeCount() const {
    return active() ? static_cast<int>(impl_->log.size()) : 0;
}

// Builds one delta field per column, with flags, origin and read-only taken from the field bound
// to it (the last one when several are). Records follow log order with recNo 1, 2, and so on. New
// values are read from the table at this moment, so they include every posted edit. Deletes carry
// old values only.
TDelta TClientDataSet::buildDelta() const {
    TDelta d;
    if (!active()) return d;
    const auto& cols = table_->columns();
    for (std::size_t c = 0; c < cols.size(); ++c) {
        TDeltaField df;
        df.name = cols[c].name;
        df.type = cols[c].type;
        df.size = cols[c].size;
        df.precision = cols[c].precision;
        df.scale = cols[c].scale;
        for (TField* f : fieldPtrs_)
            if (f->column() == static_cast<int>(c)) {
                df.flags = f->ProviderFlags;
                df.hasFlags = f->ProviderFlags != TProviderFlags{};
                df.origin = f->Origin;
                df.readOnly = f->ReadOnly;
            }
        d.fields.push_back(std::move(df));
    }
    int recNo = 0;
    for (const auto& e : impl_->log) {
        TDeltaRecord r;
        r.kind = e.kind;
        r.recNo = ++recNo;
        if (e.kind != TUpdateKind::ukDelete) r.newValues = table_->values(e.id);
        r.assigned = e.assigned;
        // assigned is padded to the column count; an entry logged by a delete has none.
        r.assigned.resize(cols.size(), false);
        r.oldValues = e.oldValues;
        d.records.push_back(std::move(r));
    }
    return d;
}

int TClientDataSet::applyUpdates(int maxErrors) {
    checkActive();
    // A pending edit is settled first so it becomes part of the delta.
    settleEditing();
    Impl& m = *impl_;
    // An empty log returns 0 without contacting the provider.
    if (m.log.empty()) return 0;
    TCustomProvider* p = provider();
    if (!p) throw EDatabaseError(componentError("Missing data provider or data packet"));
    int errorCount = 0;
    const TErrorPacket errors = p->AS_ApplyUpdates(buildDelta(), maxErrors, errorCount);
    if (errors.empty()) {
        m.log.clear();
    } else if (!p->lastApplyRolledBack()) {
        // Changes without an error row reached the database. After an abort, the changes not
        // yet reconciled stay in the log with the failed one.
        std::vector<Impl::LogEntry> kept;
        bool aborted = false;
        // An entry is kept if it has an error row, or if an earlier entry had an error row whose
        // response is not rrSkip. Example: four entries and an error on recNo 2. With a non-skip
        // response, entries 2, 3 and 4 stay; with rrSkip, only entry 2 stays.
        for (std::size_t i = 0; i < m.log.size(); ++i) {
            const int recNo = static_cast<int>(i) + 1;
            const auto err =
                std::find_if(errors.begin(), errors.end(),
                             [&](const TUpdateErrorRow& r) { return r.recNo == recNo; });
            if (aborted || err != errors.end()) kept.push_back(std::move(m.log[i]));
            if (err != errors.end() && err->response() != TResolverResponse::rrSkip) aborted = true;
        }
        m.log = std::move(kept);
    }
    // Otherwise the provider rolled its transaction back: nothing reached the database and
    // every change stays in the log, so none is lost.
    notifyDataSetChanged();
    return errorCount;
}

// ---- Notifications

void TClientDataSet::addDataSource(TDataSource* ds) {
    dataSources_.push_back(ds);
}

void TClientDataSet::removeDataSource(TDataSource* ds) {
    dataSources_.erase(std::remove(dataSources_.begin(), dataSources_.end(), ds),
                       dataSources_.end());
}

// While controls are disabled, the change is only recorded and enableControls reports it later.
// Data sources are walked on a copy of the list, so a handler may add or remove one.
void TClientDataSet::setState(TDataSetState s) {
    const TDataSetState old = state_;
    if (old == s) return;
    state_ = s;
    if (disableCount_ > 0) {
        stateChangedWhileDisabled_ = true;
        return;
    }
    const bool editingChanged = isEditing(old) != isEditing(s);
    for (TDataSource* ds : std::vector<TDataSource*>(dataSources_))
        ds->notifyStateChanged(editingChanged);
}

void TClientDataSet::notifyActive() {
    if (disableCount_ > 0) {
        activeChangedWhileDisabled_ = true;
        return;
    }
    for (TDataSource* ds : std::vector<TDataSource*>(dataSources_))
        ds->notifyActiveChanged();
}

void TClientDataSet::notifyDataSetChanged() {
    if (disableCount_ > 0) return;
    for (TDataSource* ds : std::vector<TDataSource*>(dataSources_))
        ds->notifyDataSetChanged();
}

void TClientDataSet::notifyScrolled(int distance) {
    if (disableCount_ > 0) return;
    for (TDataSource* ds : std::vector<TDataSource*>(dataSources_))
        ds->notifyScrolled(distance);
}

void TClientDataSet::notifyRecordChanged(TField* f) {
    if (disableCount_ > 0) return;
    for (TDataSource* ds : std::vector<TDataSource*>(dataSources_))
        ds->notifyRecordChanged(f);
}

// Calls nest; only the outermost call records the state to compare against later.
void TClientDataSet::disableControls() {
    if (disableCount_++ == 0) {
        stateChangedWhileDisabled_ = false;
        activeChangedWhileDisabled_ = false;
        stateWhenDisabled_ = state_;
    }
}

// Only the call that ends the outermost disable notifies. An active change takes precedence over a
// state change. A state change is reported only when the state differs from the one at disable
// time, and an active dataset always gets a data-changed notice. Extra calls at zero are ignored.
void TClientDataSet::enableControls() {
    if (disableCount_ == 0) return;
    if (--disableCount_ > 0) return;
    const auto sources = std::vector<TDataSource*>(dataSources_);
    if (activeChangedWhileDisabled_) {
        for (TDataSource* ds : sources)
            ds->notifyActiveChanged();
    } else if (stateChangedWhileDisabled_ && state_ != stateWhenDisabled_) {
        const bool editingChanged = isEditing(stateWhenDisabled_) != isEditing(state_);
        for (TDataSource* ds : sources)
            ds->notifyStateChanged(editingChanged);
    }
    stateChangedWhileDisabled_ = activeChangedWhileDisabled_ = false;
    if (active())
        for (TDataSource* ds : sources)
            ds->notifyDataSetChanged();
}

// ---- Indexes

void TClientDataSet::addIndex(const std::string& name, const std::string& fields,
                              const std::string& descFields) {
    // While the dataset is open, every listed field must exist, so fieldByName throws before the
    // definition is stored.
    if (active())
        for (const auto& n : splitNames(fields))
            fieldByName(n);
    auto it = std::find_if(indexDefs_.begin(), indexDefs_.end(),
                           [&](const IndexDef& d) { return sameTextIgnoringCase(d.name, name); });
    if (it != indexDefs_.end())
        *it = {name, fields, descFields};
    else
        indexDefs_.push_back({name, fields, descFields});
    // Redefining the current index rebuilds it. indexName_ is cleared first because setIndexName
    // returns early on an unchanged name.
    if (active() && sameTextIgnoringCase(indexName_, name)) {
        const std::string keep = indexName_;
        indexName_.clear();
        setIndexName(keep);
    }
}

void TClientDataSet::deleteIndex(const std::string& name) {
    auto it = std::find_if(indexDefs_.begin(), indexDefs_.end(),
                           [&](const IndexDef& d) { return sameTextIgnoringCase(d.name, name); });
    if (it == indexDefs_.end())
        throw EDatabaseError(componentError(formatMessage("Index '%s' not found", name)));
    // The current index is dropped before its definition is removed.
    if (sameTextIgnoringCase(indexName_, name)) setIndexName({});
    indexDefs_.erase(std::find_if(indexDefs_.begin(), indexDefs_.end(), [&](const IndexDef& d) {
        return sameTextIgnoringCase(d.name, name);
    }));
}

std::vector<std::string> TClientDataSet::indexDefNames() const {
    std::vector<std::string> names;
    for (const auto& d : indexDefs_)
        names.push_back(d.name);
    return names;
}

void TClientDataSet::setIndexName(const std::string& name) {
    if (sameTextIgnoringCase(name, indexName_) && name.size() == indexName_.size()) return;
    if (!name.empty() && std::none_of(indexDefs_.begin(), indexDefs_.end(), [&](const IndexDef& d) {
            return sameTextIgnoringCase(d.name, name);
        }))
        throw EDatabaseError(componentError(formatMessage("Index '%s' not found", name)));
    // A closed dataset only stores the name, and rebuildOrder applies it on open.
    if (!active()) {
        indexName_ = name;
        return;
    }
    settleEditing();
    Impl& m = *impl_;
    // The current record's id is kept so the cursor stays on the same record after reordering.
    const std::uint32_t current = m.currentId();
    const std::string previous = indexName_;
    indexName_ = name;
    try {
        if (name.empty()) {
            m.records.dropIndex();
        } else {
            std::vector<SortKey::Part> parts;
            const auto def =
                std::find_if(indexDefs_.begin(), indexDefs_.end(),
                             [&](const IndexDef& d) { return sameTextIgnoringCase(d.name, name); });
            const auto desc = splitNames(def->descFields);
            for (const std::string& fname : splitNames(def->fields)) {
                const TField& f = fieldByName(fname);
                const bool d = std::any_of(desc.begin(), desc.end(), [&](const std::string& n) {
                    return sameTextIgnoringCase(n, fname);
                });
                parts.push_back({f.column(), d});
            }
            m.records.buildIndex(*table_, std::move(parts));
        }
    } catch (...) {
        // On failure the previous name is restored before the error propagates.
        indexName_ = previous;
        throw;
    }
    if (current != kNone) m.cur = static_cast<int>(m.posOf(current));
    notifyDataSetChanged();
}
