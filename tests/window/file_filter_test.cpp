#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "window/file_filter.h"

namespace corvane::window {
namespace {

TEST(FileFilter, DescriptionAndPatternsAroundTheBar) {
    const struct Row {
        const char* filter;
        const char* description;
        std::vector<std::string> patterns;
    } rows[] = {
        {"IDF Layout files (*.EMN) |*.EMN", "IDF Layout files (*.EMN)", {"*.EMN"}},
        {"Design snapshots (*.json) |*.json", "Design snapshots (*.json)", {"*.json"}},
        {" Both (*.emn;*.emp)  | *.emn;*.emp ", "Both (*.emn;*.emp)", {"*.emn", "*.emp"}},
        {"Empty patterns dropped |*.a;; ;*.b;", "Empty patterns dropped", {"*.a", "*.b"}},
        {"*.irp", "*.irp", {"*.irp"}},  // no bar: its own description and pattern
    };
    for (const Row& row : rows) {
        const FileFilter parts = SplitFileFilter(row.filter);
        EXPECT_EQ(parts.description, row.description) << row.filter;
        EXPECT_EQ(parts.patterns, row.patterns) << row.filter;
    }
}

}  // namespace
}  // namespace corvane::window
