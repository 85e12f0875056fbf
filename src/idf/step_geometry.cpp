#include "idf/step_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "idf/step_grid.h"

namespace corvane::idf::step {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2 * std::numbers::pi;
// A last point this close to the first (mm) closes its loop: the figures of a file in thou carry
// 0.0000254 mm, so a loop written to its last digit always closes.
constexpr double kClose = 1e-4;

Vec2 Sub(Vec2 p, Vec2 q) { return {p.x - q.x, p.y - q.y}; }
Vec2 Add(Vec2 p, Vec2 q) { return {p.x + q.x, p.y + q.y}; }
Vec2 Scale(Vec2 p, double k) { return {p.x * k, p.y * k}; }
double Cross(Vec2 p, Vec2 q) { return p.x * q.y - p.y * q.x; }
double Dot(Vec2 p, Vec2 q) { return p.x * q.x + p.y * q.y; }
double Length(Vec2 p) { return std::hypot(p.x, p.y); }
double Dist(Vec2 p, Vec2 q) { return Length(Sub(p, q)); }
double AngleOf(Vec2 p) { return std::atan2(p.y, p.x); }

// How far round from its start (radians, in the arc's own direction, in [0, 2 pi)) the arc's
// circle reaches the direction phi.
double FromStart(const Edge& e, double phi) {
    const double a0 = AngleOf(Sub(e.a, e.centre));
    double d = std::fmod(e.sweep > 0 ? phi - a0 : a0 - phi, kTwoPi);
    if (d < 0) d += kTwoPi;
    return d;
}

// Whether p, a point of the arc's circle, lies on the arc (within kTouch along it).
bool OnArc(const Edge& e, Vec2 p) {
    if (e.IsCircle()) return true;
    const double tol = e.radius > 0 ? kTouch / e.radius : kTwoPi;
    const double d = FromStart(e, AngleOf(Sub(p, e.centre)));
    return d <= std::fabs(e.sweep) + tol || d >= kTwoPi - tol;
}

// Whether p lies on the arc farther than kTouch from both its ends.
bool StrictlyOnArc(const Edge& e, Vec2 p) {
    if (std::fabs(Dist(p, e.centre) - e.radius) > kTouch) return false;
    if (e.IsCircle()) return true;
    const double tol = e.radius > 0 ? kTouch / e.radius : kTwoPi;
    const double d = FromStart(e, AngleOf(Sub(p, e.centre)));
    return d > tol && d < std::fabs(e.sweep) - tol;
}

Vec2 ArcPoint(const Edge& e, double fromStart) {
    const double phi = AngleOf(Sub(e.a, e.centre)) + (e.sweep > 0 ? fromStart : -fromStart);
    return {e.centre.x + e.radius * std::cos(phi), e.centre.y + e.radius * std::sin(phi)};
}

Vec2 Midpoint(const Edge& e) {
    if (!e.IsArc()) return Scale(Add(e.a, e.b), 0.5);
    return ArcPoint(e, std::fabs(e.sweep) / 2);
}

// The direction of travel at the edge's start or end, of unit length.
Vec2 Tangent(const Edge& e, bool atEnd) {
    Vec2 t;
    if (!e.IsArc()) {
        t = Sub(e.b, e.a);
    } else {
        const Vec2 r = Sub(atEnd ? e.b : e.a, e.centre);
        t = e.sweep > 0 ? Vec2{-r.y, r.x} : Vec2{r.y, -r.x};
    }
    const double len = Length(t);
    return len > 0 ? Scale(t, 1 / len) : t;
}

struct Meeting {
    int count = 0;
    Vec2 at[2];
    bool overlap = false;  // the edges share a stretch, not only points
    void Push(Vec2 p) {
        if (count < 2) at[count++] = p;
    }
};

Meeting MeetLines(const Edge& e, const Edge& f) {
    Meeting m;
    const Vec2 r = Sub(e.b, e.a), s = Sub(f.b, f.a);
    const double lr = Length(r), ls = Length(s);
    if (lr == 0 || ls == 0) return m;
    const double denom = Cross(r, s);
    const Vec2 w = Sub(f.a, e.a);
    if (std::fabs(denom) <= 1e-12 * lr * ls) {
        if (std::fabs(Cross(r, w)) / lr > kTouch) return m;  // parallel, apart
        double t0 = Dot(w, r) / (lr * lr), t1 = Dot(Sub(f.b, e.a), r) / (lr * lr);
        if (t0 > t1) std::swap(t0, t1);
        const double lo = std::max(0.0, t0), hi = std::min(1.0, t1);
        if ((hi - lo) * lr > kTouch) m.overlap = true;
        else if ((hi - lo) * lr >= -kTouch) m.Push(Add(e.a, Scale(r, std::clamp((lo + hi) / 2, 0.0, 1.0))));
        return m;
    }
    const double t = Cross(w, s) / denom, u = Cross(w, r) / denom;
    const double tt = kTouch / lr, tu = kTouch / ls;
    if (t >= -tt && t <= 1 + tt && u >= -tu && u <= 1 + tu) m.Push(Add(e.a, Scale(r, t)));
    return m;
}

Meeting MeetLineArc(const Edge& line, const Edge& arc) {
    Meeting m;
    const Vec2 r = Sub(line.b, line.a);
    const double len = Length(r);
    if (len == 0) return m;
    const Vec2 dir = Scale(r, 1 / len);
    const double along = Dot(Sub(arc.centre, line.a), dir);
    const Vec2 foot = Add(line.a, Scale(dir, along));
    const double h = Dist(arc.centre, foot);
    if (h > arc.radius + kTouch) return m;
    Vec2 candidates[2];
    int n = 0;
    if (h >= arc.radius - kTouch) {
        candidates[n++] = foot;
    } else {
        const double off = std::sqrt(arc.radius * arc.radius - h * h);
        candidates[n++] = Add(foot, Scale(dir, -off));
        candidates[n++] = Add(foot, Scale(dir, off));
    }
    for (int i = 0; i < n; ++i) {
        const double t = Dot(Sub(candidates[i], line.a), dir);
        if (t >= -kTouch && t <= len + kTouch && OnArc(arc, candidates[i])) m.Push(candidates[i]);
    }
    return m;
}

Meeting MeetArcs(const Edge& e, const Edge& f) {
    Meeting m;
    const Vec2 v = Sub(f.centre, e.centre);
    const double d = Length(v);
    if (d <= kTouch && std::fabs(e.radius - f.radius) > kTouch) return m;  // one centre, apart
    if (d <= kTouch) {
        // One circle: they overlap when a point of one lies inside the other, else they may
        // share end points.
        for (Vec2 p : {Midpoint(f), f.a, f.b})
            if (StrictlyOnArc(e, p)) m.overlap = true;
        for (Vec2 p : {Midpoint(e), e.a, e.b})
            if (StrictlyOnArc(f, p)) m.overlap = true;
        if (m.overlap) return m;
        for (Vec2 p : {f.a, f.b})
            if (OnArc(e, p)) m.Push(p);
        return m;
    }
    if (d > e.radius + f.radius + kTouch || d < std::fabs(e.radius - f.radius) - kTouch) return m;
    const double a = (d * d + e.radius * e.radius - f.radius * f.radius) / (2 * d);
    const double h2 = e.radius * e.radius - a * a;
    const Vec2 base = Add(e.centre, Scale(v, a / d));
    Vec2 candidates[2];
    int n = 0;
    const double h = h2 > 0 ? std::sqrt(h2) : 0;
    if (h <= kTouch) {
        candidates[n++] = base;
    } else {
        const Vec2 perp = {-v.y / d * h, v.x / d * h};
        candidates[n++] = Add(base, perp);
        candidates[n++] = Sub(base, perp);
    }
    for (int i = 0; i < n; ++i)
        if (OnArc(e, candidates[i]) && OnArc(f, candidates[i])) m.Push(candidates[i]);
    return m;
}

Meeting Meet(const Edge& e, const Edge& f) {
    if (!e.IsArc() && !f.IsArc()) return MeetLines(e, f);
    if (!e.IsArc()) return MeetLineArc(e, f);
    if (!f.IsArc()) return MeetLineArc(f, e);
    return MeetArcs(e, f);
}

// Whether two edges of one loop that join at `shared` (one point, or both ends for a loop of two
// edges) meet anywhere else, or turn back onto each other where they join.
bool JoinedEdgesCross(const Edge& first, const Edge& second, bool twoJoints) {
    const Meeting m = Meet(first, second);
    if (m.overlap) return true;
    for (int i = 0; i < m.count; ++i) {
        const bool atJoint = Dist(m.at[i], first.b) <= 10 * kTouch || (twoJoints && Dist(m.at[i], first.a) <= 10 * kTouch);
        if (!atJoint) return true;
    }
    auto cusp = [](Vec2 in, Vec2 out) { return Dot(in, out) < -1 + 1e-10; };
    if (cusp(Tangent(first, true), Tangent(second, false))) return true;
    return twoJoints && cusp(Tangent(second, true), Tangent(first, false));
}

int LineCrossings(Vec2 a, Vec2 b, Vec2 p) {
    if ((a.y > p.y) == (b.y > p.y)) return 0;
    const double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
    return x > p.x ? 1 : 0;
}

Edge MakeEdge(Vec2 a, Vec2 b, double angleDegrees) {
    Edge e;
    e.a = a;
    e.b = b;
    if (angleDegrees == 0) return e;
    const double s = angleDegrees * kPi / 180;
    const Vec2 d = Sub(b, a);
    const double len = Length(d);
    const double half = len / 2;
    e.sweep = s;
    e.radius = half / std::fabs(std::sin(s / 2));
    const Vec2 left = {-d.y / len, d.x / len};
    e.centre = Add(Scale(Add(a, b), 0.5), Scale(left, half / std::tan(s / 2)));
    return e;
}

double SignedArea(const std::vector<Edge>& edges) {
    double area = 0;
    for (const Edge& e : edges) {
        if (e.IsCircle()) {
            area += (e.sweep > 0 ? 1 : -1) * kPi * e.radius * e.radius;
            continue;
        }
        area += Cross(e.a, e.b) / 2;
        if (e.IsArc()) {
            const double s = std::fabs(e.sweep);
            area += (e.sweep > 0 ? 1 : -1) * e.radius * e.radius * (s - std::sin(s)) / 2;
        }
    }
    return area;
}

struct Node {
    Vec2 v;
    double angle;  // of the edge that leaves this point, degrees
};

// Joins what changes no area: repeated points, straight runs through collinear points, and
// spikes that run back along themselves (the run from a to c replaces a-b-c whatever b is).
std::vector<Node> Clean(std::vector<Node> nodes) {
    const int n = static_cast<int>(nodes.size());
    std::vector<int> next(n), prev(n);
    std::vector<bool> gone(n, false);
    for (int i = 0; i < n; ++i) {
        next[i] = (i + 1) % n;
        prev[i] = (i + n - 1) % n;
    }
    int alive = n;
    std::vector<int> work(n);
    for (int i = 0; i < n; ++i) work[i] = n - 1 - i;
    auto remove = [&](int j) {
        gone[j] = true;
        next[prev[j]] = next[j];
        prev[next[j]] = prev[j];
        --alive;
    };
    while (!work.empty() && alive > 1) {
        const int i = work.back();
        work.pop_back();
        if (gone[i]) continue;
        const int j = next[i];
        if (Dist(nodes[i].v, nodes[j].v) <= kTouch) {
            nodes[i].angle = nodes[j].angle;
            remove(j);
            work.push_back(prev[i]);
            work.push_back(i);
            continue;
        }
        const int k = next[j];
        if (alive > 2 && nodes[i].angle == 0 && nodes[j].angle == 0) {
            const Vec2 ab = Sub(nodes[j].v, nodes[i].v), bc = Sub(nodes[k].v, nodes[j].v);
            if (std::fabs(Cross(ab, bc)) <= kTouch * std::max(Length(ab), Length(bc))) {
                remove(j);
                work.push_back(prev[i]);
                work.push_back(i);
            }
        }
    }
    std::vector<Node> out;
    for (int i = 0; i < n; ++i)
        if (!gone[i]) out.push_back(nodes[i]);
    return out;
}

LoopResult BuildOne(const std::vector<LoopPoint>& pts, size_t b, size_t e, double scale) {
    LoopResult r;
    r.loop.label = pts[b].loop;
    r.loop.line = pts[b].line;
    const size_t n = e - b;
    auto at = [&](size_t i) { return Vec2{pts[b + i].x * scale, pts[b + i].y * scale}; };
    for (size_t i = 0; i < n; ++i) {
        if (!InRange(at(i).x) || !InRange(at(i).y)) {
            r.problem = "has a point out of range";
            return r;
        }
    }
    if (n == 2 && std::fabs(std::fabs(pts[b + 1].angle) - 360) < 1e-9) {
        // A circle: its centre, then a point on it with the angle 360.
        const Vec2 centre = at(0), on = at(1);
        const double radius = Dist(centre, on);
        if (radius <= kTouch) {
            r.problem = "is a circle of radius 0";
            return r;
        }
        Edge c;
        c.a = c.b = on;
        c.sweep = pts[b + 1].angle > 0 ? kTwoPi : -kTwoPi;
        c.centre = centre;
        c.radius = radius;
        r.loop.edges.push_back(c);
        r.loop.area = SignedArea(r.loop.edges);
        return r;
    }
    if (n < 3) {
        r.problem = "has fewer than three points";
        return r;
    }
    if (Dist(at(0), at(n - 1)) > kClose) {
        r.problem = "does not close";
        return r;
    }
    std::vector<Node> nodes;
    for (size_t i = 0; i + 1 < n; ++i) {
        double angle = pts[b + i + 1].angle;
        if (std::fabs(angle) >= 360) {
            r.problem = "has a full circle among other points";
            return r;
        }
        // An arc that bulges less than kTouch from its chord is the chord.
        const Vec2 from = at(i), to = i + 2 < n ? at(i + 1) : at(0);
        const double s = std::fabs(angle) * kPi / 180;
        if (angle != 0 && Dist(from, to) / 2 * std::tan(s / 4) <= kTouch) angle = 0;
        nodes.push_back({from, angle});
    }
    nodes = Clean(std::move(nodes));
    if (nodes.size() < 2) {
        r.problem = "encloses no area";
        return r;
    }
    for (size_t i = 0; i < nodes.size(); ++i)
        r.loop.edges.push_back(MakeEdge(nodes[i].v, nodes[(i + 1) % nodes.size()].v, nodes[i].angle));
    r.loop.area = SignedArea(r.loop.edges);
    if (std::fabs(r.loop.area) <= 1e-9) r.problem = "encloses no area";
    else if (CrossesItself(r.loop)) r.problem = "crosses itself";
    return r;
}

}  // namespace

void Box::Add(Vec2 p) {
    minX = std::min(minX, p.x);
    minY = std::min(minY, p.y);
    maxX = std::max(maxX, p.x);
    maxY = std::max(maxY, p.y);
}

void Box::Add(const Box& b) {
    minX = std::min(minX, b.minX);
    minY = std::min(minY, b.minY);
    maxX = std::max(maxX, b.maxX);
    maxY = std::max(maxY, b.maxY);
}

bool Box::Meets(const Box& b) const {
    return minX <= b.maxX + kTouch && b.minX <= maxX + kTouch && minY <= b.maxY + kTouch && b.minY <= maxY + kTouch;
}

bool Edge::IsCircle() const { return std::fabs(sweep) >= kTwoPi; }

Box EdgeBox(const Edge& e) {
    Box box;
    box.Add(e.a);
    box.Add(e.b);
    if (!e.IsArc()) return box;
    // The circle's extreme points that the arc passes.
    const Vec2 extremes[4] = {{e.radius, 0}, {0, e.radius}, {-e.radius, 0}, {0, -e.radius}};
    for (Vec2 d : extremes) {
        const Vec2 p = Add(e.centre, d);
        if (e.IsCircle() || FromStart(e, AngleOf(d)) <= std::fabs(e.sweep)) box.Add(p);
    }
    return box;
}

std::vector<LoopResult> BuildLoops(const std::vector<LoopPoint>& points, double scale) {
    std::vector<LoopResult> loops;
    size_t b = 0;
    while (b < points.size()) {
        size_t e = b + 1;
        while (e < points.size() && points[e].loop == points[b].loop) ++e;
        loops.push_back(BuildOne(points, b, e, scale));
        b = e;
    }
    return loops;
}

Loop CircleLoop(Vec2 centre, double radius) {
    Loop loop;
    Edge c;
    c.a = c.b = {centre.x + radius, centre.y};
    c.sweep = kTwoPi;
    c.centre = centre;
    c.radius = radius;
    loop.edges.push_back(c);
    loop.area = kPi * radius * radius;
    return loop;
}

void Reverse(Loop& loop) {
    std::reverse(loop.edges.begin(), loop.edges.end());
    for (Edge& e : loop.edges) {
        std::swap(e.a, e.b);
        e.sweep = -e.sweep;
    }
    loop.area = -loop.area;
}

bool EdgesMeet(const Edge& e, const Edge& f) {
    const Meeting m = Meet(e, f);
    return m.overlap || m.count > 0;
}

int CrossingsRight(const Edge& e, Vec2 p) {
    if (!e.IsArc()) return LineCrossings(e.a, e.b, p);
    // Cut at the circle's lowest and highest points into pieces that rise or fall throughout; a
    // piece on the right half of the circle meets a level line at the centre's x plus, else minus.
    struct Cut {
        double at;
        Vec2 p;
    };
    Cut cuts[4];
    int n = 0;
    const double total = std::fabs(e.sweep);
    for (int k = 0; k < 2; ++k) {
        const double phi = k == 0 ? kPi / 2 : -kPi / 2;
        const double at = FromStart(e, phi);
        if (at > 0 && at < total) cuts[n++] = {at, {e.centre.x, e.centre.y + (k == 0 ? e.radius : -e.radius)}};
    }
    if (n == 2 && cuts[1].at < cuts[0].at) std::swap(cuts[0], cuts[1]);
    cuts[n++] = {total, e.b};
    const double a0 = AngleOf(Sub(e.a, e.centre));
    int crossings = 0;
    Cut prev = {0, e.a};
    for (int i = 0; i < n; ++i) {
        const Cut& cur = cuts[i];
        if ((prev.p.y > p.y) != (cur.p.y > p.y)) {
            const double mid = a0 + (e.sweep > 0 ? 1 : -1) * (prev.at + cur.at) / 2;
            const double dy = p.y - e.centre.y;
            const double dx = std::sqrt(std::max(0.0, e.radius * e.radius - dy * dy));
            const double x = std::cos(mid) >= 0 ? e.centre.x + dx : e.centre.x - dx;
            if (x > p.x) ++crossings;
        }
        prev = cur;
    }
    return crossings;
}

bool Inside(const Loop& loop, Vec2 p) {
    int crossings = 0;
    for (const Edge& e : loop.edges) crossings += CrossingsRight(e, p);
    return crossings % 2 == 1;
}

bool CrossesItself(const Loop& loop) {
    const size_t n = loop.edges.size();
    if (n < 2) return false;
    Box bounds;
    for (const Edge& e : loop.edges) bounds.Add(EdgeBox(e));
    EdgeGrid grid(bounds, n);
    for (size_t i = 0; i < n; ++i) grid.AddEdge(loop.edges[i], static_cast<int>(i));
    bool crossed = false;
    for (size_t i = 0; i < n && !crossed; ++i) {
        grid.ForEachNear(EdgeBox(loop.edges[i]), [&](const Edge& f, int owner) {
            const size_t j = static_cast<size_t>(owner);
            if (crossed || j <= i) return;
            if (n == 2) crossed = JoinedEdgesCross(loop.edges[0], loop.edges[1], true);
            else if (j == i + 1) crossed = JoinedEdgesCross(loop.edges[i], f, false);
            else if (i == 0 && j == n - 1) crossed = JoinedEdgesCross(f, loop.edges[0], false);
            else crossed = EdgesMeet(loop.edges[i], f);
        });
    }
    return crossed;
}

}  // namespace corvane::idf::step
