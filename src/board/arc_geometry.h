#pragma once
// The arc geometry shared by every outline writer: the included angle of an arc given as start,
// centre and end point, and the two passes that turn a host point list into the points an IDF
// outline carries (arc angles on end points, centre points left out, loop numbers).

#include <cstdint>
#include <vector>

namespace corvane::board {

// The signed included angle in degrees (-360 to 360) of the arc from (x1, y1) about the centre
// (xc, yc) to (x3, y3). direction is the start point's point type code: 7 counter-clockwise, 6 and
// 8 clockwise; other codes are accepted. Positive turns counter-clockwise. Any one length unit.
// Throws std::domain_error on an arithmetic failure (a non-finite value, a zero divisor).
double ArcAngle(int16_t direction, double x1, double y1, double xc, double yc, double x3, double y3);

// Point type codes of host outlines.
inline constexpr int16_t kPtLoopEnd = 1;
inline constexpr int16_t kPtArcCentre = 5;

// A point as the host lists it. x, y in design units; angle in degrees, 0 unless arc pass sets it.
struct RawPoint {
    double x = 0, y = 0;
    int16_t type = 0;
    double angle = 0;
};

// A point as an outline section writes it: centre points are gone, the angle is narrowed to a
// float as the writers hold it, and loop counts the type-1 points before this one.
struct WrittenPoint {
    double x = 0, y = 0;
    float angle = 0;
    int16_t loop = 0;
};

// For every centre point i (type 5), in increasing i: angle(i) = ArcAngle with point i-1 as start
// (its type code as direction) and point i+1 as end; angle(i+1) = that angle rounded to whole
// degrees, halves to even. Throws std::out_of_range when a centre point is the first or the last
// point, and whatever ArcAngle or the rounding throws.
void ApplyArcAngles(std::vector<RawPoint>& points);

// Leaves out centre points and numbers the loops: a point takes the current loop number, and after
// a type-1 point the number grows by one.
std::vector<WrittenPoint> CompactOutline(const std::vector<RawPoint>& points);

}  // namespace corvane::board
