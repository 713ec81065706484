#pragma once
// The hourglass shown while the connection opens or runs statements.

namespace BusyCursor {
// Suits the connection's busy hook: true pushes the hourglass, false takes it off again.
// Calls nest, so a statement run while connecting keeps the hourglass until both end.
void setBusy(bool busy);
} // namespace BusyCursor
