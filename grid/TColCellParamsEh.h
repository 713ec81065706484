#pragma once
// What a cell is about to be drawn or exported with. Hooks (OnGetCellParams) may change any of it.
#include "GridEhTypes.h"

#include <QColor>
#include <QFont>
#include <string>

struct TColCellParamsEh {
    int Row = -1; // -1: no screen position (export, printing)
    int Col = -1;
    bool Selected = false;
    bool Focused = false;
    QFont* Font = nullptr; // points to a copy owned by the caller
    QColor Background;
    TAlignment Alignment = taLeftJustify;
    int ImageIndex = -1;
    std::string Text; // Windows-1252
    TCheckBoxState CheckState = cbUnchecked;
    bool ReadOnly = false;
};
