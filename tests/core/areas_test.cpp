#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/areas.h"
#include "driver/export_driver.h"
#include "test_support.h"

namespace corvane::board {
namespace {

using design::memory::MemArea;
using base::MsgIcon;
using test::TestExport;

std::string Sp(int n) { return std::string(static_cast<size_t>(n), ' '); }
const std::string kEol = "\r\n";
constexpr double kMm = 100000;  // design units per millimetre

struct P {
    double x, y;
    int16_t type = 0;
};

MemArea& AddArea(TestExport& t, int32_t type, std::initializer_list<P> points, design::Variant height = 0.0) {
    MemArea& area = t.design().areas.emplace_back();
    area.type = type;
    area.height = std::move(height);
    for (const P& p : points) area.points.emplace_back(p.x, p.y, p.type);
    return area;
}

// A 10 x 10 mm square as one closed loop.
const std::initializer_list<P> kSquare = {{0, 0}, {10 * kMm, 0}, {10 * kMm, 10 * kMm}, {0, 0, 1}};
const std::string kSquareLines = " 0 " + Sp(6) + "0" + Sp(19) + "0" + Sp(19) + "0" + kEol +   //
                                 " 0 " + Sp(6) + "10" + Sp(18) + "0" + Sp(19) + "0" + kEol +  //
                                 " 0 " + Sp(6) + "10" + Sp(18) + "10" + Sp(18) + "0" + kEol + //
                                 " 0 " + Sp(6) + "0" + Sp(19) + "0" + Sp(19) + "0" + kEol;

const char* const kIgnoredText = "Area found with multiple types assignments (e.g. Route and Place) has been ignored";

void ExpectMessage(const test::RecordedMessage& m, const std::string& text, const std::string& title) {
    EXPECT_EQ(m, test::Msg(text, title));
}

TEST(AreasTest, SectionNameByType) {
    const struct {
        int32_t type;
        const char* section;
        bool mixed;
    } rows[] = {
        {1, "PLACE_OUTLINE", false}, {2, "ROUTE_OUTLINE", false}, {8, "ROUTE_KEEPOUT", false},
        {16, "PLACE_KEEPOUT", false}, {32, "VIA_KEEPOUT", false}, {24, "PLACE_KEEPOUT", true},
        {17, "PLACE_KEEPOUT", true}, {33, "PLACE_KEEPOUT", true}, {64, "PLACE_KEEPOUT", true},
        {3, "", false}, {4, "", false}, {15, "", false}, {0, "", false}, {-1, "", false},
    };
    for (const auto& row : rows) {
        bool mixed = !row.mixed;
        EXPECT_EQ(AreaSectionName(row.type, mixed), row.section) << row.type;
        EXPECT_EQ(mixed, row.mixed) << row.type;
    }
}

TEST(AreasTest, SectionsInIdf3WithArcsMixedAndSkippedTypes) {
    TestExport t;
    t.options.IDFSyntax = "3.0";
    // A keep-out with an arc: start (direction 7), centre, end; the centre is not written.
    AddArea(t, 16, {{0, 0, 7}, {5 * kMm, 0, 5}, {10 * kMm, 0}, {0, 0, 1}}, 500000.0);
    AddArea(t, 3, kSquare);   // skipped after a message box
    AddArea(t, 24, kSquare, std::string("250000"));  // written as a placement keep-out, with a report warning

    WriteAreas(t.ctx);

    EXPECT_EQ(t.board(), ".PLACE_KEEPOUT" + Sp(15) + "ECAD" + kEol + "5" + kEol +            //
                             " 0 " + Sp(6) + "0" + Sp(19) + "0" + Sp(19) + "0" + kEol +         //
                             " 0 " + Sp(6) + "10" + Sp(18) + "0" + Sp(19) + "180" + kEol +      //
                             " 0 " + Sp(6) + "0" + Sp(19) + "0" + Sp(19) + "0" + kEol +         //
                             ".END_PLACE_KEEPOUT" + kEol +                                       //
                             ".PLACE_KEEPOUT" + Sp(15) + "ECAD" + kEol + "2.5" + kEol + kSquareLines +
                             ".END_PLACE_KEEPOUT" + kEol);
    EXPECT_EQ(t.report(), "WARNING: Area found with multiple type assignments, will be output as Placement" + kEol);
    ASSERT_EQ(t.ui.messages.size(), 1u);
    ExpectMessage(t.ui.messages[0], kIgnoredText, "Area Outline Warning");
    EXPECT_TRUE(t.run.ContinueExport);
}

TEST(AreasTest, LoopNumbersAndIdf2HeadLine) {
    TestExport t;
    AddArea(t, 32, {{0, 0}, {kMm, 0, 1}, {2 * kMm, 0}, {3 * kMm, 0, 1}, {4 * kMm, 0}});
    WriteAreas(t.ctx);
    EXPECT_EQ(t.board(), ".VIA_KEEPOUT" + kEol + "0" + kEol +                           //
                             " 0 " + Sp(6) + "0" + Sp(19) + "0" + Sp(19) + "0" + kEol +  //
                             " 0 " + Sp(6) + "1" + Sp(19) + "0" + Sp(19) + "0" + kEol +  //
                             " 1 " + Sp(6) + "2" + Sp(19) + "0" + Sp(19) + "0" + kEol +  //
                             " 1 " + Sp(6) + "3" + Sp(19) + "0" + Sp(19) + "0" + kEol +  //
                             " 2 " + Sp(6) + "4" + Sp(19) + "0" + Sp(19) + "0" + kEol +  //
                             ".END_VIA_KEEPOUT" + kEol);
}

// The height is the host's value as text read leniently; negative gives 0; never comma-replaced.
// The point texts are comma-replaced only with member 4 of IDFFormat.
TEST(AreasTest, HeightAndPointTexts) {
    struct Row {
        const char* name;
        design::Variant height;
        char separator;
        int format;
        const char* heightLine;
        const char* x;
    };
    const Row rows[] = {
        {"number", 250000.0, '.', 3, "2.5", "1.5"},
        {"minus one", -1.0, '.', 3, "0", "1.5"},
        {"text with unit", std::string("300000 du"), '.', 3, "3", "1.5"},
        {"text that is no number", std::string("abc"), '.', 3, "0", "1.5"},
        {"comma locale", 250000.0, ',', 3, "2,5", "1,5"},
        {"comma locale with member 4", 250000.0, ',', 4, "2,5", "1.5"},
        // The value goes through its regional text first, so a comma stops the lenient reading.
        {"comma locale fraction", 150000.5, ',', 3, "1,5", "1,5"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestExport t(row.separator);
        t.options.IDFFormat = row.format;
        AddArea(t, 1, {{1.5 * kMm, 0}}, row.height);
        WriteAreas(t.ctx);
        EXPECT_EQ(t.board(), ".PLACE_OUTLINE" + kEol + row.heightLine + kEol + " 0 " + Sp(6) + row.x + Sp(17) + "0" +
                                 Sp(19) + "0" + kEol + ".END_PLACE_OUTLINE" + kEol);
    }
}

TEST(AreasTest, AreaWithoutPointsEndsTheSection) {
    TestExport t;
    AddArea(t, 1, kSquare);
    AddArea(t, 2, {});
    AddArea(t, 8, kSquare);
    WriteAreas(t.ctx);
    EXPECT_EQ(t.board(), ".PLACE_OUTLINE" + kEol + "0" + kEol + kSquareLines + ".END_PLACE_OUTLINE" + kEol);
    ASSERT_EQ(t.ui.messages.size(), 1u);
    ExpectMessage(t.ui.messages[0], "No Area Outline", "Area Outline Warning");
    EXPECT_TRUE(t.run.ContinueExport);
}

TEST(AreasTest, DesignWithoutAreasWritesNothing) {
    TestExport t;
    WriteAreas(t.ctx);
    EXPECT_EQ(t.board(), "");
    EXPECT_TRUE(t.ui.messages.empty());
    EXPECT_TRUE(t.run.ContinueExport);
}

TEST(AreasTest, FailuresFromThePointCountOnAreCalculationErrors) {
    struct Row {
        const char* name;
        std::function<void(TestExport&)> setup;
        std::string written;
    };
    const std::string first = ".PLACE_OUTLINE" + kEol + "0" + kEol + kSquareLines + ".END_PLACE_OUTLINE" + kEol;
    const Row rows[] = {
        {"point count", [](TestExport& t) { t.design().areas[1].fails.FailOn("GetCount"); }, first},
        {"point read", [](TestExport& t) { t.design().areas[1].points[2].fails.FailOn("GetPositionY"); }, first},
        {"centre first", [](TestExport& t) { t.design().areas[1].points[0].type = 5; }, first},
        {"centre last", [](TestExport& t) { t.design().areas[1].points[3].type = 5; }, first},
        {"height", [](TestExport& t) { t.design().areas[1].fails.FailOn("GetHeight"); },
         first + ".ROUTE_OUTLINE" + kEol},
        {"type of a later area", [](TestExport& t) { t.design().areas[1].fails.FailOn("GetType"); }, first},
        {"more than 32767 points", [](TestExport& t) { t.design().areas[1].points.resize(32768); }, first},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestExport t;
        AddArea(t, 1, kSquare);
        AddArea(t, 2, kSquare);
        row.setup(t);
        WriteAreas(t.ctx);
        EXPECT_EQ(t.board(), row.written);
        ASSERT_EQ(t.ui.messages.size(), 1u);
        ExpectMessage(t.ui.messages[0], "An error occured calculating an Area Outline", "Calculation Error");
        EXPECT_FALSE(t.run.ContinueExport);
    }
}

TEST(AreasTest, FailuresBeforeThePointCountReachTheCaller) {
    const std::function<void(TestExport&)> setups[] = {
        [](TestExport& t) { t.design().fails.FailOn("GetAreas"); },
        [](TestExport& t) { t.design().fails.FailOn("GetAreas:Next"); },
        [](TestExport& t) { t.design().areas[0].fails.FailOn("GetType"); },
        // A skipped first area: the next area's type is still read before any point count.
        [](TestExport& t) {
            t.design().areas[0].type = 3;
            t.design().areas[1].fails.FailOn("GetType");
        },
    };
    for (const auto& setup : setups) {
        TestExport t;
        AddArea(t, 1, kSquare);
        AddArea(t, 2, kSquare);
        setup(t);
        EXPECT_THROW(WriteAreas(t.ctx), design::HostError);
        EXPECT_EQ(t.board(), "");
    }
}

// Through the driver with the setting at 1: the areas follow the board outline, and a failure the
// section does not catch still ends the run with the files closed.
TEST(AreasTest, DriverRunsAreasBetweenOutlineAndPlacement) {
    for (bool failing : {false, true}) {
        TestExport t;
        t.options.chkAreas = 1;
        t.design().board.points.emplace_back(0, 0, int16_t{1});
        AddArea(t, 1, {{0, 0}});
        if (failing) t.design().fails.FailOn("GetAreas");
        bool placed = false;
        driver::ExportSections sections = driver::DefaultSections();
        sections.OpenOutputFiles = [](base::ExportContext&) {};  // the channels are open in memory
        sections.WritePlacement = [&](base::ExportContext&) { placed = true; };
        EXPECT_EQ(driver::RunExport(t.ctx, sections), !failing);
        EXPECT_EQ(placed, !failing);
        EXPECT_FALSE(t.out.board.IsOpen());
        const std::string outline = ".BOARD_OUTLINE" + kEol + "1.6" + kEol + " 0 " + Sp(6) + "0" + Sp(19) + "0" +
                                    Sp(19) + "0" + kEol + ".END_BOARD_OUTLINE" + kEol;
        const std::string area = ".PLACE_OUTLINE" + kEol + "0" + kEol + " 0 " + Sp(6) + "0" + Sp(19) + "0" + Sp(19) +
                                 "0" + kEol + ".END_PLACE_OUTLINE" + kEol;
        EXPECT_EQ(t.board(), failing ? outline : outline + area);
    }
}

namespace strict_areas {

// A rectangle as the host draws one loop, millimetres.
std::vector<P> Rect(double x0, double y0, double x1, double y1) {
    return {{x0 * kMm, y0 * kMm}, {x1 * kMm, y0 * kMm}, {x1 * kMm, y1 * kMm}, {x0 * kMm, y1 * kMm}, {x0 * kMm, y0 * kMm, 1}};
}

// Each section of the board file as "name|head|points|first point", the head "-" when it has none.
std::vector<std::string> Sections(const std::string& board) {
    std::vector<std::string> sections;
    std::string current, head = "-", first;
    int points = 0;
    size_t start = 0;
    while (start < board.size()) {
        const size_t end = board.find("\r\n", start);
        std::string line = board.substr(start, end - start);
        start = end + 2;
        if (line.rfind(".END_", 0) == 0) {
            sections.push_back(current + "|" + head + "|" + std::to_string(points) + "|" + first);
            head = "-", first.clear(), points = 0;
        } else if (line[0] == '.') {
            current = line.substr(0, line.find(' '));
        } else if (line[0] != ' ') {
            head = line;
        } else {
            ++points;
            if (points == 1) {
                std::istringstream fields(line);
                std::string loop, x, y;
                fields >> loop >> x >> y;
                first = x + " " + y;
            }
        }
    }
    return sections;
}

// Strict IDF: one loop per section. Every separate shape of an area gets a section of its own; a
// keep-out's void is left out, since the keep-out then covers it; a keep-in's void becomes a
// keep-out of the matching kind with height 0. The head records are those of the IDF version, and
// the report names what was done to each area.
TEST(AreasTest, StrictAreasWriteOneLoopPerSection) {
    const std::vector<P> outer = Rect(0, 0, 10, 10), hole = Rect(2, 2, 8, 8), island = Rect(4, 4, 6, 6),
                         apart = Rect(20, 0, 30, 10);
    const auto join = [](std::initializer_list<std::vector<P>> loops) {
        std::vector<P> all;
        for (const auto& l : loops) all.insert(all.end(), l.begin(), l.end());
        return all;
    };
    struct Row {
        const char* name;
        int32_t type;
        std::vector<P> points;
        const char* idf;
        std::vector<std::string> sections;
        std::string report;
    };
    const Row rows[] = {
        {"keep-out with a void and an island in it", 16, join({outer, hole, island}), "3.0",
         {".PLACE_KEEPOUT|BOTH 2|5|0 0", ".PLACE_KEEPOUT|BOTH 2|5|4 4"},
         "WARNING: Area PLACE_KEEPOUT at (0, 0)-(10, 10): void loop 1 left out, since an IDF keep-out has no voids; "
         "the keep-out covers it\r\n"},
        {"placement keep-in with a void", 1, join({hole, outer}), "3.0",
         {".PLACE_OUTLINE|BOTH 2|5|0 0", ".PLACE_KEEPOUT|BOTH 0|5|2 2"},
         "WARNING: Area PLACE_OUTLINE at (0, 0)-(10, 10): void loop 0 written as PLACE_KEEPOUT of height 0, since "
         "an IDF outline has no voids\r\n"},
        {"routing keep-in with a void, IDF 2.0", 2, join({outer, hole}), "2.0",
         {".ROUTE_OUTLINE|-|5|0 0", ".ROUTE_KEEPOUT|BOTH|5|2 2"},
         "WARNING: Area ROUTE_OUTLINE at (0, 0)-(10, 10): void loop 1 written as ROUTE_KEEPOUT of height 0, since "
         "an IDF outline has no voids\r\n"},
        {"routing keep-out of two shapes", 8, join({outer, apart}), "3.0",
         {".ROUTE_KEEPOUT|ALL|5|0 0", ".ROUTE_KEEPOUT|ALL|5|20 0"}, ""},
        {"routing keep-out, IDF 2.0", 8, outer, "2.0", {".ROUTE_KEEPOUT|BOTH|5|0 0"}, ""},
        {"placement keep-out, IDF 2.0", 16, outer, "2.0", {".PLACE_KEEPOUT|BOTH 2|5|0 0"}, ""},
        {"via keep-out", 32, outer, "3.0", {".VIA_KEEPOUT|-|5|0 0"}, ""},
        {"placement keep-in, IDF 2.0", 1, outer, "2.0", {".PLACE_OUTLINE|-|5|0 0"}, ""},
        // Drawn clockwise: still written counter-clockwise.
        {"clockwise keep-out", 16, {{0, 0}, {0, 10 * kMm}, {10 * kMm, 10 * kMm}, {10 * kMm, 0}, {0, 0, 1}}, "3.0",
         {".PLACE_KEEPOUT|BOTH 2|5|0 0"}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestExport t;
        t.options.chkStrictIdf = 1;
        t.options.IDFSyntax = row.idf;
        MemArea& area = t.design().areas.emplace_back();
        area.type = row.type;
        area.height = 200000.0;
        for (const P& p : row.points) area.points.emplace_back(p.x, p.y, p.type);
        WriteAreas(t.ctx);
        EXPECT_EQ(Sections(t.board()), row.sections) << t.board();
        EXPECT_EQ(t.report(), row.report);
        EXPECT_TRUE(t.run.ContinueExport);
    }
}

}  // namespace strict_areas

}  // namespace
}  // namespace corvane::board
