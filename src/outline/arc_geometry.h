#pragma once
// The outline geometry shared by every outline writer (board outline, areas, library entries): the
// host's outline point, the included angle of an arc given as start, centre and end point, and the
// one pass that turns a host point list into the points an IDF outline carries (arc angles on end
// points, centre points left out, loop numbers).

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/export_context_fwd.h"

namespace corvane::outline {

// Point type codes of host outlines: a loop end; an arc centre (the arc runs from the point before
// it to the point after it); and, on an arc's start point, its direction.
inline constexpr int16_t kPtLoopEnd = 1;
inline constexpr int16_t kPtArcCentre = 5;
inline constexpr int16_t kPtClockwise = 6;
inline constexpr int16_t kPtCounterClockwise = 7;
inline constexpr int16_t kPtClockwiseToo = 8;  // the host's second clockwise code

// The signed included angle in degrees (-360 to 360) of the arc from (x1, y1) about the centre
// (xc, yc) to (x3, y3). direction is the start point's point type code: counter-clockwise,
// clockwise (either code); other codes are accepted. Positive turns counter-clockwise. Any one
// length unit. Throws base::SectionStop on an arithmetic failure (a non-finite value, a zero divisor).
double ArcAngle(int16_t direction, double x1, double y1, double xc, double yc, double x3, double y3);

// A point as the host lists it. x, y in design units; angle in degrees, 0 unless the arc pass sets it.
struct RawPoint {
    double x = 0, y = 0;
    int16_t type = 0;
    double angle = 0;
};

// A point as an outline section writes it: centre points are gone, the angle is narrowed to a
// float as the writers hold it, and loop counts the loop ends before this one.
struct WrittenPoint {
    double x = 0, y = 0;
    float angle = 0;
    int16_t loop = 0;
};

// For every centre point i, in increasing i: angle(i) = ArcAngle with point i-1 as start (its type
// code as direction) and point i+1 as end; angle(i+1) = that angle rounded to whole degrees, halves
// to even. Throws base::SectionStop when a centre point is the first or the last point, and
// whatever ArcAngle or the rounding throws.
void ApplyArcAngles(std::vector<RawPoint>& points);

// Leaves out centre points and numbers the loops: a point takes the current loop number, and after
// a loop end the number grows by one. loop runs on from one outline to the next of the same
// record; throws base::SectionStop when it passes the 16 bits of the written number.
std::vector<WrittenPoint> CompactOutline(const std::vector<RawPoint>& points, int32_t& loop);

// Both passes: arc angles into points, then the written points.
std::vector<WrittenPoint> OutlineLoops(std::vector<RawPoint>& points, int32_t& loop);

// A host outline's point count as the 16-bit count the writers hold: throws base::SectionStop for a
// count above 32767 (or below 0).
int16_t OutlinePointCount(int32_t count);

// One point line of any outline record: the loop number as a number item, then the x, y and angle
// texts at columns 10, 30 and 50.
void WritePointLine(base::LineWriter& out, int16_t loop, char separator, std::string_view x, std::string_view y,
                    std::string_view angle);

// The points of an indexed host outline (the board outline, an area) with n points.
template <class IndexedOutline>
std::vector<RawPoint> ReadIndexedPoints(IndexedOutline& owner, int16_t n) {
    std::vector<RawPoint> points(static_cast<std::size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        auto* point = owner.GetItem(i);
        RawPoint& p = points[static_cast<std::size_t>(i)];
        p.x = point->GetPositionX();
        p.y = point->GetPositionY();
        p.type = point->GetPtType();
    }
    return points;
}

}  // namespace corvane::outline
