#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "run/design_defaults.h"
#include "test_support.h"

namespace corvane::run {
namespace {

using design::memory::MemLayer;
using test::TestExport;

TEST(ThicknessFromBoardLayerTest, LastMatchingLayerWithThicknessWins) {
    struct Row {
        const char* name;
        char separator;
        const char* selected;
        std::vector<std::pair<const char*, design::Variant>> layers;
        const char* expected;
    };
    const Row rows[] = {
        {"number in millimetres", '.', "Board", {{"Board", 160000.0}}, "1.6"},
        {"user's separator", ',', "Board", {{"Board", 160000.0}}, "1,6"},
        {"text thickness", '.', "Board", {{"Board", std::string("80000")}}, "0.8"},
        {"name ignores case", '.', "BOARD", {{"board", 120000.0}}, "1.2"},
        {"last match wins", '.', "Board", {{"Board", 100000.0}, {"Other", 50000.0}, {"Board", 200000.0}}, "2"},
        {"empty thickness skipped", '.', "Board", {{"Board", 100000.0}, {"Board", std::string()}}, "1"},
        {"no match keeps text", '.', "Board", {{"Core", 100000.0}}, "keep"},
        {"no thickness keeps text", '.', "Board", {{"Board", std::string()}}, "keep"},
    };
    for (const Row& row : rows) {
        TestExport t(row.separator);
        for (const auto& [name, thickness] : row.layers) {
            MemLayer layer;
            layer.name = name;
            layer.thickness = thickness;
            t.design().layers.push_back(std::move(layer));
        }
        t.options.BoardThickness = "keep";
        ThicknessFromBoardLayer(t.options, t.design(), row.selected, row.separator);
        EXPECT_EQ(t.options.BoardThickness, row.expected) << row.name;
    }
}

TEST(ThicknessFromBoardLayerTest, HostFailureReachesTheCaller) {
    TestExport t;
    t.design().fails.FailOn("GetLayers");
    EXPECT_THROW(ThicknessFromBoardLayer(t.options, t.design(), "Board", '.'), design::HostError);
}

}  // namespace
}  // namespace corvane::run
