#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>
#include <string>

#include <gtest/gtest.h>

#include "board/board_outline.h"
#include "test_support.h"

namespace corvane::board {
namespace {

using base::MsgIcon;
using test::TestExport;

// The host's points are move-only objects; fixtures list them as plain values.
struct P {
    double x, y;
    int16_t type = 0;
};
void Add(std::vector<design::memory::MemPoint>& to, std::initializer_list<P> points) {
    for (const P& p : points) to.emplace_back(p.x, p.y, p.type);
}

std::string Sp(int n) { return std::string(static_cast<size_t>(n), ' '); }
const std::string kEol = "\r\n";

// Design units are 1/100000 mm; the tests export in millimetres.
constexpr double kMm = 100000;

void ExpectReadError(const TestExport& t) {
    ASSERT_EQ(t.ui.messages.size(), 1u);
    EXPECT_EQ(t.ui.messages[0], test::Msg("An error occured reading the Board Outline", "Read Error"));
    EXPECT_FALSE(t.run.ContinueExport);
}

TEST(BoardOutlineTest, LoopsArcsAndColumnsInIdf3) {
    TestExport t;
    t.options.IDFSyntax = "3.0";
    auto& pts = t.design().board.points;
    // Loop 0: a 50 x 30 rectangle closed by repeating its first point.
    Add(pts, {{0, 0}, {50 * kMm, 0}, {50 * kMm, 30 * kMm}, {0, 30 * kMm}, {0, 0, 1}});
    // Loop 1: a counter-clockwise semicircle (direction 7 on its start) and back.
    Add(pts, {{10 * kMm, 10 * kMm, 7}, {15 * kMm, 10 * kMm, 5}, {20 * kMm, 10 * kMm}, {10 * kMm, 10 * kMm, 1}});
    // Loop 2: a clockwise semicircle whose end point also ends the loop.
    Add(pts, {{30 * kMm, 10 * kMm, 6}, {35 * kMm, 10 * kMm, 5}, {40 * kMm, 10 * kMm, 1}});

    WriteBoardOutline(t.ctx);

    const std::string expected =
        ".BOARD_OUTLINE" + Sp(15) + "MCAD" + kEol +  //
        "1.6" + kEol +                               //
        " 0 " + Sp(6) + "0" + Sp(19) + "0" + Sp(19) + "0" + kEol +
        " 0 " + Sp(6) + "50" + Sp(18) + "0" + Sp(19) + "0" + kEol +
        " 0 " + Sp(6) + "50" + Sp(18) + "30" + Sp(18) + "0" + kEol +
        " 0 " + Sp(6) + "0" + Sp(19) + "30" + Sp(18) + "0" + kEol +
        " 0 " + Sp(6) + "0" + Sp(19) + "0" + Sp(19) + "0" + kEol +
        " 1 " + Sp(6) + "10" + Sp(18) + "10" + Sp(18) + "0" + kEol +
        " 1 " + Sp(6) + "20" + Sp(18) + "10" + Sp(18) + "180" + kEol +
        " 1 " + Sp(6) + "10" + Sp(18) + "10" + Sp(18) + "0" + kEol +
        " 2 " + Sp(6) + "30" + Sp(18) + "10" + Sp(18) + "0" + kEol +
        " 2 " + Sp(6) + "40" + Sp(18) + "10" + Sp(18) + "-180" + kEol +  //
        ".END_BOARD_OUTLINE" + kEol;
    EXPECT_EQ(t.board(), expected);
    EXPECT_TRUE(t.ui.messages.empty());
    EXPECT_TRUE(t.run.ContinueExport);
}

// How the IDF version, the decimal separator and the IDFFormat member shape the section: the
// thickness text is never converted, the point texts only with member 4.
TEST(BoardOutlineTest, HeaderAndNumberTextsFollowVersionSeparatorAndFormat) {
    struct Row {
        const char* syntax;
        char separator;
        int format;
        const char* thickness;
        std::string expected;
    };
    const std::string point = " 0 " + Sp(6) + "12X5" + Sp(16) + "0" + Sp(19) + "0" + kEol;
    auto with = [&](char c) {
        std::string s = point;
        s[s.find('X')] = c;
        return s;
    };
    const Row rows[] = {
        {"2.0", '.', 3, "1.6", ".BOARD_OUTLINE" + kEol + "1.6" + kEol + with('.')},
        {"3.0", ',', 3, "1,6", ".BOARD_OUTLINE" + Sp(15) + "MCAD" + kEol + "1,6" + kEol + with(',')},
        {"2.5", ',', 4, "1,6", ".BOARD_OUTLINE" + kEol + "1,6" + kEol + with('.')},
        {"3.0", '.', 3, "", ".BOARD_OUTLINE" + Sp(15) + "MCAD" + kEol + kEol + with('.')},
    };
    for (const Row& row : rows) {
        TestExport t(row.separator);
        t.options.IDFSyntax = row.syntax;
        t.options.IDFFormat = row.format;
        t.options.BoardThickness = row.thickness;
        Add(t.design().board.points, {{12.5 * kMm, 0}});
        WriteBoardOutline(t.ctx);
        EXPECT_EQ(t.board(), row.expected + ".END_BOARD_OUTLINE" + kEol) << row.syntax << " " << row.separator;
    }
}

TEST(BoardOutlineTest, LoopNumberOfTwoDigitsKeepsXAtColumn10) {
    TestExport t;
    t.run.UnitDivisor = 2540;  // thou
    auto& pts = t.design().board.points;
    for (int i = 0; i < 11; ++i) pts.emplace_back(2540 * i, 254, int16_t{1});  // every point a loop of its own
    WriteBoardOutline(t.ctx);
    const std::string board = t.board();
    const std::string last = " 10 " + Sp(5) + "10" + Sp(18) + "0.1" + Sp(17) + "0" + kEol;
    ASSERT_NE(board.find(last), std::string::npos) << board;
    EXPECT_EQ(board.substr(board.size() - last.size() - 20), last + ".END_BOARD_OUTLINE" + kEol);
}

// A field that reaches or passes the next column stop must not glue onto the next field or split
// the record: one space, same line.
TEST(BoardOutlineTest, FieldsReachingTheirStopStayOnTheLine) {
    const struct {
        double x;
        std::string line;
    } rows[] = {
        {-1.2345678901234, " 0 " + Sp(6) + "-1.2345678901234E-05" + " 0" + Sp(18) + "0"},   // next column is the stop
        {-1.23456789012345, " 0 " + Sp(6) + "-1.23456789012345E-05" + " 0" + Sp(17) + "0"},  // runs past the stop
    };
    for (const auto& row : rows) {
        TestExport t;
        Add(t.design().board.points, {{row.x, 0}});
        WriteBoardOutline(t.ctx);
        EXPECT_EQ(t.board(), ".BOARD_OUTLINE" + kEol + "1.6" + kEol + row.line + kEol + ".END_BOARD_OUTLINE" + kEol);
    }
}

TEST(BoardOutlineTest, BoardWithoutPointsWarnsAndWritesNothing) {
    TestExport t;
    WriteBoardOutline(t.ctx);
    EXPECT_EQ(t.board(), "");
    ASSERT_EQ(t.ui.messages.size(), 1u);
    EXPECT_EQ(t.ui.messages[0], test::Msg("No Board Outline", "Board Outline Warning"));
    EXPECT_TRUE(t.run.ContinueExport);
}

TEST(BoardOutlineTest, EveryFailureIsAReadErrorAndEndsTheSection) {
    struct Row {
        const char* name;
        std::function<void(TestExport&)> setup;
        std::string written;  // what stays in the board file
    };
    const std::string head = ".BOARD_OUTLINE" + kEol + "1.6" + kEol;
    const Row rows[] = {
        {"GetBoard fails", [](TestExport& t) { t.design().fails.FailOn("GetBoard"); }, ""},
        {"GetCount fails", [](TestExport& t) { t.design().board.fails.FailOn("GetCount"); }, ""},
        {"point call fails", [](TestExport& t) { t.design().board.points[1].fails.FailOn("GetPtType"); }, ""},
        {"more than 32767 points",
         [](TestExport& t) { t.design().board.points.resize(32768); }, ""},
        {"centre first", [](TestExport& t) { t.design().board.points[0].type = 5; }, ""},
        {"centre last", [](TestExport& t) { t.design().board.points[2].type = 5; }, ""},
        {"arc arithmetic overflows",
         [](TestExport& t) {
             t.design().board.points.clear();
             Add(t.design().board.points, {{-1e300, 0, 7}, {0, 1e300, 5}, {1e300, 0}});
         },
         ""},
        // A failure while the lines are written leaves the lines before it, without the end line.
        {"length cannot be converted", [](TestExport& t) { t.run.UnitDivisor = 0; }, head},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestExport t;
        Add(t.design().board.points, {{0, 0}, {kMm, 0}, {0, 0, 1}});
        row.setup(t);
        WriteBoardOutline(t.ctx);
        ExpectReadError(t);
        EXPECT_EQ(t.board(), row.written);
    }
}

TEST(BoardOutlineTest, ExactlyMaximumPointCountIsWritten) {
    TestExport t;
    t.design().board.points.resize(32767);
    WriteBoardOutline(t.ctx);
    EXPECT_TRUE(t.run.ContinueExport);
    EXPECT_TRUE(t.ui.messages.empty());
}

}  // namespace
}  // namespace corvane::board
