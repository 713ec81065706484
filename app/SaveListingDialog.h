#pragma once
// The save dialog of "&Guardar selección" over the state the command keeps between uses
// (filter index, file name).
#include "TSaveSelectionCommand.h"

class QWidget;

namespace SaveListingDialog {
// Shows the dialog modally over `owner`; true when the user confirmed a name, which `state`
// then holds with the chosen type. An existing file is replaced without asking.
bool run(QWidget* owner, TSaveDialogState& state);
} // namespace SaveListingDialog
