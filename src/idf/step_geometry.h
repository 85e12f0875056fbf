#pragma once
// Plane geometry for the 3D model: the loops of an IDF outline as straight edges and true arcs in
// millimetres, cleaned of what a solid cannot hold but that changes no area (repeated points,
// straight runs cut into pieces, spikes that run back along themselves), and the questions a solid
// asks of them: does a loop close, cross itself, meet another loop, lie inside one.

#include <string>
#include <vector>

#include "idf/idf_model.h"

namespace corvane::idf::step {

// Two points closer than this (mm) are one; an edge that comes closer than this to another meets
// it. Far below the 0.00001 mm of a file's figures, far above double rounding at board sizes.
inline constexpr double kTouch = 1e-6;

// No board or part reaches this far (mm, 10 km); a figure beyond it is a fault of the file, and
// would cost the geometry its precision.
inline constexpr double kFar = 1e7;

// Whether a length or coordinate (mm) can be part of a solid: finite and within kFar.
inline bool InRange(double v) { return v >= -kFar && v <= kFar; }

struct Vec2 {
    double x = 0, y = 0;
};

struct Box {
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    void Add(Vec2 p);
    void Add(const Box& b);
    bool Meets(const Box& b) const;
    bool Empty() const { return minX > maxX; }
};

// One edge of a loop, from `a` to `b`. A straight edge has sweep 0; an arc turns round `centre` by
// `sweep` radians (positive counter-clockwise). A full circle has a == b and sweep of +-2 pi.
struct Edge {
    Vec2 a, b;
    double sweep = 0;
    Vec2 centre;
    double radius = 0;
    bool IsArc() const { return sweep != 0; }
    bool IsCircle() const;
};

Box EdgeBox(const Edge& e);

struct Loop {
    std::vector<Edge> edges;  // each starts where the one before ends, the last ends where the first starts
    double area = 0;          // signed, mm2: positive counter-clockwise
    int label = 0;            // the file's loop label
    int line = 0;             // the file line of its first point
};

struct LoopResult {
    Loop loop;
    std::string problem;  // empty when the loop can bound a solid, else why not ("does not close")
};

// The loops of an outline's points (each run of points with one label), scaled by `scale` (mm per
// file unit).
std::vector<LoopResult> BuildLoops(const std::vector<LoopPoint>& points, double scale);

// A full circle of the given centre and radius (mm), counter-clockwise.
Loop CircleLoop(Vec2 centre, double radius);

// The same loop run the other way round.
void Reverse(Loop& loop);

// Whether two edges meet or come closer than kTouch anywhere.
bool EdgesMeet(const Edge& e, const Edge& f);

// How often the edge crosses the ray from p in +x. Each edge counts its end points by the same
// half-open rule, so a ray through a joint counts it once; an odd sum over a loop: p is inside.
int CrossingsRight(const Edge& e, Vec2 p);

// Whether p lies inside the loop (p not on it).
bool Inside(const Loop& loop, Vec2 p);

// The loop's start point: a point on it to test for inside or outside another loop.
inline Vec2 PointOn(const Loop& loop) { return loop.edges.front().a; }

// Whether a loop crosses or touches itself anywhere but where its edges join.
bool CrossesItself(const Loop& loop);

}  // namespace corvane::idf::step
