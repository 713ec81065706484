#pragma once
// Failures of the writers, the streams under them and the clipboard. The text is what the user
// reads; like the data layer's errors it is Windows-1252 bytes.
#include <stdexcept>
#include <string>

class EExportError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};
