#include "outline/arc_geometry.h"

#include <cmath>
#include <limits>

#include "base/line_writer.h"
#include "base/number_format.h"
#include "base/section_stop.h"

namespace corvane::outline {

namespace {

// The host's arithmetic raises on overflow and division by zero where IEEE arithmetic goes on
// quietly; the callers report such a failure, so it must not pass as an infinite angle.
double Checked(double value) {
    if (!std::isfinite(value)) throw base::SectionStop("arc angle: arithmetic overflow");
    return value;
}

// Whether the arc runs the long way round, from where the centre lies relative to the chord.
bool IsLongArc(int16_t direction, double x1, double y1, double xc, double yc, double x3, double y3) {
    const bool ccw = direction == kPtCounterClockwise;
    if (y3 == y1) {  // horizontal chord
        if (ccw) return (x3 > x1 && yc < y3) || (x3 < x1 && yc > y3);
        return (x3 > x1 && yc > y3) || (x3 < x1 && yc < y3);
    }
    if (x3 == x1) {  // vertical chord
        if (ccw) return (y3 > y1 && xc > x3) || (y3 < y1 && xc < x3);
        return (y3 > y1 && xc < x3) || (y3 < y1 && xc > x3);
    }
    // Any other chord: the centre's x against the chord's midpoint, both narrowed to single
    // precision first, so a centre within float resolution of the midpoint counts as on it and the
    // short arc is kept.
    const float m = static_cast<float>((x1 + x3) / 2);
    const float c = static_cast<float>(xc);
    const bool right = x3 > x1, up = y3 > y1, left = x3 < x1, down = y3 < y1;
    if (ccw)
        return (right && down && c < m) || (right && up && c > m) || (left && up && c > m) ||
               (left && down && c < m);
    if (direction == kPtClockwise)
        return (right && down && c > m) || (right && up && c < m) || (left && up && c < m) ||
               (left && down && c > m);
    return false;  // the second clockwise code and every other code never take the long way on a slanted chord
}

}  // namespace

double ArcAngle(int16_t direction, double x1, double y1, double xc, double yc, double x3, double y3) {
    const double pi = 4 * std::atan(1.0);
    const double r = Checked(std::sqrt(Checked((x1 - xc) * (x1 - xc) + (y1 - yc) * (y1 - yc))));
    const double h = Checked(std::sqrt(Checked((x1 - x3) * (x1 - x3) + (y1 - y3) * (y1 - y3)))) / 2;
    double angle = 0;
    if (h == r) {
        angle = 180;
    } else {
        const double d = h < r ? std::sqrt(Checked(r * r - h * h)) : std::sqrt(Checked(h * h - r * r));
        if (d == 0) throw base::SectionStop("arc angle: division by zero");
        angle = Checked(2 * std::atan(h / d) * (180 / pi));
        if (IsLongArc(direction, x1, y1, xc, yc, x3, y3)) angle = 360 - angle;
    }
    if (direction == kPtClockwise || direction == kPtClockwiseToo) angle = -angle;
    return angle;
}

void ApplyArcAngles(std::vector<RawPoint>& points) {
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i) {
        if (points[i].type != kPtArcCentre) continue;
        if (i == 0 || i + 1 >= n) throw base::SectionStop("arc centre without a start or end point");
        const RawPoint& s = points[i - 1];
        const RawPoint& e = points[i + 1];
        points[i].angle = ArcAngle(s.type, s.x, s.y, points[i].x, points[i].y, e.x, e.y);
        points[i + 1].angle = base::RoundToInt16(points[i].angle);
    }
}

std::vector<WrittenPoint> CompactOutline(const std::vector<RawPoint>& points, int32_t& loop) {
    std::vector<WrittenPoint> out;
    out.reserve(points.size());
    for (const RawPoint& p : points) {
        if (p.type == kPtArcCentre) continue;
        if (loop > std::numeric_limits<int16_t>::max()) throw base::SectionStop("loop number does not fit in 16 bits");
        out.push_back({p.x, p.y, static_cast<float>(p.angle), static_cast<int16_t>(loop)});
        if (p.type == kPtLoopEnd) ++loop;
    }
    return out;
}

std::vector<WrittenPoint> OutlineLoops(std::vector<RawPoint>& points, int32_t& loop) {
    ApplyArcAngles(points);
    return CompactOutline(points, loop);
}

void WritePointLine(base::LineWriter& out, int16_t loop, char separator, std::string_view x, std::string_view y,
                    std::string_view angle) {
    out.Text(base::NumberItem(loop, separator)).Tab(10).Text(x).Tab(30).Text(y).Tab(50).Text(angle).EndLine();
}

int16_t OutlinePointCount(int32_t count) {
    if (count < 0 || count > std::numeric_limits<int16_t>::max())
        throw base::SectionStop("outline point count out of range");
    return static_cast<int16_t>(count);
}

}  // namespace corvane::outline
