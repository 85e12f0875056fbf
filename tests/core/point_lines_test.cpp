#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "library/point_lines.h"
#include "test_support.h"

namespace {

using OutputPoint = corvane::outline::WrittenPoint;
using corvane::library::PadRight;
using corvane::library::PlanePoint;
using corvane::library::RotateBack;
using corvane::library::ToOutputUnits;
using corvane::library::WritePointLines;
using corvane::test::Cols;
using corvane::test::TestExport;
using corvane::test::UnitNamed;

// A point line as the library writes it: loop item, x at 10, y at 30, angle at 50.
std::string PointLine(int loop, const std::string& x, const std::string& y, const std::string& angle) {
    return Cols({{1, " " + std::to_string(loop) + " "}, {10, x}, {30, y}, {50, angle}});
}

constexpr double kMm = 100000;  // design units per millimetre

TEST(RotateBack, ExactQuarterTurnsAndTheRoundedGeneralCase) {
    const struct {
        double x, y, rotation;
        bool bottom;
        double wantX, wantY;
    } rows[] = {
        {1, 2, 0, false, 1, 2},         {1, 2, 0, true, 1, 2},
        {1, 0, 90, false, 0, -1},       {-1, 2, 90, true, -2, -1},
        {1, 2, 180, false, -1, -2},     {1, 2, 180, true, -1, -2},
        {1, 2, 270, false, -2, 1},      {1, 2, 270, true, 2, -1},
        {1, 0, 45, false, 0.707, -0.707}, {0, 2, 30, false, 1, 1.732},
        {-1, 0, 45, true, -0.707, -0.707}, {-1, 2, 90.0001, true, -2, -1},
        {1, 0, -90, false, 0, 1},       {0, 0, 33, false, 0, 0},
        {-3, -4, 60, false, -4.964, 0.598},
    };
    for (const auto& r : rows) {
        const PlanePoint p = RotateBack(r.x, r.y, r.rotation, r.bottom);
        EXPECT_DOUBLE_EQ(p.x, r.wantX) << r.x << "," << r.y << " r " << r.rotation << (r.bottom ? " bottom" : "");
        EXPECT_DOUBLE_EQ(p.y, r.wantY) << r.x << "," << r.y << " r " << r.rotation << (r.bottom ? " bottom" : "");
    }
}

TEST(ToOutputUnits, InchGoesThroughThouCutToEightCharacters) {
    EXPECT_DOUBLE_EQ(ToOutputUnits(150000, UnitNamed("MM"), 100000, '.'), 1.5);
    EXPECT_DOUBLE_EQ(ToOutputUnits(2540, UnitNamed("THOU"), 2540, '.'), 1);
    EXPECT_DOUBLE_EQ(ToOutputUnits(1234.56789 * 2540, UnitNamed("INCH"), 2540000, '.'), 1.234567);
    EXPECT_DOUBLE_EQ(ToOutputUnits(-1234.56789 * 2540, UnitNamed("INCH"), 2540000, '.'), -1.23456);
    EXPECT_DOUBLE_EQ(ToOutputUnits(1234.56789 * 2540, UnitNamed("INCH"), 2540000, ','), 1.234567);
    EXPECT_DOUBLE_EQ(ToOutputUnits(2540000, UnitNamed("INCH"), 2540000, '.'), 1);
}

TEST(PadRight, PadsToOnePastTheWidthAndLeavesLongerTexts) {
    EXPECT_EQ(PadRight("0", 10), "0" + std::string(10, ' '));
    EXPECT_EQ(PadRight(std::string(10, 'x'), 10), std::string(10, 'x') + " ");
    EXPECT_EQ(PadRight(std::string(11, 'x'), 10), std::string(11, 'x'));
}

TEST(WritePointLines, ColumnsOfAPlainOutline) {
    TestExport t;
    WritePointLines(t.ctx, {{-1.27 * kMm, 2.54 * kMm, 0, 0}, {0, 0, 90, 0}}, {}, false, 0, UnitNamed("MM"));
    EXPECT_EQ(t.library(), " 0       -1.27" + std::string(15, ' ') + "2.54" + std::string(16, ' ') + "0\r\n" +
                               PointLine(0, "0", "0", "90"));
}

TEST(WritePointLines, RotatedBottomPointsAreTurnedBackAndInchesCut) {
    TestExport t;
    t.run.UnitDivisor = 2540000;
    WritePointLines(t.ctx, {{-1 * 2540000, 2 * 2540000, -90, 0}, {1234.56789 * 2540, 0, 0, 0}}, {}, true, 90, UnitNamed("INCH"));
    EXPECT_EQ(t.library(), PointLine(0, "-2", "-1", "-90") + PointLine(0, "0", "1.234567", "0"));
}

// Start, opposite point, start again: two half circles as the library entry hands them on.
std::vector<OutputPoint> Circle(int16_t loop, float sign = 1) {
    return {{1 * kMm, 0, 0, loop}, {-1 * kMm, 0, 180 * sign, loop}, {1 * kMm, 0, 180 * sign, loop}};
}

TEST(WritePointLines, Idf30FullCircleIsItsCentreAndOnePointAt360) {
    TestExport t;
    t.options.IDFSyntax = "3.0";
    WritePointLines(t.ctx, Circle(0), {0.5 * kMm, 0}, false, 0, UnitNamed("MM"));
    EXPECT_EQ(t.library(), PointLine(0, "0.5", "0", "0") + PointLine(0, "-1 ", " 0 ", " 360 "));

    TestExport two;
    WritePointLines(two.ctx, Circle(0, -1), {0.5 * kMm, 0}, false, 0, UnitNamed("MM"));
    EXPECT_EQ(two.library(), PointLine(0, "1", "0", "0") + PointLine(0, "-1", "0", "-180") + PointLine(0, "1", "0", "-180"));
}

TEST(WritePointLines, Idf30ThreePointsThatAreNoCircleWriteTheHeldBackLineFirst) {
    TestExport t(',');
    t.options.IDFSyntax = "3.0";
    t.options.chkLocale = 1;  // the held-back line is built without comma replacement
    WritePointLines(t.ctx, {{0, 0, 0, 0}, {-1.5 * kMm, 2 * kMm, 180, 0}, {0, 1 * kMm, 90, 0}}, {}, false, 0, UnitNamed("MM"));
    EXPECT_EQ(t.library(), PointLine(0, "0", "0", "0") + "0" + std::string(10, ' ') + "-1,5" + std::string(16, ' ') +
                               "2" + std::string(19, ' ') + "180\r\n" + PointLine(0, "0", "1", "90"));
}

TEST(WritePointLines, CutoutsLeaveOutLaterLoopsOnly) {
    TestExport t;
    t.options.chkCutouts = 1;
    WritePointLines(t.ctx, {{1 * kMm, 0, 0, 0}, {2 * kMm, 0, 0, 1}, {3 * kMm, 0, 0, 0}}, {}, false, 0, UnitNamed("MM"));
    EXPECT_EQ(t.library(), PointLine(0, "1", "0", "0") + PointLine(0, "3", "0", "0"));
}

// A circle is written the same way in any loop; only cut-outs (later loops with chkCutouts) are
// left out, centre and 360 line alike, in either number form.
TEST(WritePointLines, CirclesInEveryLoopFollowTheCutoutRule) {
    const struct {
        int16_t loop, cutouts, locale;
        bool written;
    } rows[] = {
        {0, 0, 0, true}, {1, 0, 0, true}, {1, 1, 0, false},
        {0, 1, 1, true}, {1, 0, 1, true}, {1, 1, 1, false},
    };
    for (const auto& r : rows) {
        TestExport t(',');
        t.options.IDFSyntax = "3.0";
        t.options.chkCutouts = r.cutouts;
        t.options.chkLocale = r.locale;
        std::vector<OutputPoint> pts = Circle(r.loop);
        pts[1].x = -1.5 * kMm;
        WritePointLines(t.ctx, pts, {0.25 * kMm, 0}, false, 0, UnitNamed("MM"));
        std::string expected;
        if (r.written) {
            const bool text = r.locale == 1;
            expected = PointLine(r.loop, text ? "0.25" : "0,25", "0", "0") +
                       PointLine(r.loop, text ? "-1.5" : "-1,5 ", text ? "0" : " 0 ", " 360 ");
        }
        EXPECT_EQ(t.library(), expected) << "loop " << r.loop << " cutouts " << r.cutouts << " locale " << r.locale;
    }
}

TEST(WritePointLines, CommaLocaleKeepsItsSeparatorWithoutLocaleReplacement) {
    for (int16_t locale : {int16_t{0}, int16_t{1}}) {
        TestExport t(',');
        t.options.chkLocale = locale;
        WritePointLines(t.ctx, {{1.5 * kMm, -0.25 * kMm, 0, 0}}, {}, false, 0, UnitNamed("MM"));
        EXPECT_EQ(t.library(), locale ? PointLine(0, "1.5", "-0.25", "0") : PointLine(0, "1,5", "-0,25", "0"));
    }
}

}  // namespace
