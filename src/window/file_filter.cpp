#include "window/file_filter.h"

#include <algorithm>
#include <utility>

namespace corvane::window {

namespace {

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

FileFilter SplitFileFilter(const std::string& filter) {
    const size_t bar = filter.find('|');
    FileFilter parts;
    parts.description = Trimmed(filter.substr(0, bar));
    const std::string patterns = bar == std::string::npos ? filter : filter.substr(bar + 1);
    for (size_t start = 0; start <= patterns.size();) {
        const size_t end = std::min(patterns.find(';', start), patterns.size());
        if (std::string pattern = Trimmed(patterns.substr(start, end - start)); !pattern.empty())
            parts.patterns.push_back(std::move(pattern));
        start = end + 1;
    }
    return parts;
}

}  // namespace corvane::window
