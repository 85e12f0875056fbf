#include "idf/idf_checker.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <cmath>
#include <numbers>
#include <set>
#include <utility>

#include "idf/idf_reader.h"

namespace corvane::idf {

namespace {

bool Same(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)}); }
bool SamePoint(const LoopPoint& a, const LoopPoint& b) { return Same(a.x, b.x) && Same(a.y, b.y); }

std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}

bool IsCircle(std::span<const LoopPoint> loop) { return loop.size() == 2 && Same(loop[1].angle, 360); }

// The area between the chord p-q and the arc over it, signed by the arc's direction.
double SegmentArea(const LoopPoint& p, const LoopPoint& q, double angleDegrees) {
    if (!(angleDegrees > -360 && angleDegrees < 360)) return 0;  // reported on its own
    const double theta = angleDegrees * std::numbers::pi / 180;
    const double chord = std::hypot(q.x - p.x, q.y - p.y);
    const double half = std::sin(std::fabs(theta) / 2);
    if (half == 0 || chord == 0) return 0;
    const double r = chord / (2 * half);
    return r * r / 2 * (theta - std::sin(theta));
}

void CheckOneLoop(std::span<const LoopPoint> loop, int expectedLabel, const std::string& file,
                  std::vector<Violation>& out) {
    const int label = loop.front().loop;
    const std::string name = "loop " + std::to_string(label);
    if (label != expectedLabel)
        out.push_back({file, loop.front().line,
                       "loop label " + std::to_string(label) + " where " + std::to_string(expectedLabel) +
                           " is expected"});
    if (IsCircle(loop)) return;
    for (const LoopPoint& p : loop) {
        if (!(p.angle > -360 && p.angle <= 360))
            out.push_back({file, p.line, "arc angle " + Num(p.angle) + " is outside (-360, 360]"});
        else if (Same(p.angle, 360))
            out.push_back({file, p.line, "arc angle 360 only makes a full circle of two points"});
    }
    const bool closed = loop.size() > 1 && SamePoint(loop.front(), loop.back());
    if (!closed) out.push_back({file, loop.back().line, name + " is not closed: its last point is not its first"});
    // Only the first three distinct points matter, so the scan stays linear in the loop's length.
    std::vector<const LoopPoint*> distinct;
    for (size_t i = 0; i < loop.size() && distinct.size() < 3; ++i) {
        bool seen = false;
        for (const LoopPoint* d : distinct) seen = seen || SamePoint(loop[i], *d);
        if (!seen) distinct.push_back(&loop[i]);
    }
    if (distinct.size() < 3) {
        out.push_back({file, loop.front().line, name + " has fewer than three distinct points and is no full circle"});
        return;
    }
    const double area = SignedArea(loop);
    if (label == 0 && area < 0)
        out.push_back({file, loop.front().line, name + " runs clockwise; IDF wants counter-clockwise"});
    if (label > 0 && area > 0)
        out.push_back({file, loop.front().line, name + " runs counter-clockwise; a cut-out runs clockwise"});
}

void CheckLibraryEntries(const BoardModel& board, const LibraryModel& lib, const std::string& boardName,
                         const std::string& libraryName, std::vector<Violation>& boardOut,
                         std::vector<Violation>& libraryOut) {
    std::set<std::pair<std::string, std::string>> entries;
    for (const LibraryEntry& e : lib.entries) {
        if (!entries.insert({e.geometry, e.part}).second)
            libraryOut.push_back({libraryName, e.line, "second library entry for \"" + e.geometry + "\" \"" + e.part + "\""});
    }
    for (const Placement& p : board.placements) {
        if (!entries.count({p.package, p.part}))
            boardOut.push_back({boardName, p.line,
                           "no library entry for \"" + p.package + "\" \"" + p.part + "\" (placed as " + p.refdes + ")"});
    }
}

}  // namespace

double SignedArea(std::span<const LoopPoint> loop) {
    double area = 0;
    for (size_t i = 0; i < loop.size(); ++i) {
        const LoopPoint& p = loop[i];
        const LoopPoint& q = loop[(i + 1) % loop.size()];
        area += (p.x * q.y - q.x * p.y) / 2;
        // The arc ending at q; the closing segment back to the first point is straight.
        if (i + 1 < loop.size() && q.angle != 0) area += SegmentArea(p, q, q.angle);
    }
    return area;
}

void CheckLoops(const std::vector<LoopPoint>& points, const std::string& file, std::vector<Violation>& out) {
    size_t start = 0;
    int expected = 0;
    while (start < points.size()) {
        size_t end = start + 1;
        while (end < points.size() && points[end].loop == points[start].loop) ++end;
        CheckOneLoop(std::span(points).subspan(start, end - start), expected, file, out);
        expected = points[start].loop + 1;
        start = end;
    }
}

std::vector<Violation> CheckIdfTexts(std::string_view boardText, const std::string& boardName,
                                     std::string_view libraryText, const std::string& libraryName) {
    std::vector<Violation> boardV, libV;
    BoardModel board = ReadBoardText(boardText, boardName, boardV);
    LibraryModel lib = ReadLibraryText(libraryText, libraryName, libV);
    for (const Outline& o : board.outlines) CheckLoops(o.points, boardName, boardV);
    for (const LibraryEntry& e : lib.entries) CheckLoops(e.points, libraryName, libV);
    CheckLibraryEntries(board, lib, boardName, libraryName, boardV, libV);
    // The loop and library checks come after the reader's own; each file's list goes by line.
    auto byLine = [](const Violation& a, const Violation& b) { return a.line < b.line; };
    std::stable_sort(boardV.begin(), boardV.end(), byLine);
    std::stable_sort(libV.begin(), libV.end(), byLine);
    std::vector<Violation> out = std::move(boardV);
    out.insert(out.end(), std::make_move_iterator(libV.begin()), std::make_move_iterator(libV.end()));
    return out;
}

std::vector<Violation> CheckIdfFiles(const std::string& boardPath, const std::string& libraryPath) {
    const std::string board = ReadWholeFile(boardPath);
    const std::string library = ReadWholeFile(libraryPath);
    return CheckIdfTexts(board, boardPath, library, libraryPath);
}

std::string FormatViolation(const Violation& v) { return v.file + ":" + std::to_string(v.line) + ": " + v.reason; }

std::string CheckSummary(const std::vector<Violation>& violations) {
    if (violations.empty()) return "IDF check: no violations";
    return "IDF check: " + std::to_string(violations.size()) +
           (violations.size() == 1 ? " violation, first " : " violations, first ") + FormatViolation(violations.front());
}

}  // namespace corvane::idf
