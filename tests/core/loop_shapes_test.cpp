// Which strict loops lie inside which, and the hull of several: the decisions behind one loop per
// area section and per library entry.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "outline/loop_shapes.h"
#include "outline/strict_loops.h"

namespace corvane::outline {
namespace {

using Loop = std::vector<WrittenPoint>;

constexpr double kMm = 100000;  // design units

// A counter-clockwise rectangle, closed; millimetres.
Loop Rect(double x0, double y0, double x1, double y1) {
    x0 *= kMm, y0 *= kMm, x1 *= kMm, y1 *= kMm;
    return {{x0, y0, 0, 0}, {x1, y0, 0, 0}, {x1, y1, 0, 0}, {x0, y1, 0, 0}, {x0, y0, 0, 0}};
}

// The IDF circle: its centre, then a point on it with the angle 360; millimetres.
Loop Circle(double cx, double cy, double r) { return {{cx * kMm, cy * kMm, 0, 0}, {(cx + r) * kMm, cy * kMm, 360, 0}}; }

TEST(LoopShapes, NestingOfVoidsIslandsAndSeparateShapes) {
    struct Row {
        const char* name;
        std::vector<Loop> loops;
        std::vector<int> enclosing, depth;
    };
    const Row rows[] = {
        {"one loop", {Rect(0, 0, 10, 10)}, {-1}, {0}},
        {"void, and an island in the void, listed inside out",
         {Rect(4, 4, 6, 6), Rect(2, 2, 8, 8), Rect(0, 0, 10, 10)}, {1, 2, -1}, {2, 1, 0}},
        {"two separate shapes, one with a void", {Rect(0, 0, 10, 10), Rect(20, 0, 30, 10), Rect(22, 2, 28, 8)},
         {-1, -1, 1}, {0, 0, 1}},
        // Touching the outer loop from inside is still inside; a loop that pokes out is not.
        {"void touching its loop", {Rect(0, 0, 10, 10), Rect(0, 2, 5, 8)}, {-1, 0}, {0, 1}},
        {"overlapping shapes", {Rect(0, 0, 10, 10), Rect(5, 5, 15, 15)}, {-1, -1}, {0, 0}},
        // A circle inside a square, and a square inside a circle with arcs.
        {"round void", {Rect(-10, -10, 10, 10), Circle(0, 0, 9.9)}, {-1, 0}, {0, 1}},
        {"square in a circle", {Circle(0, 0, 10), Rect(-7, -7, 7, 7)}, {-1, 0}, {0, 1}},
        {"square in the corner of a circle's box, outside the circle", {Circle(0, 0, 10), Rect(8, 8, 9.9, 9.9)},
         {-1, -1}, {0, 0}},
        {"the same loop twice: the second lies inside the first", {Rect(0, 0, 1, 1), Rect(0, 0, 1, 1)}, {-1, 0},
         {0, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<int> enclosing = EnclosingLoops(row.loops);
        EXPECT_EQ(enclosing, row.enclosing);
        EXPECT_EQ(NestingDepths(enclosing), row.depth);
    }
}

// An arc's chords stray from it by at most the tolerance, and end on the loop's own points.
TEST(LoopShapes, FlattenedArcsStayWithinTheTolerance) {
    // A slot 20 long with half circles of radius 5 at its ends, in design units of 0.01 mm.
    const double r = 500;
    const Loop slot = {{0, 0, 0, 0}, {2000, 0, 0, 0}, {2000, 2 * r, 180, 0}, {0, 2 * r, 0, 0}, {0, 0, 180, 0}};
    const double tolerance = 10;
    const std::vector<Vertex> flat = FlattenedLoop(slot, tolerance);
    ASSERT_GT(flat.size(), slot.size());
    EXPECT_EQ(flat.front().x, 0);
    EXPECT_EQ(flat.back().y, 0);
    for (size_t i = 0; i + 1 < flat.size(); ++i) {
        const Vertex a = flat[i], b = flat[i + 1];
        const Vertex mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
        // Every vertex and chord middle lies on the slot's path or within the tolerance inside it.
        const double cx = mid.x < 1000 ? 0 : 2000;
        const double d = mid.x > 0 && mid.x < 2000 ? 0 : r - std::hypot(mid.x - cx, mid.y - r);
        EXPECT_GE(d, -1e-9) << i;
        EXPECT_LE(d, tolerance + 1e-9) << i;
    }
}

TEST(LoopShapes, HullOfSeparateBodiesHoldsThemAll) {
    // Two rectangles: the hull is the box of both, counter-clockwise, closed, corners only.
    const Loop hull = ConvexHullLoop({Rect(0, 0, 4, 2), Rect(6, 0, 10, 2)}, kHullTolerance);
    const Loop box = Rect(0, 0, 10, 2);
    ASSERT_EQ(hull.size(), box.size());
    for (size_t i = 0; i < box.size(); ++i) {
        EXPECT_EQ(hull[i].x, box[i].x) << i;
        EXPECT_EQ(hull[i].y, box[i].y) << i;
    }

    // A body and a round one beside it, 10 mm across: the hull's chords stay within 0.01 mm of the
    // circle, and every point of both bodies lies inside the hull or on it.
    const Loop body = Rect(-8, -5, 8, 5);
    const Loop round = Circle(14, 0, 4);
    const Loop withArc = ConvexHullLoop({body, round}, kHullTolerance);
    ASSERT_GE(withArc.size(), 8u);
    EXPECT_GT(LoopArea(withArc), 0);
    for (const WrittenPoint& p : withArc) {
        EXPECT_EQ(p.angle, 0.0f);
        EXPECT_EQ(p.loop, 0);
    }
    EXPECT_EQ(EnclosingLoops({withArc, body}), (std::vector<int>{-1, 0}));
    for (const Vertex& v : FlattenedLoop(round, 1)) {
        // Each point of the true circle lies inside the hull or at most the tolerance outside it.
        double outside = -1e300;
        for (size_t i = 0; i + 1 < withArc.size(); ++i) {
            const double ex = withArc[i + 1].x - withArc[i].x, ey = withArc[i + 1].y - withArc[i].y;
            outside = std::max(outside, ((v.x - withArc[i].x) * ey - (v.y - withArc[i].y) * ex) / std::hypot(ex, ey));
        }
        EXPECT_LE(outside, kHullTolerance + 1e-6);
    }
}

}  // namespace
}  // namespace corvane::outline
