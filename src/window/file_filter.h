#pragma once
// The file-type filter of a file dialog as the system writes it: a description, a bar and the
// patterns, "IDF Layout files (*.EMN) |*.EMN". Every window takes it apart by this one rule and
// puts the parts together in its own toolkit's form.

#include <string>
#include <vector>

namespace corvane::window {

struct FileFilter {
    std::string description;            // before the bar, without surrounding spaces
    std::vector<std::string> patterns;  // after it, split at ";", without surrounding spaces
};

// A filter without a bar is its own description and its one pattern. Empty patterns are dropped.
FileFilter SplitFileFilter(const std::string& filter);

}  // namespace corvane::window
