#pragma once
// One column of a TDBGridEh: its binding to a field, its appearance and the per-record operations
// that painting, export and printing share. Appearance properties carry an "assigned" flag
// (std::optional here); unassigned ones read their default source each time they are read.
#include "GridEhTypes.h"
#include "TColCellParamsEh.h"
#include "TColumnFooterEh.h"
#include "TColumnTitleEh.h"

#include <QColor>
#include <QFont>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TDBGridEh;
class TField;
class TValue;

class TDBGridColumnEh {
  public:
    explicit TDBGridColumnEh(TDBGridEh* grid);
    ~TDBGridColumnEh();
    TDBGridColumnEh(const TDBGridColumnEh&) = delete;
    TDBGridColumnEh& operator=(const TDBGridColumnEh&) = delete;

    TDBGridEh* Grid() const { return grid_; }
    int Index() const; // position in the grid's Columns, -1 without a grid

    // Binding. FieldName takes the field's own spelling once bound.
    const std::string& FieldName() const { return fieldName_; }
    void SetFieldName(const std::string& name);
    TField* ResolveField(); // the bound field, or null; binds on first use
    TField* Field() { return ResolveField(); }
    void UnbindField() { field_ = nullptr; }

    TColumnTitleEh& Title() { return title_; }
    const TColumnTitleEh& Title() const { return title_; }

    int Width() const;
    void SetWidth(int w); // clipped to MinWidth/MaxWidth when those are positive
    bool IsWidthStored() const { return width_.has_value(); }
    int DefaultColumnWidth() const;

    TAlignment Alignment() const;
    void SetAlignment(TAlignment a);
    bool IsAlignmentStored() const { return alignment_.has_value(); }
    QColor Color() const;
    void SetColor(const QColor& c);
    bool IsColorStored() const { return color_.has_value(); }
    QFont Font() const;
    void SetFont(const QFont& f);
    bool IsFontStored() const { return font_.has_value(); }
    bool ReadOnly() const;
    void SetReadOnly(bool on) { readOnly_ = on; }
    bool Checkboxes() const;
    void SetCheckboxes(bool on) { checkboxes_ = on; }
    bool ToolTips() const;
    void SetToolTips(bool on) { toolTips_ = on; }
    bool EndEllipsis() const;
    void SetEndEllipsis(bool on) { endEllipsis_ = on; }

    bool Visible() const { return visible_; }
    void SetVisible(bool on);

    std::vector<std::string> KeyList;  // stored values (Windows-1252)
    std::vector<std::string> PickList; // shown values, paired with KeyList by position
    int NotInKeyListIndex = -1;
    std::string DisplayFormat;
    bool WordWrap = false;
    TTextLayout Layout = tlTop;
    bool DblClickNextVal = false;
    int MinWidth = 0;
    int MaxWidth = 0;

    // Footers: Footer is Footers(0); Footers grows on demand.
    TColumnFooterEh& Footer() { return Footers(0); }
    TColumnFooterEh& Footers(int row);
    int FooterCount() const { return static_cast<int>(footers_.size()); }

    TColumnKindEh ColumnKind();
    std::string CellDisplayText(); // Windows-1252; reads the record set's current record
    TCheckBoxState CellCheckState();
    void WriteCheckState(TCheckBoxState state);
    void StepCellValue(int direction);
    int CellImageIndex();
    // Whether the grid may change this column's cell of the current record at all (read-only
    // flags, field, allowed operations); StepCellValue and the editor ask this first.
    bool CanModifyCell();

    // Hooks; none is assigned by this program.
    std::function<void(TDBGridColumnEh&, bool editMode, TColCellParamsEh&)> OnGetCellParams;
    // Return true to take the write over (the grid then stores nothing).
    std::function<bool(TDBGridColumnEh&, const std::string* text, const TValue* value)>
        OnUpdateData;

    // Writes through OnUpdateData, then as edit text (text) or as a value.
    void UpdateDataText(const std::string& text);
    void UpdateDataValue(const TValue& value);

    void RestoreDefaults(); // clears every "assigned" flag

  private:
    TDBGridEh* grid_;
    std::string fieldName_;
    TField* field_ = nullptr;
    TColumnTitleEh title_;
    std::optional<int> width_;
    std::optional<TAlignment> alignment_;
    std::optional<QColor> color_;
    std::optional<QFont> font_;
    std::optional<bool> readOnly_;
    std::optional<bool> checkboxes_;
    std::optional<bool> toolTips_;
    std::optional<bool> endEllipsis_;
    bool visible_ = true;
    std::vector<std::unique_ptr<TColumnFooterEh>> footers_;
};

// A list of columns that does not own them (DisplayedColumns, export column lists, selection).
using TColumnsEhList = std::vector<TDBGridColumnEh*>;
