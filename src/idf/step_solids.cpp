#include "idf/step_solids.h"

#include <cmath>
#include <string>

#include "idf/step_grid.h"

namespace corvane::idf::step {

namespace {

std::string LoopName(const Loop& loop) { return "loop " + std::to_string(loop.label); }

Box LoopBox(const Loop& loop) {
    Box box;
    for (const Edge& e : loop.edges) box.Add(EdgeBox(e));
    return box;
}

bool LoopsMeet(const Loop& a, const Loop& b) {
    const Box boxB = LoopBox(b);
    if (!LoopBox(a).Meets(boxB)) return false;
    for (const Edge& e : a.edges) {
        const Box boxE = EdgeBox(e);
        if (!boxE.Meets(boxB)) continue;
        for (const Edge& f : b.edges)
            if (boxE.Meets(EdgeBox(f)) && EdgesMeet(e, f)) return true;
    }
    return false;
}

bool SameCircle(const Edge& e, const Edge& f) {
    return e.IsCircle() && f.IsCircle() && std::hypot(e.centre.x - f.centre.x, e.centre.y - f.centre.y) <= kTouch &&
           std::fabs(e.radius - f.radius) <= kTouch;
}

// The board's plan as it grows: every loop taken so far, on a grid, each under the name a note
// gives it.
class BoardPlan {
public:
    BoardPlan(const Loop& outside, size_t expectedEdges) : grid_(LoopBox(outside), expectedEdges) {
        Take(outside, "the board outline");
    }

    // Why the loop cannot go through the board, or empty when it can.
    std::string Misfit(const Loop& loop) {
        std::string problem;
        for (const Edge& e : loop.edges) {
            grid_.ForEachNear(EdgeBox(e), [&](const Edge& f, int owner) {
                if (problem.empty() && EdgesMeet(e, f))
                    problem = (SameCircle(e, f) ? "repeats " : "crosses ") + names_[static_cast<size_t>(owner)];
            });
            if (!problem.empty()) return problem;
        }
        // It meets nothing, so it lies wholly inside or outside each loop taken.
        bool onBoard = false;
        for (int owner : grid_.OwnersHolding(PointOn(loop))) {
            if (owner != 0) return "lies inside " + names_[static_cast<size_t>(owner)];
            onBoard = true;
        }
        if (!onBoard) return "lies outside the board outline";
        grid_.ForEachNear(LoopBox(loop), [&](const Edge& f, int owner) {
            if (problem.empty() && owner != 0 && Inside(loop, f.a)) problem = "holds " + names_[static_cast<size_t>(owner)];
        });
        return problem;
    }

    void Take(const Loop& loop, std::string name) {
        grid_.Add(loop, static_cast<int>(names_.size()));
        names_.push_back(std::move(name));
    }

private:
    EdgeGrid grid_;
    std::vector<std::string> names_;
};

}  // namespace

BoardProfile MakeBoardProfile(const Outline& outline, const std::vector<DrilledHole>& holes, double scale,
                              std::vector<Note>& notes) {
    BoardProfile board;
    std::vector<LoopResult> loops = BuildLoops(outline.points, scale);
    if (loops.empty()) {
        notes.push_back({outline.line, "board left out: its outline has no points"});
        return board;
    }
    if (!loops[0].problem.empty()) {
        notes.push_back({loops[0].loop.line, "board left out: its outline (" + LoopName(loops[0].loop) + ") " + loops[0].problem});
        return board;
    }
    Loop outside = loops[0].loop;
    if (outside.area < 0) Reverse(outside);
    size_t expected = holes.size();
    for (const LoopResult& l : loops) expected += l.loop.edges.size();
    BoardPlan plan(outside, expected);
    board.profile.loops.push_back(std::move(outside));
    board.made = true;

    for (size_t i = 1; i < loops.size(); ++i) {
        Loop& cutout = loops[i].loop;
        const std::string name = "cut-out (" + LoopName(cutout) + ")";
        std::string problem = loops[i].problem;
        if (problem.empty()) {
            if (cutout.area > 0) Reverse(cutout);
            problem = plan.Misfit(cutout);
        }
        if (!problem.empty()) {
            notes.push_back({cutout.line, name + " left out: " + problem});
            continue;
        }
        plan.Take(cutout, name);
        board.profile.loops.push_back(std::move(cutout));
        ++board.cutouts;
    }

    for (const DrilledHole& hole : holes) {
        const double radius = std::fabs(hole.diameter) * scale / 2;
        if (!(hole.diameter > 0) || radius <= kTouch) {
            notes.push_back({hole.line, "drilled hole left out: its diameter is not above 0"});
            continue;
        }
        if (!InRange(hole.x * scale) || !InRange(hole.y * scale) || !InRange(radius)) {
            notes.push_back({hole.line, "drilled hole left out: out of range"});
            continue;
        }
        Loop loop = CircleLoop({hole.x * scale, hole.y * scale}, radius);
        Reverse(loop);
        const std::string problem = plan.Misfit(loop);
        if (!problem.empty()) {
            notes.push_back({hole.line, "drilled hole left out: " + problem});
            continue;
        }
        plan.Take(loop, "the drilled hole on line " + std::to_string(hole.line));
        board.profile.loops.push_back(std::move(loop));
        ++board.holes;
    }
    return board;
}

bool MakeEntryBodies(const LibraryEntry& entry, double scale, std::vector<Profile>& bodies, std::string& problem) {
    std::vector<LoopResult> built = BuildLoops(entry.points, scale);
    if (built.empty()) {
        problem = "its outline has no points";
        return false;
    }
    for (const LoopResult& l : built) {
        if (!l.problem.empty()) {
            problem = "its outline (" + LoopName(l.loop) + ") " + l.problem;
            return false;
        }
    }
    const size_t n = built.size();
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j)
            if (LoopsMeet(built[i].loop, built[j].loop)) {
                problem = "its outline loops " + std::to_string(built[i].loop.label) + " and " +
                          std::to_string(built[j].loop.label) + " cross";
                return false;
            }
    // Loops meet nowhere, so they nest: a loop inside an even number of others bounds a body, one
    // inside an odd number is a hole through the innermost loop that holds it.
    std::vector<std::vector<size_t>> holders(n);
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j)
            if (j != i && Inside(built[j].loop, PointOn(built[i].loop))) holders[i].push_back(j);
    for (size_t i = 0; i < n; ++i) {
        if (holders[i].size() % 2 == 1) continue;
        Profile body;
        Loop outside = built[i].loop;
        if (outside.area < 0) Reverse(outside);
        body.loops.push_back(std::move(outside));
        for (size_t j = 0; j < n; ++j) {
            if (holders[j].size() != holders[i].size() + 1) continue;
            bool direct = false;
            for (size_t h : holders[j]) direct = direct || h == i;
            if (!direct) continue;
            Loop hole = built[j].loop;
            if (hole.area > 0) Reverse(hole);
            body.loops.push_back(std::move(hole));
        }
        bodies.push_back(std::move(body));
    }
    return true;
}

}  // namespace corvane::idf::step
