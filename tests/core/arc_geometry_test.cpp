#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/section_stop.h"
#include "outline/arc_geometry.h"

namespace corvane::outline {
namespace {

struct ArcCase {
    const char* name;
    int16_t direction;
    double x1, y1, xc, yc, x3, y3;
    double expected;
};

// 2 * atan(2) in degrees: the short arc of start (-1, 0), end (1, 0) about a centre 0.5 off the chord.
constexpr double kShort = 126.86989764584402;
constexpr double kLong = 360 - kShort;

const ArcCase kArcCases[] = {
    // Quarter arc, slanted chord (case C).
    {"QuarterCcw", 7, 1, 0, 0, 0, 0, 1, 90},
    {"QuarterDir6TakesLongWay", 6, 1, 0, 0, 0, 0, 1, -270},
    {"QuarterDir8NeverLongOnSlantedChord", 8, 1, 0, 0, 0, 0, 1, -90},
    {"QuarterOtherCodeNeitherLongNorNegated", 0, 1, 0, 0, 0, 0, 1, 90},
    {"SlantedDir7Long", 7, 0, 1, 0, 0, 1, 0, 270},
    {"SlantedDir6Short", 6, 0, 1, 0, 0, 1, 0, -90},
    {"SlantedDir8Short", 8, 0, 1, 0, 0, 1, 0, -90},
    // The centre lies 0.1 right of the chord's midpoint in double precision but on it in single
    // precision, so the slanted-chord test keeps the short arc.
    {"SlantedComparedInSinglePrecision", 7, 10000000, 0, 10000001.6, 1.4, 10000003, 3, 172.37185055808493},

    // Horizontal chord (case A).
    {"HorizontalDir7LongCentreBelow", 7, -1, 0, 0, -0.5, 1, 0, kLong},
    {"HorizontalDir7LongLeftwardCentreAbove", 7, 1, 0, 0, 0.5, -1, 0, kLong},
    {"HorizontalDir7Short", 7, -1, 0, 0, 0.5, 1, 0, kShort},
    {"HorizontalDir6Short", 6, -1, 0, 0, -0.5, 1, 0, -kShort},
    {"HorizontalDir6Long", 6, -1, 0, 0, 0.5, 1, 0, -kLong},
    {"HorizontalDir8Long", 8, -1, 0, 0, 0.5, 1, 0, -kLong},
    {"HorizontalOtherCodeLongNotNegated", 0, -1, 0, 0, 0.5, 1, 0, kLong},
    {"HorizontalOtherCodeShort", 3, -1, 0, 0, -0.5, 1, 0, kShort},

    // Vertical chord (case B).
    {"VerticalDir7LongCentreRight", 7, 0, -1, 1, 0, 0, 1, 270},
    {"VerticalDir7Short", 7, 0, -1, -1, 0, 0, 1, 90},
    {"VerticalDir6Short", 6, 0, -1, 1, 0, 0, 1, -90},
    {"VerticalDir6Long", 6, 0, -1, -1, 0, 0, 1, -270},
    {"VerticalDir8Long", 8, 0, -1, -1, 0, 0, 1, -270},
    {"VerticalOtherCodeLongNotNegated", 1, 0, -1, -1, 0, 0, 1, 270},
    {"VerticalDownwardDir7Long", 7, 0, 1, -1, 0, 0, -1, 270},

    // Semicircle: half chord equals the radius exactly.
    {"SemicircleDir7", 7, -1, 0, 0, 0, 1, 0, 180},
    {"SemicircleDir6", 6, -1, 0, 0, 0, 1, 0, -180},
    {"SemicircleDir8", 8, -1, 0, 0, 0, 1, 0, -180},
    {"SemicircleOtherCode", 0, -1, 0, 0, 0, 1, 0, 180},

    // Start equal to end: a full circle as one arc gives 0 for every direction.
    {"FullCircleDir7", 7, 1, 0, 0, 0, 1, 0, 0},
    {"FullCircleDir6", 6, 1, 0, 0, 0, 1, 0, 0},
    {"FullCircleDir8", 8, 1, 0, 0, 0, 1, 0, 0},
    {"FullCircleOtherCode", 0, 1, 0, 0, 0, 1, 0, 0},
};

class ArcAngleTest : public testing::TestWithParam<ArcCase> {};

TEST_P(ArcAngleTest, GivesSignedIncludedAngle) {
    const ArcCase& c = GetParam();
    EXPECT_NEAR(ArcAngle(c.direction, c.x1, c.y1, c.xc, c.yc, c.x3, c.y3), c.expected, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Table, ArcAngleTest, testing::ValuesIn(kArcCases),
                         [](const testing::TestParamInfo<ArcCase>& row) { return std::string(row.param.name); });

TEST(ArcAngleFailureTest, OverflowIsAnArithmeticFailure) {
    const double huge = std::numeric_limits<double>::max();
    EXPECT_THROW(ArcAngle(7, huge, 0, -huge, 0, 0, huge), base::SectionStop);
}

RawPoint P(double x, double y, int16_t type = 0) { return RawPoint{x, y, type, 0}; }

TEST(OutlinePassesTest, ArcEndTakesRoundedAngleAndCentreIsDropped) {
    // Two loops: a square closed by type 1, then a semicircle whose start carries direction 6.
    std::vector<RawPoint> pts = {P(0, 0), P(1, 0), P(1, 1), P(0, 0, 1),
                                 P(-1, 5, 6), P(0, 5, 5), P(1, 5, 1)};
    ApplyArcAngles(pts);
    EXPECT_EQ(pts[5].angle, -180);
    EXPECT_EQ(pts[6].angle, -180);
    int32_t loop = 0;
    std::vector<WrittenPoint> out = CompactOutline(pts, loop);
    ASSERT_EQ(out.size(), 6u);
    const int16_t loops[] = {0, 0, 0, 0, 1, 1};
    for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i].loop, loops[i]) << i;
    EXPECT_EQ(out[4].angle, 0.0f);
    EXPECT_EQ(out[5].angle, -180.0f);
    EXPECT_EQ(out[5].x, 1);
}

TEST(OutlinePassesTest, EndPointAngleRoundsHalvesToEven) {
    // Centres above a chord of 2 chosen so that the computed angle is exactly 89.5 and 90.5
    // degrees: both end points get 90.
    const struct {
        double yc, angle;
    } rows[] = {{1.0087649461764956, 89.5}, {0.99131121059497829, 90.5}};
    for (const auto& row : rows) {
        std::vector<RawPoint> pts = {P(-1, 0, 7), P(0, row.yc, 5), P(1, 0)};
        ApplyArcAngles(pts);
        EXPECT_EQ(pts[1].angle, row.angle);
        EXPECT_EQ(pts[2].angle, 90) << row.angle;
    }
}

TEST(OutlinePassesTest, CentreFirstOrLastIsRejected) {
    std::vector<RawPoint> first = {P(0, 0, 5), P(1, 0)};
    std::vector<RawPoint> last = {P(0, 0, 7), P(1, 0, 5)};
    EXPECT_THROW(ApplyArcAngles(first), base::SectionStop);
    EXPECT_THROW(ApplyArcAngles(last), base::SectionStop);
}

}  // namespace
}  // namespace corvane::outline
