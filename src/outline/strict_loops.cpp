#include "outline/strict_loops.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "base/section_stop.h"

namespace corvane::outline {

namespace {

bool SamePlace(const WrittenPoint& a, const WrittenPoint& b) { return a.x == b.x && a.y == b.y; }

// The area between the chord p-q and the arc over it, signed by the arc's direction.
double ArcSegmentArea(const WrittenPoint& p, const WrittenPoint& q) {
    const double theta = static_cast<double>(q.angle) * std::numbers::pi / 180;
    const double chord = std::hypot(q.x - p.x, q.y - p.y);
    const double half = std::sin(std::fabs(theta) / 2);
    if (half == 0 || chord == 0) return 0;
    const double r = chord / (2 * half);
    return r * r / 2 * (theta - std::sin(theta));
}

// One loop of the host's list: its points with their centres, as the arc pass left them.
struct HostLoop {
    std::vector<RawPoint> points;
};

std::vector<HostLoop> SplitLoops(const std::vector<RawPoint>& points) {
    std::vector<HostLoop> loops;
    HostLoop current;
    for (const RawPoint& p : points) {
        current.points.push_back(p);
        if (p.type == kPtLoopEnd) {
            loops.push_back(std::move(current));
            current = HostLoop{};
        }
    }
    if (!current.points.empty()) loops.push_back(std::move(current));
    return loops;
}

// A loop made only of arcs about one centre that together turn a whole circle.
bool IsFullCircle(const HostLoop& loop, RawPoint& centre) {
    const std::vector<RawPoint>& p = loop.points;
    if (p.size() < 3 || p.front().type == kPtArcCentre) return false;
    double turn = 0;
    bool first = true;
    for (size_t i = 1; i < p.size(); i += 2) {
        if (p[i].type != kPtArcCentre || i + 1 >= p.size()) return false;
        if (!first && (p[i].x != centre.x || p[i].y != centre.y)) return false;
        centre = p[i];
        first = false;
        turn += p[i + 1].angle;
    }
    return std::fabs(std::fabs(turn) - 360) < 0.5;
}

// Each arc split at its middle into two arcs of half the angle: the same path with more points,
// for a loop whose arcs enclose an area but that has too few distinct points (a half disc).
std::vector<WrittenPoint> SplitArcs(const std::vector<WrittenPoint>& ring) {
    std::vector<WrittenPoint> out;
    for (size_t i = 0; i < ring.size(); ++i) {
        const WrittenPoint& q = ring[i];
        if (i > 0 && q.angle != 0) {
            const WrittenPoint& p = ring[i - 1];
            const double theta = static_cast<double>(q.angle) * std::numbers::pi / 180;
            // A counter-clockwise arc bulges to the right of its chord, by half the chord times
            // tan(theta / 4) from the chord's middle.
            const double bulge = std::tan(theta / 4) / 2;
            const float half = q.angle / 2;
            out.push_back({(p.x + q.x) / 2 + (q.y - p.y) * bulge, (p.y + q.y) / 2 - (q.x - p.x) * bulge, half, q.loop});
            out.push_back({q.x, q.y, half, q.loop});
        } else {
            out.push_back(q);
        }
    }
    return out;
}

size_t DistinctPoints(const std::vector<WrittenPoint>& ring) {
    size_t distinct = 0;
    for (size_t i = 0; i + 1 < ring.size() && distinct < 3; ++i) {
        bool seen = false;
        for (size_t k = 0; k < i && !seen; ++k) seen = SamePlace(ring[k], ring[i]);
        if (!seen) ++distinct;
    }
    return distinct;
}

}  // namespace

double LoopArea(const std::vector<WrittenPoint>& loop) {
    double area = 0;
    for (size_t i = 0; i < loop.size(); ++i) {
        const WrittenPoint& p = loop[i];
        const WrittenPoint& q = loop[(i + 1) % loop.size()];
        area += (p.x * q.y - q.x * p.y) / 2;
        if (i + 1 < loop.size() && q.angle != 0) area += ArcSegmentArea(p, q);
    }
    return area;
}

std::vector<WrittenPoint> ReversedLoop(const std::vector<WrittenPoint>& loop) {
    std::vector<WrittenPoint> out(loop.rbegin(), loop.rend());
    // The arc that ended at point k now ends at the point that came before k.
    for (size_t j = 0; j < out.size(); ++j) out[j].angle = j == 0 ? 0.0f : -loop[loop.size() - j].angle;
    return out;
}

bool IsCircle(const std::vector<WrittenPoint>& loop) { return loop.size() == 2 && loop[1].angle == 360.0f; }

std::vector<WrittenPoint> Oriented(std::vector<WrittenPoint> loop, int16_t label, bool counterClockwise) {
    if (!IsCircle(loop) && (LoopArea(loop) > 0) != counterClockwise) loop = ReversedLoop(loop);
    for (WrittenPoint& p : loop) p.loop = label;
    return loop;
}

std::vector<StrictLoop> StrictLoopList(const std::vector<RawPoint>& points, std::vector<LeftOutLoop>& leftOut) {
    std::vector<StrictLoop> loops;
    int32_t hostLoop = -1;
    for (const HostLoop& host : SplitLoops(points)) {
        ++hostLoop;
        RawPoint centre;
        if (IsFullCircle(host, centre)) {
            const RawPoint& on = host.points.front();
            loops.push_back({hostLoop, {{centre.x, centre.y, 0.0f, 0}, {on.x, on.y, 360.0f, 0}}});
            continue;
        }
        std::vector<WrittenPoint> ring;
        for (const RawPoint& p : host.points)
            if (p.type != kPtArcCentre) ring.push_back({p.x, p.y, static_cast<float>(p.angle), 0});
        if (!ring.empty()) ring.front().angle = 0;  // no arc ends at a loop's first point
        if (!ring.empty() && !SamePlace(ring.front(), ring.back())) {
            WrittenPoint closing = ring.front();
            closing.angle = 0;
            ring.push_back(closing);
        }
        if (DistinctPoints(ring) < 3) ring = SplitArcs(ring);
        if (DistinctPoints(ring) < 3) {
            leftOut.push_back({hostLoop, "fewer than three distinct points and no full circle"});
            continue;
        }
        const double area = LoopArea(ring);
        if (area == 0) {
            leftOut.push_back({hostLoop, "it encloses no area"});
            continue;
        }
        if (area < 0) ring = ReversedLoop(ring);
        loops.push_back({hostLoop, std::move(ring)});
    }
    return loops;
}

std::string LoopList(const std::vector<int32_t>& loops) {
    std::string text = loops.size() == 1 ? "loop " : "loops ";
    for (size_t i = 0; i < loops.size(); ++i) {
        if (i > 0) text += i + 1 == loops.size() ? " and " : ", ";
        text += std::to_string(loops[i]);
    }
    return text;
}

std::vector<WrittenPoint> StrictLoops(const std::vector<RawPoint>& points, int32_t& loop,
                                      std::vector<LeftOutLoop>& leftOut) {
    std::vector<WrittenPoint> out;
    for (StrictLoop& kept : StrictLoopList(points, leftOut)) {
        if (loop > std::numeric_limits<int16_t>::max()) throw base::SectionStop("loop number does not fit in 16 bits");
        const auto label = static_cast<int16_t>(loop);
        // The first loop of a record is its outline; every further one is a cut-out.
        const std::vector<WrittenPoint> ring = Oriented(std::move(kept.points), label, label == 0);
        out.insert(out.end(), ring.begin(), ring.end());
        ++loop;
    }
    return out;
}

}  // namespace corvane::outline
