#pragma once
// Passes the record set's notifications on to its grid.
#include "TDataSource.h"

class TDBGridEh;

class TGridDataLinkEh : public TDataLink {
  public:
    explicit TGridDataLinkEh(TDBGridEh* grid) : grid_(grid) {}

    void activeChanged() override;
    void dataSetChanged() override;
    void dataSetScrolled(int distance) override;
    void recordChanged(TField* field) override;
    void stateChanged() override;
    void editingChanged() override;

  private:
    TDBGridEh* grid_;
};
