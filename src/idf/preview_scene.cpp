#include "idf/preview_scene.h"

#include <algorithm>
#include <map>
#include <numbers>
#include <optional>
#include <utility>

namespace corvane::idf {

namespace {

constexpr PreviewStyle kStyles[] = {
    {"#1b5e20", "#e8f5e9", 1, 0, 0, "board and cut-outs"},
    {"#e65100", "#e65100", 0.18, 0, 0, "top component"},
    {"#1565c0", "#1565c0", 0.12, 4, 2, "bottom component"},
    {"#6b4f00", "#b8860b", 1, 0, 0, "plated hole"},
    {"#000000", "#ffffff", 1, 0, 0, "unplated hole"},
    {"#d50000", "none", 0, 0, 0, "no library entry"},
    {"#1b5e20", "#e8f5e9", 1, 0, 0, "panel outline"},
    {"#455a64", "#455a64", 0.15, 0, 0, "other outline"},
    {"#5d4037", "none", 0, 6, 3, "route outline"},
    {"#9e9d24", "none", 0, 6, 3, "place outline"},
    {"#6a1b9a", "#6a1b9a", 0.18, 3, 2, "route keep-out"},
    {"#00838f", "#00838f", 0.18, 3, 2, "via keep-out"},
    {"#c2185b", "#c2185b", 0.18, 3, 2, "place keep-out"},
    {"#f9a825", "#f9a825", 0.18, 6, 3, "place region"},
};

bool IsCircleLoop(const std::vector<LoopPoint>& pts, std::size_t b, std::size_t e) {
    return e - b == 2 && std::fabs(pts[b + 1].angle - 360) < 1e-9;
}

constexpr double kDegree = std::numbers::pi / 180;

// Whether the direction `degrees` lies on the arc that starts at `start` and sweeps `sweep`.
bool OnArc(double degrees, double start, double sweep) {
    double from = sweep >= 0 ? start : start + sweep;
    double turn = std::fmod(degrees - from, 360.0);
    if (turn < 0) turn += 360;
    return turn <= std::fabs(sweep);
}

}  // namespace

double MarkerHalfPx(double areaPx, std::size_t markers) {
    if (markers == 0 || !(areaPx > 0)) return kMarkerHalfPx;
    const double room = std::sqrt(areaPx / 16 / static_cast<double>(markers));  // the width that covers a sixteenth
    return std::clamp(room / 2, kMarkerMinHalfPx, kMarkerHalfPx);
}

const PreviewStyle& StyleOf(PreviewInk ink) { return kStyles[static_cast<int>(ink)]; }

PreviewInk InkOf(OutlineKind kind) {
    switch (kind) {
    case OutlineKind::Board: return PreviewInk::Board;
    case OutlineKind::Panel: return PreviewInk::Panel;
    case OutlineKind::Other: return PreviewInk::Other;
    case OutlineKind::RouteOutline: return PreviewInk::RouteOutline;
    case OutlineKind::PlaceOutline: return PreviewInk::PlaceOutline;
    case OutlineKind::RouteKeepout: return PreviewInk::RouteKeepout;
    case OutlineKind::ViaKeepout: return PreviewInk::ViaKeepout;
    case OutlineKind::PlaceKeepout: return PreviewInk::PlaceKeepout;
    case OutlineKind::PlaceRegion: return PreviewInk::PlaceRegion;
    }
    return PreviewInk::Other;
}

void PreviewBox::Add(double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
}

void PreviewBox::Add(const PreviewBox& other) {
    if (other.Empty()) return;
    Add(other.minX, other.minY);
    Add(other.maxX, other.maxY);
}

void ForEachPathStep(const std::vector<LoopPoint>& pts, double k, const std::function<void(const PathStep&)>& step) {
    std::size_t b = 0;
    while (b < pts.size()) {
        std::size_t e = b + 1;
        while (e < pts.size() && pts[e].loop == pts[b].loop) ++e;
        PathStep s;
        if (IsCircleLoop(pts, b, e)) {
            s.kind = PathStep::Kind::Circle;
            s.x = Far(pts[b].x) * k;
            s.y = Far(pts[b].y) * k;
            s.r = std::hypot(Far(pts[b + 1].x) - Far(pts[b].x), Far(pts[b + 1].y) - Far(pts[b].y)) * k;
            s.sweepDegrees = 360;
            step(s);
            b = e;
            continue;
        }
        s.kind = PathStep::Kind::Move;
        s.x = Far(pts[b].x) * k;
        s.y = Far(pts[b].y) * k;
        step(s);
        for (std::size_t i = b + 1; i < e; ++i) {
            const double px = Far(pts[i - 1].x), py = Far(pts[i - 1].y);
            const double qx = Far(pts[i].x), qy = Far(pts[i].y);
            const double chord = std::hypot(qx - px, qy - py) * k;
            const double a = pts[i].angle;
            const double half = std::sin(std::fabs(a) * std::numbers::pi / 360);
            s = PathStep{};
            s.x = qx * k;
            s.y = qy * k;
            if (a == 0 || !(a > -360 && a < 360) || half < 1e-12 || chord == 0) {
                s.kind = PathStep::Kind::Line;
            } else {
                s.kind = PathStep::Kind::Arc;
                s.r = chord / (2 * half);
                s.sweepDegrees = a;
                // The centre lies on the chord's bisector, to the left of the chord (seen from its
                // start) for a counter-clockwise arc of less than a half turn: at the distance
                // chord/2 * cot(a/2), whose sign carries every other case.
                const double mx = (px + qx) / 2 * k, my = (py + qy) / 2 * k;
                const double ux = (qx - px) * k / chord, uy = (qy - py) * k / chord;
                const double h = chord / 2 / std::tan(a * kDegree / 2);
                s.cx = mx - uy * h;
                s.cy = my + ux * h;
                s.startDegrees = std::atan2(py * k - s.cy, px * k - s.cx) / kDegree;
            }
            step(s);
        }
        s = PathStep{};
        s.kind = PathStep::Kind::Close;
        step(s);
        b = e;
    }
}

PreviewBox LoopsExtent(const std::vector<LoopPoint>& points, double scale) {
    PreviewBox box;
    ForEachPathStep(points, scale, [&](const PathStep& s) {
        switch (s.kind) {
        case PathStep::Kind::Circle:
            box.Add(s.x - s.r, s.y - s.r);
            box.Add(s.x + s.r, s.y + s.r);
            break;
        case PathStep::Kind::Arc:
            box.Add(s.x, s.y);
            // The arc's start is the step before's end; its bulge reaches the axes' extremes it
            // passes.
            for (int quarter = 0; quarter < 4; ++quarter)
                if (OnArc(90.0 * quarter, s.startDegrees, s.sweepDegrees))
                    box.Add(s.cx + s.r * (quarter == 0 ? 1 : quarter == 2 ? -1 : 0),
                            s.cy + s.r * (quarter == 1 ? 1 : quarter == 3 ? -1 : 0));
            break;
        case PathStep::Kind::Move:
        case PathStep::Kind::Line: box.Add(s.x, s.y); break;
        case PathStep::Kind::Close: break;
        }
    });
    return box;
}

PreviewAffine AffineOf(const PlacementTransform& t) {
    const BoardPoint o = PlaceLibraryPoint(t, 0, 0);
    const BoardPoint x = PlaceLibraryPoint(t, 1, 0);
    const BoardPoint y = PlaceLibraryPoint(t, 0, 1);
    return {x.x - o.x, x.y - o.y, y.x - o.x, y.y - o.y, o.x, o.y};
}

double UnitFactor(const std::string& from, const std::string& to) {
    if (from == to) return 1;
    const std::optional<double> fromMm = MillimetresPerUnit(from), toMm = MillimetresPerUnit(to);
    // A unit not known on either side leaves the entry as its figures stand.
    return fromMm && toMm ? *fromMm / *toMm : 1;
}

std::string UnitName(const std::string& units) { return units == "THOU" ? "thou" : units == "MM" ? "mm" : units; }

PreviewScene MakePreviewScene(const BoardModel& board, const LibraryModel& library) {
    PreviewScene scene;
    const std::string& units = board.header.units;

    // The entries by geometry and part number; the first of a key is the one used.
    std::map<std::pair<std::string, std::string>, std::size_t> entryIndex;
    for (std::size_t i = 0; i < library.entries.size(); ++i)
        entryIndex.emplace(std::make_pair(library.entries[i].geometry, library.entries[i].part), i);
    scene.entryScale.reserve(library.entries.size());
    for (const LibraryEntry& e : library.entries) scene.entryScale.push_back(UnitFactor(e.units, units));
    scene.entryUsed.assign(library.entries.size(), false);
    std::vector<PreviewBox> entryBox(library.entries.size());

    for (const Outline& o : board.outlines) {
        if ((o.kind == OutlineKind::Board || o.kind == OutlineKind::Panel) && !scene.boardOutline) scene.boardOutline = &o;
        scene.extent.Add(LoopsExtent(o.points, 1));
    }

    bool top = false, bottom = false, plated = false, unplated = false;
    scene.parts.reserve(board.placements.size());
    for (std::size_t i = 0; i < board.placements.size(); ++i) {
        const Placement& p = board.placements[i];
        PlacedPart part;
        part.placement = i;
        part.bottom = IsBottomSide(p.side);
        part.transform = MakePlacementTransform(Far(p.x), Far(p.y), p.rotation, part.bottom);
        scene.extent.Add(part.transform.x, part.transform.y);
        auto it = entryIndex.find({p.package, p.part});
        if (it == entryIndex.end()) {
            ++scene.missing;
            part.box.Add(part.transform.x, part.transform.y);
        } else {
            part.entry = it->second;
            if (!scene.entryUsed[part.entry]) {
                scene.entryUsed[part.entry] = true;
                entryBox[part.entry] = LoopsExtent(library.entries[part.entry].points, scene.entryScale[part.entry]);
            }
            // The placed outline's extent: the corners of the entry's own box, placed.
            const PreviewBox& own = entryBox[part.entry];
            const PreviewAffine m = AffineOf(part.transform);
            if (own.Empty()) part.box.Add(m.e, m.f);
            for (double x : {own.minX, own.maxX})
                for (double y : {own.minY, own.maxY})
                    if (!own.Empty()) part.box.Add(m.a * x + m.c * y + m.e, m.b * x + m.d * y + m.f);
            (part.bottom ? bottom : top) = true;
        }
        scene.parts.push_back(part);
    }
    for (const DrilledHole& h : board.holes) {
        scene.extent.Add(Far(h.x), Far(h.y));
        (h.plating == "NPTH" ? unplated : plated) = true;
    }

    scene.legend.push_back(PreviewInk::Board);
    if (top) scene.legend.push_back(PreviewInk::TopPart);
    if (bottom) scene.legend.push_back(PreviewInk::BottomPart);
    if (plated) scene.legend.push_back(PreviewInk::PlatedHole);
    if (unplated) scene.legend.push_back(PreviewInk::UnplatedHole);
    if (scene.missing > 0) scene.legend.push_back(PreviewInk::MissingEntry);
    for (int k = static_cast<int>(OutlineKind::Other); k <= static_cast<int>(OutlineKind::PlaceRegion); ++k)
        for (const Outline& o : board.outlines)
            if (static_cast<int>(o.kind) == k) {
                scene.legend.push_back(InkOf(o.kind));
                break;
            }
    return scene;
}

}  // namespace corvane::idf
