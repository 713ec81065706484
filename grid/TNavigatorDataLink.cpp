/*
 * Turns each notification it overrides into a DataChanged call on the navigator, dropping the
 * scroll distance.
 */
#include "TNavigatorDataLink.h"

#include "TDBNavigator.h"

void TNavigatorDataLink::activeChanged() {
    nav_->DataChanged();
}
void TNavigatorDataLink::dataSetChanged() {
    nav_->DataChanged();
}
void TNavigatorDataLink::dataSetScrolled(int) {
    nav_->DataChanged();
}
void TNavigatorDataLink::stateChanged() {
    nav_->DataChanged();
}
void TNavigatorDataLink::editingChanged() {
    nav_->DataChanged();
}
