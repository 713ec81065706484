/*
 * Finds and sets "name=value" lines by name, comparing the text before the first '=' without
 * regard to case.
 */
#include "TConnectionParams.h"

#include "Params.h"

int TConnectionParams::indexOf(const std::string& name) const {
    for (size_t i = 0; i < lines_.size(); ++i) {
        const std::string& line = lines_[i];
        const auto eq = line.find('=');
        // A line without '=' gives npos here, so its whole text is compared as the name.
        if (sameTextIgnoringCase(line.substr(0, eq), name)) return static_cast<int>(i);
    }
    return -1;
}

bool TConnectionParams::has(const std::string& name) const {
    return indexOf(name) >= 0;
}

std::string TConnectionParams::value(const std::string& name) const {
    const int i = indexOf(name);
    if (i < 0) return {};
    const std::string& line = lines_[static_cast<size_t>(i)];
    const auto eq = line.find('=');
    // Such a line has an empty value, as an absent name does.
    return eq == std::string::npos ? std::string() : line.substr(eq + 1);
}

void TConnectionParams::setValue(const std::string& name, const std::string& value) {
    const int i = indexOf(name);
    if (i < 0)
        lines_.push_back(name + "=" + value);
    else
        lines_[static_cast<size_t>(i)] = name + "=" + value;
}
