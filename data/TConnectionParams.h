#pragma once
// The parameter list of a connection: "name=value" lines in the order stored. Names match
// without regard to case; setting a name replaces the whole first matching line (spelled as the
// setter gives it) or appends a new line.
#include <string>
#include <vector>

class TConnectionParams {
  public:
    const std::vector<std::string>& lines() const { return lines_; }
    void setLines(std::vector<std::string> lines) { lines_ = std::move(lines); }

    bool has(const std::string& name) const;
    std::string value(const std::string& name) const; // empty when absent
    void setValue(const std::string& name, const std::string& value);
    int count() const { return static_cast<int>(lines_.size()); }

  private:
    int indexOf(const std::string& name) const;
    std::vector<std::string> lines_;
};
