#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "outline/strict_loops.h"

namespace corvane::outline {
namespace {

// A host point list in the host's form: x, y, type code; ApplyArcAngles sets the angles.
std::vector<RawPoint> Host(std::initializer_list<RawPoint> points) {
    std::vector<RawPoint> raw(points);
    ApplyArcAngles(raw);
    return raw;
}

struct Expected {
    double x, y;
    float angle;
    int16_t loop;
};

struct LoopCase {
    const char* name;
    std::vector<RawPoint> host;
    std::vector<Expected> written;
    std::vector<int32_t> leftOut;  // host loop numbers
};

std::vector<LoopCase> Cases() {
    return {
        {"CounterClockwiseOutlineKept",
         Host({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 0, kPtLoopEnd}}),
         {{0, 0, 0, 0}, {10, 0, 0, 0}, {10, 10, 0, 0}, {0, 0, 0, 0}},
         {}},
        {"ClockwiseOutlineReversed",
         Host({{0, 0, 0}, {10, 10, 0}, {10, 0, 0}, {0, 0, kPtLoopEnd}}),
         {{0, 0, 0, 0}, {10, 0, 0, 0}, {10, 10, 0, 0}, {0, 0, 0, 0}},
         {}},
        {"OpenLoopGetsItsClosingPoint",
         Host({{0, 0, 0}, {10, 0, 0}, {10, 10, kPtLoopEnd}}),
         {{0, 0, 0, 0}, {10, 0, 0, 0}, {10, 10, 0, 0}, {0, 0, 0, 0}},
         {}},
        // Loop 1 (a cut-out) runs counter-clockwise and is turned; its arc moves to its new end
        // point and changes sign.
        {"CounterClockwiseCutOutReversedWithItsArc",
         Host({{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 0, kPtLoopEnd},
               {20, 20, 0}, {40, 20, kPtCounterClockwise}, {40, 30, kPtArcCentre}, {40, 40, 0}, {20, 20, kPtLoopEnd}}),
         {{0, 0, 0, 0}, {100, 0, 0, 0}, {100, 100, 0, 0}, {0, 0, 0, 0},
          {20, 20, 0, 1}, {40, 40, 0, 1}, {40, 20, -180, 1}, {20, 20, 0, 1}},
         {}},
        // Two half arcs about one centre: the IDF circle, its centre and one point with 360.
        {"TwoHalfArcsBecomeACircle",
         Host({{0, -5, kPtCounterClockwise}, {0, 0, kPtArcCentre}, {0, 5, kPtCounterClockwise},
               {0, 0, kPtArcCentre}, {0, -5, kPtLoopEnd}}),
         {{0, 0, 0, 0}, {0, -5, 360, 0}},
         {}},
        // A half disc has two distinct points only: its arc is split at its middle.
        {"HalfDiscArcSplit",
         Host({{10, 10, kPtCounterClockwise}, {15, 10, kPtArcCentre}, {20, 10, 0}, {10, 10, kPtLoopEnd}}),
         {{10, 10, 0, 0}, {15, 5, 90, 0}, {20, 10, 90, 0}, {10, 10, 0, 0}},
         {}},
        // A line there and back encloses nothing: left out, and the next loop takes its number.
        {"DegenerateLoopLeftOutAndNumbersCloseUp",
         Host({{0, 0, 0}, {10, 0, 0}, {0, 0, kPtLoopEnd}, {0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 0, kPtLoopEnd}}),
         {{0, 0, 0, 0}, {10, 0, 0, 0}, {10, 10, 0, 0}, {0, 0, 0, 0}},
         {0}},
    };
}

TEST(StrictLoops, TableOfLoops) {
    for (const LoopCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        int32_t loop = 0;
        std::vector<LeftOutLoop> leftOut;
        const std::vector<WrittenPoint> out = StrictLoops(c.host, loop, leftOut);
        ASSERT_EQ(out.size(), c.written.size());
        for (size_t i = 0; i < out.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(out[i].x, c.written[i].x, 1e-9);
            EXPECT_NEAR(out[i].y, c.written[i].y, 1e-9);
            EXPECT_EQ(out[i].angle, c.written[i].angle);
            EXPECT_EQ(out[i].loop, c.written[i].loop);
        }
        ASSERT_EQ(leftOut.size(), c.leftOut.size());
        for (size_t i = 0; i < leftOut.size(); ++i) {
            EXPECT_EQ(leftOut[i].loop, c.leftOut[i]);
            EXPECT_EQ(leftOut[i].reason, "fewer than three distinct points and no full circle");
        }
    }
}

TEST(StrictLoops, ReversingTwiceGivesTheLoopBack) {
    const std::vector<WrittenPoint> loop = {{0, 0, 0, 0}, {10, 0, 90, 0}, {10, 10, -45, 0}, {0, 0, 0, 0}};
    const std::vector<WrittenPoint> back = ReversedLoop(ReversedLoop(loop));
    ASSERT_EQ(back.size(), loop.size());
    for (size_t i = 0; i < loop.size(); ++i) {
        EXPECT_EQ(back[i].x, loop[i].x);
        EXPECT_EQ(back[i].angle, loop[i].angle);
    }
    EXPECT_NEAR(LoopArea(ReversedLoop(loop)), -LoopArea(loop), 1e-9);
}

}  // namespace
}  // namespace corvane::outline
