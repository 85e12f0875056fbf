#pragma once
// Which loops of an outline lie inside which, and the convex hull of several: what strict IDF needs
// where a record holds one loop only (the areas' sections, library entries). Lengths in design units.

#include <vector>

#include "outline/arc_geometry.h"

namespace corvane::outline {

// How far a chord may stray from the arc it stands for when several bodies of a part become their
// hull: 0.01 mm in design units.
inline constexpr double kHullTolerance = 1000;

struct Vertex {
    double x = 0, y = 0;
};

// A strict loop (closed; a full circle as its centre and one point with the angle 360) as straight
// segments: every arc replaced by chords whose middle strays from it by at most tolerance. The
// result is closed, its last vertex its first.
std::vector<Vertex> FlattenedLoop(const std::vector<WrittenPoint>& loop, double tolerance);

// For each of the strict loops, the index of the smallest other loop it lies inside, or -1. A loop
// lies inside another when none of its points lies outside it and it is the smaller one (of two
// equal loops, the later lies inside the earlier).
std::vector<int> EnclosingLoops(const std::vector<std::vector<WrittenPoint>>& loops);

// How many loops each loop lies inside, from EnclosingLoops' answer: 0 for an outer loop, 1 for a
// void in it, 2 for an island in that void, and so on.
std::vector<int> NestingDepths(const std::vector<int>& enclosing);

// The convex hull of the loops as one closed counter-clockwise loop of straight segments, label 0,
// arcs flattened to chords within tolerance. Empty when the loops span no area.
std::vector<WrittenPoint> ConvexHullLoop(const std::vector<std::vector<WrittenPoint>>& loops, double tolerance);

}  // namespace corvane::outline
