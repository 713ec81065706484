#pragma once
// Enumerations and option sets shared by the grid, its columns, its selection and the code that
// reads the grid (sorting, search, export, printing). Enumerators keep their declaration order:
// set values stored for a grid are bit positions in that order.
#include "TEnumSet.h"

enum TDBGridOption {
    dgEditing,
    dgAlwaysShowEditor,
    dgTitles,
    dgIndicator,
    dgColumnResize,
    dgColLines,
    dgRowLines,
    dgTabs,
    dgRowSelect,
    dgAlwaysShowSelection,
    dgConfirmDelete,
    dgCancelOnExit,
    dgMultiSelect,
};
using TDBGridOptions = TEnumSet<TDBGridOption, 13>;

enum TDBGridEhOption {
    dghFixed3D,
    dghFrozen3D,
    dghFooter3D,
    dghData3D,
    dghResizeWholeRightPart,
    dghHighlightFocus,
    dghClearSelection,
    dghFitRowHeightToText,
    dghAutoSortMarking,
    dghMultiSortMarking,
    dghEnterAsTab,
    dghTraceColSizing,
    dghIncSearch,
    dghPreferIncSearch,
    dghRowHighlight,
    dghDblClickOptimizeColWidth,
    dghDialogFind,
    dghRecordMoving,
    dghShowRecNo,
    dghColumnResize,
    dghColumnMove,
    dghAutoFitRowHeight,
    dghHotTrack,
    dghExtendVertLines,
};
using TDBGridEhOptions = TEnumSet<TDBGridEhOption, 24>;

enum TDBGridEhIndicatorOption { gioShowRowIndicatorEh, gioShowRecNoEh };
using TDBGridEhIndicatorOptions = TEnumSet<TDBGridEhIndicatorOption, 2>;

enum TDBGridEhAllowedOperation { alopInsertEh, alopUpdateEh, alopDeleteEh, alopAppendEh };
using TDBGridEhAllowedOperations = TEnumSet<TDBGridEhAllowedOperation, 4>;

enum TGridEhEditAction { geaCutEh, geaCopyEh, geaPasteEh, geaDeleteEh, geaSelectAllEh };
using TGridEhEditActions = TEnumSet<TGridEhEditAction, 5>;

enum TDBGridEhSelectionType { gstRecordBookmarks, gstRectangle, gstColumns, gstAll, gstNon };
using TDBGridEhAllowedSelections = TEnumSet<TDBGridEhSelectionType, 5>;

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TTextLayout { tlTop, tlCenter, tlBottom };
enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };
enum TSortMarkerEh { smNoneEh, smDownEh, smUpEh };
enum TFooterValueType { fvtNon, fvtSum, fvtAvg, fvtCount, fvtFieldValue, fvtStaticText };

// Column kinds, checked in this order by TDBGridColumnEh::ColumnKind (the first that holds wins).
enum class TColumnKindEh {
    Plain,
    CheckboxKind,
    GraphicKind,
    LookupKind,
    PickListKind,
    KeyImageKind,
    KeyPickListKind,
};

// What the indicator column shows on the current record's row.
enum class TIndicatorMarkEh { None, Browse, BrowseQuickSearch, BrowseSelected, Edit, Insert };

// How a data cell is to be coloured; see TDBGridEh::CellHighlight.
enum class TCellHighlightEh {
    Plain,           // column colour and font
    Focused,         // highlight background, highlight text (grid or its editor has focus)
    Unfocused,       // button-face background, column text colour
    UnfocusedCurrent // button-shadow background, highlight text (dgAlwaysShowSelection)
};
