// The placement rule: turn by the angle about the part's origin, then, for a bottom part, mirror
// about the y axis through that origin. Cases checked against what KiCad's idf2vrml and FreeCAD's
// IDF importer build from the same placement.

#include <gtest/gtest.h>

#include <cmath>

#include "idf/placement_transform.h"

namespace {

using corvane::idf::BoardPoint;
using corvane::idf::MakePlacementTransform;
using corvane::idf::PlaceLibraryPoint;
using corvane::idf::PlacementFrame;

struct Row {
    const char* name;
    double rotation;
    bool bottom;
    double libX, libY;     // a library point
    double boardX, boardY; // where it lands for a placement at (100, 50)
};

const Row kRows[] = {
    {"top unturned", 0, false, 20, 2, 120, 52},
    {"top quarter turn", 90, false, 20, 2, 98, 70},
    {"top 30 degrees", 30, false, 2, 0, 100 + std::sqrt(3.0), 51},
    // idf2vrml and FreeCAD put the library rectangle x 10..20, y 0..2 of a bottom part at 90
    // degrees at x 0..2, y 10..20 from its origin: the turn first, then x negated.
    {"bottom quarter turn", 90, true, 20, 2, 102, 70},
    {"bottom unturned", 0, true, 20, 2, 80, 52},
    {"bottom half turn", 180, true, 20, 2, 120, 48},
    {"bottom three quarters", 270, true, 20, 2, 98, 30},
    {"bottom minus 90 is 270", -90, true, 20, 2, 98, 30},
    {"bottom 30 degrees", 30, true, 2, 0, 100 - std::sqrt(3.0), 51},
};

TEST(PlacementTransform, TurnsThenMirrorsBottomParts) {
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.name);
        const auto t = MakePlacementTransform(100, 50, r.rotation, r.bottom);
        const BoardPoint p = PlaceLibraryPoint(t, r.libX, r.libY);
        EXPECT_NEAR(p.x, r.boardX, 1e-12);
        EXPECT_NEAR(p.y, r.boardY, 1e-12);
    }
}

TEST(PlacementTransform, QuarterTurnsAreExact) {
    const auto t = MakePlacementTransform(0, 0, 450, false);
    EXPECT_EQ(t.cos, 0.0);
    EXPECT_EQ(t.sin, 1.0);
    const BoardPoint p = PlaceLibraryPoint(t, 1, 0);
    EXPECT_EQ(p.x, 0.0);
    EXPECT_EQ(p.y, 1.0);
}

// The 3D frame a STEP occurrence stands on must take a library point where the plane rule does,
// and be a rotation (right-handed), so one shape serves both sides.
TEST(PlacementTransform, FrameAgreesWithThePlaneRule) {
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.name);
        const auto t = MakePlacementTransform(100, 50, r.rotation, r.bottom);
        const auto f = PlacementFrame(t);
        // y axis = z x x
        const double yAxis[3] = {f.z[1] * f.x[2] - f.z[2] * f.x[1], f.z[2] * f.x[0] - f.z[0] * f.x[2],
                                 f.z[0] * f.x[1] - f.z[1] * f.x[0]};
        const double x = t.x + r.libX * f.x[0] + r.libY * yAxis[0];
        const double y = t.y + r.libX * f.x[1] + r.libY * yAxis[1];
        EXPECT_NEAR(x, r.boardX, 1e-12);
        EXPECT_NEAR(y, r.boardY, 1e-12);
        EXPECT_EQ(f.z[2], r.bottom ? -1.0 : 1.0);
    }
}

}  // namespace
