/*
 * Forwards each data-link notification to the grid's handler; state and editing changes both go to
 * DataStateChanged, and the changed field is not passed on.
 */
#include "TGridDataLinkEh.h"

#include "TDBGridEh.h"

void TGridDataLinkEh::activeChanged() {
    grid_->DataActiveChanged();
}
void TGridDataLinkEh::dataSetChanged() {
    grid_->DataChanged();
}
void TGridDataLinkEh::dataSetScrolled(int distance) {
    grid_->DataScrolled(distance);
}
void TGridDataLinkEh::recordChanged(TField*) {
    grid_->DataRecordChanged();
}
void TGridDataLinkEh::stateChanged() {
    grid_->DataStateChanged();
}
void TGridDataLinkEh::editingChanged() {
    grid_->DataStateChanged();
}
