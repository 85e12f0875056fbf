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

// One loop of a host point list in its strict form: closed, counter-clockwise (a full circle as its
// centre and one point with the angle 360), labelled 0; hostLoop is its number in the host's list.
struct StrictLoop {
    int32_t hostLoop = 0;
    std::vector<WrittenPoint> points;
};

// Whether a strict loop is the IDF circle: its centre, then a point on it with the angle 360.
bool IsCircle(const std::vector<WrittenPoint>& loop);

// The same loop under another label, counter-clockwise or clockwise (a circle has no direction).
std::vector<WrittenPoint> Oriented(std::vector<WrittenPoint> loop, int16_t label, bool counterClockwise);

// Every loop of a host point list whose arc angles are set (ApplyArcAngles, and mirrored when the
// caller mirrors) in its strict form, in host order: centre points dropped except as the centre of
// a full circle, closed, counter-clockwise. Loops that cannot be made valid are left out (listed
// in leftOut).
std::vector<StrictLoop> StrictLoopList(const std::vector<RawPoint>& points, std::vector<LeftOutLoop>& leftOut);

// Loop numbers as a report line names them: "loop 1", "loops 1 and 2", "loops 1, 2 and 3".
std::string LoopList(const std::vector<int32_t>& loops);

// The strict loops of one outline record: the first loop counter-clockwise, every further one (a
// cut-out) clockwise, numbered on from loop without gaps.
std::vector<WrittenPoint> StrictLoops(const std::vector<RawPoint>& points, int32_t& loop,
                                      std::vector<LeftOutLoop>& leftOut);

}  // namespace corvane::outline
