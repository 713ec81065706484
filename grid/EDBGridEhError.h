#pragma once
// A failure the grid reports about a request it cannot serve (a column named by a field that
// it does not show, for one). The text is the one the user sees.
#include <stdexcept>
#include <string>

class EDBGridEhError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};
