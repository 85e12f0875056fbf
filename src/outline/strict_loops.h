#pragma once
// The loops of an outline as strict IDF readers take them: each closed (its last point is its
// first), counter-clockwise for the first loop of a record and clockwise for every further one
// (a cut-out), with at least three distinct points, or a full circle written as its centre and
// one point on it with the angle 360.

#include <cstdint>
#include <string>
#include <vector>

#include "outline/arc_geometry.h"

namespace corvane::outline {

// A loop that could not be made valid and was left out: its loop number as the host's points
// give it (0 for the first) and why.
struct LeftOutLoop {
    int32_t loop = 0;
    std::string reason;
};

// The included-angle-aware signed area of a loop's points (positive: counter-clockwise); each
// point's angle belongs to the arc that ends at it.
double LoopArea(const std::vector<WrittenPoint>& loop);

// Turns a closed loop round: the points in reverse order, each arc's angle moved to its new end
// point and negated.
std::vector<WrittenPoint> ReversedLoop(const std::vector<WrittenPoint>& loop);

// The strict form of a host point list whose arc angles are set (ApplyArcAngles, and mirrored
// when the caller mirrors): centre points dropped except as the centre of a full circle, every
// loop closed and turned the IDF way, loops that cannot be made valid left out (listed in
// leftOut). The kept loops are numbered on from loop, without gaps.
std::vector<WrittenPoint> StrictLoops(const std::vector<RawPoint>& points, int32_t& loop,
                                      std::vector<LeftOutLoop>& leftOut);

}  // namespace corvane::outline
