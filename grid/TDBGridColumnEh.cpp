/*
 * A grid column binds to a record-set field by name. Its appearance properties fall back to the
 * field, the grid or ColumnDefValues when unassigned. It also maps the current record's field
 * value to display text, a check-box state or an image index, and writes values back. Binding is
 * lazy: ResolveField looks the field up on first use and caches it until SetFieldName or
 * UnbindField drops it. Every write goes through UpdateDataText or UpdateDataValue, so the
 * OnUpdateData hook can take it over. Setters tell the grid: LayoutChanged for anything that
 * affects sizes, Invalidate for the rest.
 */
#include "TDBGridColumnEh.h"

#include "GridText.h"
#include "TClientDataSet.h"
#include "TDBGridEh.h"
#include "TField.h"

#include <QFontMetrics>
#include <climits>

using gridtext::AnsiSameText;
using gridtext::Trim;

namespace {

// One entry of a check-box KeyList may list several stored values: "S;s;Y".
bool KeyEntryMatches(const std::string& entry, const std::string& text) {
    // Each alternative between semicolons is trimmed before it is compared. For the entry "S; s
    // ;Y" and the text "s", it compares "S" and then "s", which matches. An entry without ';' is a
    // single alternative.
    std::size_t start = 0;
    for (;;) {
        const std::size_t semi = entry.find(';', start);
        const std::string alt =
            Trim(entry.substr(start, semi == std::string::npos ? std::string::npos : semi - start));
        if (AnsiSameText(alt, text)) return true;
        if (semi == std::string::npos) return false;
        start = semi + 1;
    }
}

// Only the first alternative is ever written back, so for "S;s;Y" a checked state stores "S".
std::string FirstAlternative(const std::string& entry) {
    return Trim(entry.substr(0, entry.find(';')));
}

// The first match wins, so among duplicate entries the earlier position is returned; -1 means no
// entry matched.
int IndexInList(const std::vector<std::string>& list, const std::string& text) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (AnsiSameText(list[i], text)) return static_cast<int>(i);
    return -1;
}

// Characters a field shows at most; the unit of DefaultColumnWidth.
int DisplayWidth(const TField& f) {
    // String types use the field's Size. A BCD field adds 2 to its precision, or to 15 when no
    // precision is set, so precision 10 gives 12. Types not listed count as 10.
    switch (f.DataType) {
    case TFieldType::ftString:
    case TFieldType::ftFixedChar:
        return f.Size;
    case TFieldType::ftSmallint:
        return 6;
    case TFieldType::ftInteger:
        return 11;
    case TFieldType::ftBCD:
        return (f.Precision > 0 ? f.Precision : 15) + 2;
    case TFieldType::ftDate:
        return 10;
    default:
        return 10;
    }
}

// Only an integer 1 or a decimal equal to 1 counts; a null or any other value type yields false.
bool NumericValueIsOne(const TValue& v) {
    if (v.isInteger()) return v.asInteger() == 1;
    if (v.isDecimal()) return v.asDecimal() == TDecimal{1, 0};
    return false;
}

} // namespace

TDBGridColumnEh::TDBGridColumnEh(TDBGridEh* grid) : grid_(grid), title_(this) {}

TDBGridColumnEh::~TDBGridColumnEh() = default;

int TDBGridColumnEh::Index() const {
    // Linear search of the owning collection, so the result follows any Move or Delete at once.
    return grid_ ? grid_->Columns().IndexOf(this) : -1;
}

void TDBGridColumnEh::SetFieldName(const std::string& name) {
    fieldName_ = name;
    // Dropping the cached field makes the next ResolveField look up the new name.
    field_ = nullptr;
    if (grid_) grid_->LayoutChanged();
}

TField* TDBGridColumnEh::ResolveField() {
    // A bound field is returned without a lookup. An unnamed or gridless column returns its cached
    // pointer, which is null unless it was bound earlier.
    if (field_ || fieldName_.empty() || !grid_) return field_;
    TClientDataSet* ds = grid_->DataSet();
    // An inactive set with no field definitions has nothing to find; an inactive set that already
    // has fields can still bind.
    if (!ds || (!ds->active() && ds->fieldCount() == 0)) return nullptr;
    // Only a successful lookup is cached; after a miss, field_ stays null and every later call
    // searches again.
    if (TField* f = ds->findField(fieldName_)) {
        field_ = f;
        fieldName_ = f->FieldName;
    }
    return field_;
}

int TDBGridColumnEh::Width() const {
    // The default is recomputed on each read, so an unassigned width follows later font and field
    // changes.
    return width_ ? *width_ : DefaultColumnWidth();
}

void TDBGridColumnEh::SetWidth(int w) {
    // Clipping runs MinWidth, then MaxWidth, then zero. With MinWidth 50, MaxWidth 40 and w 10, w
    // becomes 50 and then 40, so MaxWidth wins when the two conflict.
    if (MinWidth > 0 && w < MinWidth) w = MinWidth;
    if (MaxWidth > 0 && w > MaxWidth) w = MaxWidth;
    if (w < 0) w = 0;
    width_ = w;
    if (grid_) grid_->LayoutChanged();
}

int TDBGridColumnEh::DefaultColumnWidth() const {
    // A gridless column is 64 pixels wide; a column whose field does not resolve takes the grid's
    // DefaultColWidth.
    if (!grid_) return 64;
    TField* f = const_cast<TDBGridColumnEh*>(this)->ResolveField();
    if (!f) return grid_->DefaultColWidth;
    QFontMetrics fm(Font());
    const int w = fm.horizontalAdvance(QLatin1Char('0'));
    // Qt draws no synthetic overhang (the GDI overhang of emboldened raster fonts): o = 0.
    const int o = 0;
    // Width is digit width times characters plus 4. With a '0' advance of 7 and an integer field:
    // 7 * 11 + 0 + 4 = 81 pixels.
    return (w - o) * DisplayWidth(*f) + o + 4;
}

TAlignment TDBGridColumnEh::Alignment() const {
    if (alignment_) return *alignment_;
    TField* f = const_cast<TDBGridColumnEh*>(this)->ResolveField();
    // With no assigned alignment, numeric fields right-justify and everything else, including an
    // unbound column, left-justifies.
    return f && f->isNumeric() ? taRightJustify : taLeftJustify;
}

void TDBGridColumnEh::SetAlignment(TAlignment a) {
    alignment_ = a;
    if (grid_) grid_->Invalidate();
}

QColor TDBGridColumnEh::Color() const {
    if (color_) return *color_;
    return grid_ ? grid_->Color() : TDBGridEh::clWindow();
}

void TDBGridColumnEh::SetColor(const QColor& c) {
    color_ = c;
    if (grid_) grid_->Invalidate();
}

QFont TDBGridColumnEh::Font() const {
    if (font_) return *font_;
    return grid_ ? grid_->Font() : QFont();
}

void TDBGridColumnEh::SetFont(const QFont& f) {
    font_ = f;
    if (grid_) grid_->LayoutChanged();
}

bool TDBGridColumnEh::ReadOnly() const {
    if (readOnly_) return *readOnly_;
    // A read-only grid overrides an unassigned column, but not a column explicitly set with
    // SetReadOnly(false).
    if (grid_ && grid_->ReadOnly) return true;
    TField* f = const_cast<TDBGridColumnEh*>(this)->ResolveField();
    return f && f->ReadOnly;
}

bool TDBGridColumnEh::Checkboxes() const {
    // The record set knows no boolean fields, so only an assigned value turns check boxes on.
    return checkboxes_.value_or(false);
}

bool TDBGridColumnEh::ToolTips() const {
    if (toolTips_) return *toolTips_;
    // Cell tooltips default from ColumnDefValues itself, not from its Title part that
    // TColumnTitleEh uses.
    return grid_ && grid_->ColumnDefValues().ToolTips;
}

bool TDBGridColumnEh::EndEllipsis() const {
    if (endEllipsis_) return *endEllipsis_;
    return grid_ && grid_->ColumnDefValues().EndEllipsis;
}

void TDBGridColumnEh::SetVisible(bool on) {
    // An unchanged visibility returns early; a change makes the grid rebuild its displayed columns
    // through ColumnsChanged.
    if (visible_ == on) return;
    visible_ = on;
    if (grid_) grid_->ColumnsChanged();
}

TColumnFooterEh& TDBGridColumnEh::Footers(int row) {
    // A negative row maps to footer 0. Asking for row 2 on a column with one footer creates
    // footers 1 and 2, so footers_ never has gaps.
    if (row < 0) row = 0;
    while (static_cast<int>(footers_.size()) <= row)
        footers_.push_back(std::make_unique<TColumnFooterEh>(this));
    return *footers_[static_cast<std::size_t>(row)];
}

TColumnKindEh TDBGridColumnEh::ColumnKind() {
    // Checkboxes outrank the lists. PickList alone gives a pick list and both lists give a key
    // pick list; a KeyList without a PickList stays Plain.
    if (Checkboxes()) return TColumnKindEh::CheckboxKind;
    // No picture drawing, lookup fields or image lists exist in this program.
    if (!PickList.empty() && KeyList.empty()) return TColumnKindEh::PickListKind;
    if (!PickList.empty() && !KeyList.empty()) return TColumnKindEh::KeyPickListKind;
    return TColumnKindEh::Plain;
}

std::string TDBGridColumnEh::CellDisplayText() {
    TField* f = ResolveField();
    if (!f || ColumnKind() == TColumnKindEh::KeyImageKind) return {};
    // The stored edit text is looked up in KeyList and shown as the PickList entry at the same
    // position. With KeyList {"A","B"}, PickList {"Active","Blocked"} and stored "B", the cell
    // shows "Blocked".
    if (!KeyList.empty()) {
        const int i = IndexInList(KeyList, f->editText());
        if (i >= 0 && i < static_cast<int>(PickList.size()))
            return PickList[static_cast<std::size_t>(i)];
        // A value missing from KeyList shows the PickList entry at NotInKeyListIndex; if that
        // index is out of range, the text is empty.
        if (NotInKeyListIndex >= 0 && NotInKeyListIndex < static_cast<int>(PickList.size()))
            return PickList[static_cast<std::size_t>(NotInKeyListIndex)];
        return {};
    }
    // With a DisplayFormat, only integer, decimal and date values are formatted; nulls and other
    // value types show empty text.
    if (DisplayFormat.empty()) return f->displayText();
    const TValue v = f->value();
    if (v.isNull()) return {};
    if (v.isInteger()) return gridtext::FormatFloat(DisplayFormat, v.asInteger());
    if (v.isDecimal()) return gridtext::FormatFloat(DisplayFormat, v.asDecimal().toDouble());
    if (v.isDate()) {
        int y, m, d;
        v.asDate().toYmd(y, m, d);
        return gridtext::FormatDate(DisplayFormat, y, m, d);
    }
    return {};
}

TCheckBoxState TDBGridColumnEh::CellCheckState() {
    TField* f = ResolveField();
    if (!f) return cbUnchecked;
    // A numeric field without a KeyList is read by value: null is grayed, 1 is checked, and
    // anything else is unchecked.
    if (f->isNumeric() && KeyList.empty()) {
        const TValue v = f->value();
        if (v.isNull()) return cbGrayed;
        return NumericValueIsOne(v) ? cbChecked : cbUnchecked;
    }
    const std::string t = f->editText();
    // KeyList[0] lists the checked values and KeyList[1] the unchecked ones; text matching
    // neither, or a list with one entry and no match, reads as grayed.
    if (!KeyList.empty() && KeyEntryMatches(KeyList[0], t)) return cbChecked;
    if (KeyList.size() >= 2 && KeyEntryMatches(KeyList[1], t)) return cbUnchecked;
    return cbGrayed;
}

void TDBGridColumnEh::WriteCheckState(TCheckBoxState state) {
    TField* f = ResolveField();
    if (!f) return;
    // Grayed is stored as a null value, which UpdateDataValue turns into a field clear.
    if (state == cbGrayed) {
        UpdateDataValue(TValue());
        return;
    }
    if (f->isNumeric() && KeyList.empty()) {
        UpdateDataText(state == cbChecked ? "1" : "0");
        return;
    }
    // Checked writes the first alternative of entry 0 and unchecked that of entry 1; a missing
    // entry writes empty text.
    const std::size_t entry = state == cbChecked ? 0 : 1;
    UpdateDataText(entry < KeyList.size() ? FirstAlternative(KeyList[entry]) : std::string());
}

bool TDBGridColumnEh::CanModifyCell() {
    // The checks run from the grid down: grid flags and link, then the record set, the column's
    // ReadOnly, the field, and finally AllowedOperations.
    if (!grid_ || grid_->ReadOnly || !grid_->DataLinkActive()) return false;
    TClientDataSet* ds = grid_->DataSet();
    if (!ds->canModify() || ReadOnly()) return false;
    TField* f = ResolveField();
    if (!f || !f->canModify() || f->isBlob()) return false;
    const auto ops = grid_->AllowedOperations;
    // Without update permission, only a record that is being inserted may change.
    if (!ops.contains(alopUpdateEh) && ds->state() != TDataSetState::dsInsert) return false;
    // An empty set outside insert mode still counts as modifiable when insert or append is
    // allowed, because typing into it appends a record (see SetEditorText).
    if (ds->isEmpty() && ds->state() != TDataSetState::dsInsert && !ops.contains(alopInsertEh) &&
        !ops.contains(alopAppendEh))
        return false;
    return true;
}

void TDBGridColumnEh::StepCellValue(int direction) {
    if (!CanModifyCell()) return;
    TClientDataSet* ds = grid_->DataSet();
    // A browsing record is put into edit first. If the set then is in neither edit nor insert
    // state, for example because edit did not take effect, nothing is written.
    if (ds->state() == TDataSetState::dsBrowse) {
        if (ds->isEmpty()) return; // nothing to step; a new record comes only from Insert or Down
        ds->edit();
    }
    if (ds->state() != TDataSetState::dsEdit && ds->state() != TDataSetState::dsInsert) return;
    switch (ColumnKind()) {
    case TColumnKindEh::CheckboxKind:
        // A grayed cell steps to checked like an unchecked one; direction plays no part for check
        // boxes.
        WriteCheckState(CellCheckState() == cbChecked ? cbUnchecked : cbChecked);
        break;
    case TColumnKindEh::KeyImageKind: {
        if (KeyList.empty()) break;
        const int n = static_cast<int>(KeyList.size());
        const int i = IndexInList(KeyList, ResolveField()->editText());
        int next;
        // The step wraps both ways. With three keys, forward from index 2 gives 0 and backward
        // from 0 gives 2; an unknown value steps forward to 0 and backward to n - 1.
        if (direction >= 0)
            next = (i < 0 || i >= n - 1) ? 0 : i + 1;
        else
            next = (i <= 0) ? n - 1 : i - 1;
        UpdateDataText(KeyList[static_cast<std::size_t>(next)]);
        break;
    }
    default:
        break;
    }
}

int TDBGridColumnEh::CellImageIndex() {
    TField* f = ResolveField();
    int result = -1;
    if (f) {
        // The index comes from KeyList if present, otherwise from PickList, otherwise from the
        // numeric value itself.
        if (!KeyList.empty()) {
            result = IndexInList(KeyList, f->editText());
        } else if (!PickList.empty()) {
            result = IndexInList(PickList, f->editText());
        } else if (f->isNumeric()) {
            const TValue v = f->value();
            if (v.isInteger())
                result = v.asInteger();
            else if (v.isDecimal()) {
                const double d = v.asDecimal().toDouble();
                // A decimal outside the int range leaves the result at -1.
                if (d >= INT_MIN && d <= INT_MAX) result = static_cast<int>(d);
            }
        }
    }
    // Any -1, whether from no match or from a field value of -1, is replaced by NotInKeyListIndex.
    return result == -1 ? NotInKeyListIndex : result;
}

void TDBGridColumnEh::UpdateDataText(const std::string& text) {
    // When the hook returns true it has taken the write over, and the field is left as it is.
    if (OnUpdateData && OnUpdateData(*this, &text, nullptr)) return;
    if (TField* f = ResolveField()) f->setEditText(text);
}

void TDBGridColumnEh::UpdateDataValue(const TValue& value) {
    if (OnUpdateData && OnUpdateData(*this, nullptr, &value)) return;
    if (TField* f = ResolveField()) {
        // A null value clears the field instead of being set.
        if (value.isNull())
            f->clear();
        else
            f->setValue(value);
    }
}

// Only assigned flags reset; Visible, the lists, DisplayFormat, the width limits and the field
// binding keep their values.
void TDBGridColumnEh::RestoreDefaults() {
    width_.reset();
    alignment_.reset();
    color_.reset();
    font_.reset();
    readOnly_.reset();
    checkboxes_.reset();
    toolTips_.reset();
    endEllipsis_.reset();
    title_.RestoreDefaults();
    for (auto& f : footers_)
        f->RestoreDefaults();
    if (grid_) grid_->LayoutChanged();
}
