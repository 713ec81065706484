#pragma once
// Defaults that every column of a grid reads for the properties it did not assign itself.
#include "TColumnDefValuesTitleEh.h"

class TColumnDefValuesEh {
  public:
    explicit TColumnDefValuesEh(TDBGridEh* grid) : Title(grid) {}

    TColumnDefValuesTitleEh Title;
    bool ToolTips = false;
    bool EndEllipsis = false;
    bool AlwaysShowEditButton = false;
};
