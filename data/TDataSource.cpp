/*
 * Connects data links to data sources and data sources to record sets, and passes a record set's
 * notifications on to every link attached to its source. Both sides of each connection are kept in
 * step: a link lists itself with its source, a source lists itself with its record set, and
 * destroying either end detaches it.
 */
#include "TDataSource.h"

#include "TClientDataSet.h"

#include <algorithm>

TDataLink::~TDataLink() {
    setDataSource(nullptr);
}

void TDataLink::setDataSource(TDataSource* ds) {
    if (ds == dataSource_) return;
    const bool wasActive = active();
    if (dataSource_) dataSource_->removeLink(this);
    dataSource_ = ds;
    if (dataSource_) dataSource_->addLink(this);
    // Only a real change of activity is reported, so moving a link from one open record set's
    // source to another's calls nothing.
    if (wasActive != active()) activeChanged();
}

TClientDataSet* TDataLink::dataSet() const {
    return dataSource_ ? dataSource_->DataSet() : nullptr;
}

bool TDataLink::active() const {
    const TClientDataSet* ds = dataSet();
    return ds && ds->active();
}

TDataSource::~TDataSource() {
    setDataSet(nullptr);
    // Links are not removed one by one; clearing their pointer keeps a later setDataSource or
    // destructor on the link from calling back into this destroyed source.
    for (TDataLink* l : std::vector<TDataLink*>(links_))
        l->dataSource_ = nullptr;
}

void TDataSource::setDataSet(TClientDataSet* ds) {
    if (ds == dataSet_) return;
    const bool wasActive = dataSet_ && dataSet_->active();
    if (dataSet_) dataSet_->removeDataSource(this);
    dataSet_ = ds;
    if (dataSet_) dataSet_->addDataSource(this);
    const bool nowActive = dataSet_ && dataSet_->active();
    // Unlike a link, a source notifies whenever either record set is open, even when both are.
    if (wasActive || nowActive) notifyActiveChanged();
}

TDataSetState TDataSource::state() const {
    return dataSet_ ? dataSet_->state() : TDataSetState::dsInactive;
}

void TDataSource::addLink(TDataLink* l) {
    links_.push_back(l);
}

void TDataSource::removeLink(TDataLink* l) {
    links_.erase(std::remove(links_.begin(), links_.end(), l), links_.end());
}

// Links may detach themselves (or others) while being told; walk a copy and skip the departed.
#define FOR_EACH_LINK(call)                                                                        \
    for (TDataLink * l : std::vector<TDataLink*>(links_))                                          \
        if (std::find(links_.begin(), links_.end(), l) != links_.end()) l->call

void TDataSource::notifyActiveChanged() {
    FOR_EACH_LINK(activeChanged());
}
void TDataSource::notifyDataSetChanged() {
    FOR_EACH_LINK(dataSetChanged());
}
void TDataSource::notifyScrolled(int distance) {
    FOR_EACH_LINK(dataSetScrolled(distance));
}
void TDataSource::notifyRecordChanged(TField* field) {
    FOR_EACH_LINK(recordChanged(field));
}

void TDataSource::notifyStateChanged(bool editingChanged) {
    FOR_EACH_LINK(stateChanged());
    // Every link hears stateChanged before any link hears editingChanged.
    if (editingChanged) FOR_EACH_LINK(editingChanged());
}
#undef FOR_EACH_LINK
