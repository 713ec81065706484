#pragma once
// A provider that keeps the database's answer to the last changes it applied, so that a refused
// picture row can be reported with its reason instead of vanishing.
#include "TDataSetProvider.h"

class TRecordingProvider : public TDataSetProvider {
  public:
    using TDataSetProvider::TDataSetProvider;

    TErrorPacket AS_ApplyUpdates(const TDelta& delta, int maxErrors, int& errorCount) override {
        LastErrors = TDataSetProvider::AS_ApplyUpdates(delta, maxErrors, errorCount);
        return LastErrors;
    }

    // The error rows of the last apply (empty when every change reached the database).
    TErrorPacket LastErrors;
};
