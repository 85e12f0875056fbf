#include "outline/loop_shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "outline/strict_loops.h"

namespace corvane::outline {

namespace {

// Nesting is judged on flattened loops, with chords much closer to their arcs than the hull's:
// 0.001 mm, so that only loops within a thousandth of a millimetre of each other can be misjudged.
constexpr double kNestingTolerance = 100;
// A point closer than this to a loop's path lies on it (design units, far below any drawn detail).
constexpr double kOnPath = 1e-3;

// The number of chords for an arc of radius r turning by theta radians, each straying from the arc
// by at most tolerance in its middle.
int ChordCount(double r, double theta, double tolerance) {
    if (r <= tolerance) return std::max(1, static_cast<int>(std::ceil(std::fabs(theta) / (std::numbers::pi / 2))));
    const double step = 2 * std::acos(1 - tolerance / r);
    const double n = std::ceil(std::fabs(theta) / step);
    return static_cast<int>(std::clamp(n, 1.0, 100000.0));
}

// The points after `from` on the arc from `from` to `to` about `centre`, turning by theta radians.
void AppendArc(std::vector<Vertex>& out, Vertex from, Vertex centre, double theta, double tolerance) {
    const double r = std::hypot(from.x - centre.x, from.y - centre.y);
    const double start = std::atan2(from.y - centre.y, from.x - centre.x);
    const int n = ChordCount(r, theta, tolerance);
    for (int k = 1; k <= n; ++k) {
        const double a = start + theta * k / n;
        out.push_back({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
    }
}

double Distance2ToSegment(Vertex p, Vertex a, Vertex b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 == 0 ? 0 : ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
    return ex * ex + ey * ey;
}

// Inside the closed polygon or on its path.
bool InsideOrOn(const std::vector<Vertex>& polygon, Vertex p) {
    bool inside = false;
    for (size_t i = 0; i + 1 < polygon.size(); ++i) {
        const Vertex a = polygon[i], b = polygon[i + 1];
        if (Distance2ToSegment(p, a, b) <= kOnPath * kOnPath) return true;
        if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) inside = !inside;
    }
    return inside;
}

bool AllInside(const std::vector<Vertex>& inner, const std::vector<Vertex>& outer) {
    for (const Vertex& p : inner)
        if (!InsideOrOn(outer, p)) return false;
    return true;
}

double Cross(Vertex o, Vertex a, Vertex b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

}  // namespace

std::vector<Vertex> FlattenedLoop(const std::vector<WrittenPoint>& loop, double tolerance) {
    std::vector<Vertex> out;
    if (loop.empty()) return out;
    if (IsCircle(loop)) {
        const Vertex centre{loop[0].x, loop[0].y}, on{loop[1].x, loop[1].y};
        out.push_back(on);
        AppendArc(out, on, centre, 2 * std::numbers::pi, tolerance);
        out.back() = on;  // closed exactly
        return out;
    }
    out.push_back({loop[0].x, loop[0].y});
    for (size_t i = 1; i < loop.size(); ++i) {
        const Vertex p{loop[i - 1].x, loop[i - 1].y}, q{loop[i].x, loop[i].y};
        const double theta = static_cast<double>(loop[i].angle) * std::numbers::pi / 180;
        const double chord = std::hypot(q.x - p.x, q.y - p.y);
        if (theta == 0 || chord == 0 || std::fabs(std::sin(theta / 2)) < 1e-12) {
            out.push_back(q);
            continue;
        }
        // The centre lies left of the chord for a counter-clockwise arc of less than half a turn.
        const double d = chord / 2 / std::tan(theta / 2);
        const Vertex centre{(p.x + q.x) / 2 - (q.y - p.y) / chord * d, (p.y + q.y) / 2 + (q.x - p.x) / chord * d};
        AppendArc(out, p, centre, theta, tolerance);
        out.back() = q;  // the arc ends on the loop's own point, not on its rounding
    }
    return out;
}

std::vector<int> EnclosingLoops(const std::vector<std::vector<WrittenPoint>>& loops) {
    struct Box {
        double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
        bool Holds(const Box& b) const { return b.minX >= minX && b.maxX <= maxX && b.minY >= minY && b.maxY <= maxY; }
    };
    std::vector<std::vector<Vertex>> flat;
    std::vector<double> area;
    std::vector<Box> box;
    for (const auto& loop : loops) {
        flat.push_back(FlattenedLoop(loop, kNestingTolerance));
        double a = 0;
        Box b;
        const std::vector<Vertex>& f = flat.back();
        for (size_t i = 0; i < f.size(); ++i) {
            if (i + 1 < f.size()) a += Cross({0, 0}, f[i], f[i + 1]) / 2;
            b.minX = std::min(b.minX, f[i].x), b.maxX = std::max(b.maxX, f[i].x);
            b.minY = std::min(b.minY, f[i].y), b.maxY = std::max(b.maxY, f[i].y);
        }
        area.push_back(std::fabs(a));
        box.push_back(b);
    }
    std::vector<int> enclosing(loops.size(), -1);
    for (size_t i = 0; i < loops.size(); ++i) {
        for (size_t j = 0; j < loops.size(); ++j) {
            if (i == j) continue;
            // Only a larger loop (or an equal earlier one) can hold this one, and only one whose
            // extent holds this one's (to within what counts as on its path).
            if (area[j] < area[i] || (area[j] == area[i] && j > i)) continue;
            Box grown = box[j];
            grown.minX -= kOnPath, grown.minY -= kOnPath, grown.maxX += kOnPath, grown.maxY += kOnPath;
            if (!grown.Holds(box[i])) continue;
            const int current = enclosing[i];
            if (current >= 0 && area[static_cast<size_t>(current)] <= area[j]) continue;
            if (AllInside(flat[i], flat[j])) enclosing[i] = static_cast<int>(j);
        }
    }
    return enclosing;
}

std::vector<int> NestingDepths(const std::vector<int>& enclosing) {
    std::vector<int> depth(enclosing.size(), 0);
    for (size_t i = 0; i < enclosing.size(); ++i) {
        // Each step goes to a strictly larger loop (or an earlier equal one), so the walk ends.
        for (int j = enclosing[i]; j >= 0 && depth[i] <= static_cast<int>(enclosing.size());
             j = enclosing[static_cast<size_t>(j)])
            ++depth[i];
    }
    return depth;
}

std::vector<WrittenPoint> ConvexHullLoop(const std::vector<std::vector<WrittenPoint>>& loops, double tolerance) {
    std::vector<Vertex> points;
    for (const auto& loop : loops) {
        const std::vector<Vertex> f = FlattenedLoop(loop, tolerance);
        points.insert(points.end(), f.begin(), f.end());
    }
    std::sort(points.begin(), points.end(), [](Vertex a, Vertex b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    points.erase(std::unique(points.begin(), points.end(), [](Vertex a, Vertex b) { return a.x == b.x && a.y == b.y; }),
                 points.end());
    if (points.size() < 3) return {};
    // Andrew's monotone chain: the lower hull left to right, then the upper right to left, each
    // dropping points that do not turn left, so the hull runs counter-clockwise without straight
    // runs.
    std::vector<Vertex> hull(2 * points.size());
    size_t k = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
        hull[k++] = points[i];
    }
    for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
        hull[k++] = points[i];
    }
    hull.resize(k);  // closed: the last point is the first again
    if (hull.size() < 4) return {};
    std::vector<WrittenPoint> out;
    out.reserve(hull.size());
    for (const Vertex& v : hull) out.push_back({v.x, v.y, 0.0f, 0});
    return out;
}

}  // namespace corvane::outline
