#pragma once
// The grids' own error box, for a failure inside a window event when the application installed
// no handler (griderrors::SetHandler): captioned with the program's name.
#include <exception>

void ShowGridErrorBox(const std::exception& e);
// Makes the box the fallback display of griderrors; the grid widgets do it when they are made.
void UseGridErrorBox();
