#pragma once
// Every failure of the data layer is one of these, carrying the exact text the user sees.
#include <stdexcept>
#include <string>

class EDatabaseError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
    // `code`: the database's own error code (the first of its status), 0 for checks of ours.
    EDatabaseError(const std::string& text, int code) : std::runtime_error(text), code_(code) {}
    int code() const { return code_; }

  private:
    int code_ = 0;
};

// Errors a component raises about itself carry its name in front: "CArticulo: ...".
inline std::string componentError(const std::string& componentName, const std::string& text) {
    return componentName.empty() ? text : componentName + ": " + text;
}

// printf-style "%s" substitution used by the fixed message texts.
std::string formatMessage(const std::string& pattern, const std::string& a);
std::string formatMessage(const std::string& pattern, const std::string& a, const std::string& b);
std::string formatMessage(const std::string& pattern, const std::string& a, const std::string& b,
                          const std::string& c);
