#pragma once
// Re-evaluates a navigator's buttons on every change of its record set.
#include "TDataSource.h"

class TDBNavigator;

class TNavigatorDataLink : public TDataLink {
  public:
    explicit TNavigatorDataLink(TDBNavigator* nav) : nav_(nav) {}
    void activeChanged() override;
    void dataSetChanged() override;
    void dataSetScrolled(int distance) override;
    void stateChanged() override;
    void editingChanged() override;

  private:
    TDBNavigator* nav_;
};
