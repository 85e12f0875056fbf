#include "idf/idf_preview.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <numbers>
#include <utility>
#include <vector>

#include "idf/idf_reader.h"
#include "idf/idf_text.h"

namespace corvane::idf {

namespace {

constexpr double kPixelWidth = 1200;  // the picture's width; its height follows the board

struct Style {
    const char* stroke;
    const char* fill;
    const char* fillOpacity;
    // Dash and gap lengths in stroke widths, so dashes look alike on every board size; 0: solid.
    double dash;
    double gap;
    const char* label;
};

// One colour per thing drawn, none close to another, so each stays told apart (and a test can
// find the board's own outline by its colour).
constexpr Style kBoardStyle = {"#1b5e20", "#e8f5e9", "1", 0, 0, "board and cut-outs"};
constexpr Style kTopStyle = {"#e65100", "#e65100", "0.18", 0, 0, "top component"};
constexpr Style kBottomStyle = {"#1565c0", "#1565c0", "0.12", 4, 2, "bottom component"};
constexpr Style kPlatedStyle = {"#6b4f00", "#b8860b", "1", 0, 0, "plated hole"};
constexpr Style kUnplatedStyle = {"#000000", "#ffffff", "1", 0, 0, "unplated hole"};
constexpr Style kMissingStyle = {"#d50000", "none", "0", 0, 0, "no library entry"};

const Style& KindStyle(OutlineKind kind) {
    static constexpr Style kStyles[] = {
        kBoardStyle,
        {"#1b5e20", "#e8f5e9", "1", 0, 0, "panel outline"},
        {"#455a64", "#455a64", "0.15", 0, 0, "other outline"},
        {"#5d4037", "none", "0", 6, 3, "route outline"},
        {"#9e9d24", "none", "0", 6, 3, "place outline"},
        {"#6a1b9a", "#6a1b9a", "0.18", 3, 2, "route keep-out"},
        {"#00838f", "#00838f", "0.18", 3, 2, "via keep-out"},
        {"#c2185b", "#c2185b", "0.18", 3, 2, "place keep-out"},
        {"#f9a825", "#f9a825", "0.18", 6, 3, "place region"},
    };
    return kStyles[static_cast<int>(kind)];
}

// Seven significant digits: far below a drawing's resolution, and short. Every length reaching here
// is bounded (see Far), so nothing is infinite; the guard keeps the text finite if that ever fails.
std::string Fmt(double v) {
    if (std::fabs(v) < 1e-9 || !std::isfinite(v)) return "0";
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 7);
    return std::string(buf, res.ptr);
}

// A coordinate or length of the file brought within a trillion of its units (in millimetres, a
// million kilometres), which leaves every sum, difference and scaling of the drawing finite: a file
// may hold 1e308, and the view box of a picture spanning two of them would be infinite.
constexpr double kFarthest = 1e12;
double Far(double v) { return std::clamp(v, -kFarthest, kFarthest); }

std::string StyleAttrs(const Style& s, double width) {
    std::string out = " stroke=\"" + std::string(s.stroke) + "\" fill=\"" + s.fill + "\"";
    if (std::string_view(s.fillOpacity) != "1") out += " fill-opacity=\"" + std::string(s.fillOpacity) + "\"";
    out += " stroke-width=\"" + Fmt(width) + "\"";
    if (s.dash > 0)
        out += " stroke-dasharray=\"" + Fmt(s.dash * width) + " " + Fmt(s.gap * width) + "\"";
    return out;
}

bool IsCircleLoop(const std::vector<LoopPoint>& pts, size_t b, size_t e) {
    return e - b == 2 && std::fabs(pts[b + 1].angle - 360) < 1e-9;
}

// The path data of every loop of one outline, each loop a closed subpath, arcs as true SVG arcs,
// a full circle as two half arcs. `k` scales (library units into board units).
std::string LoopsPath(const std::vector<LoopPoint>& pts, double k) {
    std::string d;
    size_t b = 0;
    while (b < pts.size()) {
        size_t e = b + 1;
        while (e < pts.size() && pts[e].loop == pts[b].loop) ++e;
        if (IsCircleLoop(pts, b, e)) {
            const double cx = Far(pts[b].x) * k, cy = Far(pts[b].y) * k;
            const double r = std::hypot(Far(pts[b + 1].x) - Far(pts[b].x), Far(pts[b + 1].y) - Far(pts[b].y)) * k;
            d += "M" + Fmt(cx + r) + " " + Fmt(cy) + "A" + Fmt(r) + " " + Fmt(r) + " 0 1 1 " + Fmt(cx - r) + " " +
                 Fmt(cy) + "A" + Fmt(r) + " " + Fmt(r) + " 0 1 1 " + Fmt(cx + r) + " " + Fmt(cy) + "Z";
        } else {
            d += "M" + Fmt(Far(pts[b].x) * k) + " " + Fmt(Far(pts[b].y) * k);
            for (size_t i = b + 1; i < e; ++i) {
                const double px = Far(pts[i - 1].x), py = Far(pts[i - 1].y);
                const double qx = Far(pts[i].x), qy = Far(pts[i].y);
                const double chord = std::hypot(qx - px, qy - py) * k;
                const double a = pts[i].angle;
                const double half = std::sin(std::fabs(a) * std::numbers::pi / 360);
                if (a == 0 || !(a > -360 && a < 360) || half < 1e-12 || chord == 0) {
                    d += "L" + Fmt(qx * k) + " " + Fmt(qy * k);
                } else {
                    const double r = chord / (2 * half);
                    // Positive angles run counter-clockwise in the file's y-up frame, which is the
                    // drawing group's own frame.
                    d += "A" + Fmt(r) + " " + Fmt(r) + " 0 " + (std::fabs(a) > 180 ? "1 " : "0 ") + (a > 0 ? "1 " : "0 ") +
                         Fmt(qx * k) + " " + Fmt(qy * k);
                }
            }
            d += "Z";
        }
        b = e;
    }
    return d;
}

struct Box {
    double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL;
    void Add(double x, double y) {
        if (!std::isfinite(x) || !std::isfinite(y)) return;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    bool Empty() const { return minX > maxX; }
};

// The extent of a loop list, arcs and circles included (by their centres and radii, which may
// only overstate it).
void AddLoops(Box& box, const std::vector<LoopPoint>& pts) {
    size_t b = 0;
    while (b < pts.size()) {
        size_t e = b + 1;
        while (e < pts.size() && pts[e].loop == pts[b].loop) ++e;
        if (IsCircleLoop(pts, b, e)) {
            const double cx = Far(pts[b].x), cy = Far(pts[b].y);
            const double r = std::hypot(Far(pts[b + 1].x) - cx, Far(pts[b + 1].y) - cy);
            box.Add(cx - r, cy - r);
            box.Add(cx + r, cy + r);
        } else {
            for (size_t i = b; i < e; ++i) box.Add(Far(pts[i].x), Far(pts[i].y));
        }
        b = e;
    }
}

// Library lengths in the board's unit.
double UnitFactor(const std::string& from, const std::string& to) {
    if (from == to || from.empty() || to.empty()) return 1;
    if (from == "THOU" && to == "MM") return 0.0254;
    if (from == "MM" && to == "THOU") return 1 / 0.0254;
    return 1;
}

// 1, 2 or 5 times a power of ten, at most `limit`.
double ScaleLength(double limit) {
    if (!(limit > 0)) return 1;
    const double p = std::pow(10.0, std::floor(std::log10(limit)));
    for (double m : {5.0, 2.0, 1.0})
        if (m * p <= limit) return m * p;
    return p;
}

}  // namespace

std::string DrawPreviewSvg(const BoardModel& board, const LibraryModel& library) {
    const std::string& units = board.header.units;

    // The library entries the placements use, by geometry and part number, in library order.
    std::map<std::pair<std::string, std::string>, size_t> entryIndex;
    for (size_t i = 0; i < library.entries.size(); ++i)
        entryIndex.emplace(std::make_pair(library.entries[i].geometry, library.entries[i].part), i);

    Box box;
    const Outline* boardOutline = nullptr;
    for (const Outline& o : board.outlines) {
        if ((o.kind == OutlineKind::Board || o.kind == OutlineKind::Panel) && !boardOutline) boardOutline = &o;
        AddLoops(box, o.points);
    }
    for (const Placement& p : board.placements) box.Add(Far(p.x), Far(p.y));
    for (const DrilledHole& h : board.holes) box.Add(Far(h.x), Far(h.y));
    if (box.Empty()) {
        box.Add(0, 0);
        box.Add(100, 100);
    }
    double w = box.maxX - box.minX, h = box.maxY - box.minY;
    const double size = std::max({w, h, 1e-6});
    if (w < size / 20) w = size / 20;
    if (h < size / 20) h = size / 20;
    const double u = size / 100;  // one hundredth of the board's larger side
    const double line = u * 0.25;
    const double margin = 5 * u;
    const double titleH = 7 * u;
    const double canvasW = w + 2 * margin;
    const double legendCols = 3;
    const double rowH = 4 * u;

    // Legend entries: what the picture holds, in a fixed order.
    std::vector<const Style*> legend = {&kBoardStyle};
    bool top = false, bottom = false, missing = false, plated = false, unplated = false;
    for (const Placement& p : board.placements) {
        if (!entryIndex.count({p.package, p.part})) missing = true;
        else if (p.side == "BOTTOM") bottom = true;
        else top = true;
    }
    for (const DrilledHole& hole : board.holes) (hole.plating == "NPTH" ? unplated : plated) = true;
    if (top) legend.push_back(&kTopStyle);
    if (bottom) legend.push_back(&kBottomStyle);
    if (plated) legend.push_back(&kPlatedStyle);
    if (unplated) legend.push_back(&kUnplatedStyle);
    if (missing) legend.push_back(&kMissingStyle);
    for (int k = static_cast<int>(OutlineKind::Other); k <= static_cast<int>(OutlineKind::PlaceRegion); ++k)
        for (const Outline& o : board.outlines)
            if (static_cast<int>(o.kind) == k) {
                legend.push_back(&KindStyle(o.kind));
                break;
            }
    // Labels need room: below about a 2u square of board per part they only pile up into ink, and
    // tens of thousands of text runs make the picture slow to show. Then the legend says so.
    const bool labels = static_cast<double>(board.placements.size()) * 4 * u * u <= w * h;
    const double legendRows = std::ceil(static_cast<double>(legend.size()) / legendCols) + (labels ? 0 : 1);
    const double legendTop = titleH + h + 2 * margin;
    const double canvasH = legendTop + legendRows * rowH + 8 * u;

    // The drawing group maps file coordinates (y up) onto the canvas (y down).
    const double tx = margin - box.minX, ty = titleH + margin + box.maxY;

    std::string s;
    // Room for the whole picture at once: a string that doubles as it fills holds up to twice the
    // picture for a moment, which for a board of long outlines is most of the memory a preview takes.
    size_t outlinePoints = 0;
    for (const Outline& o : board.outlines) outlinePoints += o.points.size();
    s.reserve(4096 + board.outlines.size() * 160 + board.placements.size() * 160 + board.holes.size() * 64 +
              outlinePoints * 16);
    s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    s += "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" version=\"1.2\""
         " baseProfile=\"tiny\" width=\"" + Fmt(kPixelWidth) + "\" height=\"" + Fmt(std::round(kPixelWidth * canvasH / canvasW)) +
         "\" viewBox=\"0 0 " + Fmt(canvasW) + " " + Fmt(canvasH) + "\">\n";
    const std::string title = (board.header.name.empty() ? std::string("(unnamed board)") : board.header.name) +
                              " - units " + (units.empty() ? std::string("?") : units) + ", IDF " + board.header.version;
    s += "<title>" + XmlText(title) + "</title>\n";
    s += "<rect x=\"0\" y=\"0\" width=\"" + Fmt(canvasW) + "\" height=\"" + Fmt(canvasH) + "\" fill=\"#ffffff\"/>\n";
    s += "<text x=\"" + Fmt(margin) + "\" y=\"" + Fmt(titleH * 0.75) + "\" font-family=\"DejaVu Sans, sans-serif\" font-size=\"" +
         Fmt(4 * u) + "\" fill=\"#000000\">" + XmlText(title) + "</text>\n";

    // Library outlines, once each, in board units.
    s += "<defs>\n";
    std::vector<bool> used(library.entries.size(), false);
    for (const Placement& p : board.placements) {
        auto it = entryIndex.find({p.package, p.part});
        if (it != entryIndex.end()) used[it->second] = true;
    }
    for (size_t i = 0; i < library.entries.size(); ++i) {
        if (!used[i]) continue;
        const LibraryEntry& e = library.entries[i];
        s += "<path id=\"e" + std::to_string(i) + "\" fill-rule=\"evenodd\" d=\"" +
             LoopsPath(e.points, UnitFactor(e.units, units)) + "\"/>\n";
    }
    s += "</defs>\n";

    s += "<g transform=\"matrix(1 0 0 -1 " + Fmt(tx) + " " + Fmt(ty) + ")\" stroke-linejoin=\"round\">\n";
    if (boardOutline)
        s += "<path" + StyleAttrs(kBoardStyle, 2 * line) + " fill-rule=\"evenodd\" d=\"" + LoopsPath(boardOutline->points, 1) +
             "\"/>\n";
    for (const Outline& o : board.outlines) {
        if (&o == boardOutline) continue;
        s += "<path" + StyleAttrs(KindStyle(o.kind), line) + " fill-rule=\"evenodd\" d=\"" + LoopsPath(o.points, 1) + "\"/>\n";
    }
    // Bottom first, so the top side lies over it as seen from above.
    for (int pass = 0; pass < 2; ++pass) {
        const bool bottomPass = pass == 0;
        std::string group;
        for (const Placement& p : board.placements) {
            auto it = entryIndex.find({p.package, p.part});
            if (it == entryIndex.end() || (p.side == "BOTTOM") != bottomPass) continue;
            // A bottom part is seen through the board: its outline is mirrored in x before it turns.
            group += "<use xlink:href=\"#e" + std::to_string(it->second) + "\" transform=\"translate(" + Fmt(Far(p.x)) + " " +
                     Fmt(Far(p.y)) + ")" + (p.rotation != 0 ? " rotate(" + Fmt(p.rotation) + ")" : std::string()) +
                     (bottomPass ? " scale(-1 1)" : "") + "\"/>\n";
        }
        if (!group.empty())
            s += "<g" + StyleAttrs(bottomPass ? kBottomStyle : kTopStyle, line) + ">\n" + group + "</g>\n";
    }
    std::string crosses;
    const double c = 2 * u;
    for (const Placement& p : board.placements) {
        if (entryIndex.count({p.package, p.part})) continue;
        const double x = Far(p.x), y = Far(p.y);
        crosses += "<path d=\"M" + Fmt(x - c) + " " + Fmt(y - c) + "L" + Fmt(x + c) + " " + Fmt(y + c) + "M" + Fmt(x - c) +
                   " " + Fmt(y + c) + "L" + Fmt(x + c) + " " + Fmt(y - c) + "\"/>\n";
    }
    if (!crosses.empty()) s += "<g" + StyleAttrs(kMissingStyle, 2 * line) + ">\n" + crosses + "</g>\n";
    for (int pass = 0; pass < 2; ++pass) {
        std::string group;
        for (const DrilledHole& hole : board.holes) {
            if ((hole.plating == "NPTH") != (pass == 1)) continue;
            group += "<circle cx=\"" + Fmt(Far(hole.x)) + "\" cy=\"" + Fmt(Far(hole.y)) + "\" r=\"" +
                     Fmt(Far(std::fabs(hole.diameter)) / 2) +
                     "\"/>\n";
        }
        if (!group.empty())
            s += "<g" + StyleAttrs(pass == 1 ? kUnplatedStyle : kPlatedStyle, line / 2) + ">\n" + group + "</g>\n";
    }
    s += "</g>\n";

    // Reference designators, upright, in the side's colour.
    for (int pass = 0; pass < (labels ? 3 : 0); ++pass) {
        const Style& style = pass == 0 ? kBottomStyle : pass == 1 ? kTopStyle : kMissingStyle;
        std::string group;
        for (const Placement& p : board.placements) {
            const bool hasEntry = entryIndex.count({p.package, p.part}) > 0;
            const int kind = !hasEntry ? 2 : p.side == "BOTTOM" ? 0 : 1;
            if (kind != pass) continue;
            group += "<text x=\"" + Fmt(Far(p.x) + tx) + "\" y=\"" + Fmt(ty - Far(p.y) + (pass == 2 ? 3.5 * u : 0)) + "\">" +
                     XmlText(p.refdes) + "</text>\n";
        }
        if (!group.empty())
            s += "<g font-family=\"DejaVu Sans, sans-serif\" font-size=\"" + Fmt(1.6 * u) + "\" text-anchor=\"middle\" fill=\"" +
                 style.stroke + "\">\n" + group + "</g>\n";
    }

    // Legend: a swatch and a label per thing drawn, in rows of three.
    const double colW = (canvasW - margin) / legendCols;
    s += "<g font-family=\"DejaVu Sans, sans-serif\" font-size=\"" + Fmt(2 * u) + "\" fill=\"#000000\">\n";
    for (size_t i = 0; i < legend.size(); ++i) {
        const Style& st = *legend[i];
        const double x = margin + static_cast<double>(i % 3) * colW;
        const double y = legendTop + std::floor(static_cast<double>(i) / legendCols) * rowH;
        if (&st == &kMissingStyle) {
            s += "<path" + StyleAttrs(st, 2 * line) + " d=\"M" + Fmt(x) + " " + Fmt(y) + "L" + Fmt(x + 2.5 * u) + " " +
                 Fmt(y + 2.5 * u) + "M" + Fmt(x) + " " + Fmt(y + 2.5 * u) + "L" + Fmt(x + 2.5 * u) + " " + Fmt(y) + "\"/>\n";
        } else if (&st == &kPlatedStyle || &st == &kUnplatedStyle) {
            s += "<circle" + StyleAttrs(st, line) + " cx=\"" + Fmt(x + 1.25 * u) + "\" cy=\"" + Fmt(y + 1.25 * u) +
                 "\" r=\"" + Fmt(1.1 * u) + "\"/>\n";
        } else {
            // The board swatch is outlined in grey: the board's own stroke colour stays the board's.
            const Style swatch = &st == &kBoardStyle ? Style{"#9e9e9e", st.fill, st.fillOpacity, 0, 0, ""} : st;
            s += "<rect" + StyleAttrs(swatch, line) + " x=\"" + Fmt(x) + "\" y=\"" + Fmt(y) + "\" width=\"" + Fmt(4 * u) +
                 "\" height=\"" + Fmt(2.5 * u) + "\"/>\n";
        }
        s += "<text x=\"" + Fmt(x + 5 * u) + "\" y=\"" + Fmt(y + 2 * u) + "\">" + XmlText(st.label) + "</text>\n";
    }
    if (!labels)
        s += "<text x=\"" + Fmt(margin) + "\" y=\"" + Fmt(legendTop + (legendRows - 1) * rowH + 2 * u) +
             "\">reference designators left out: " + std::to_string(board.placements.size()) +
             " parts, too dense to read</text>\n";
    s += "</g>\n";

    // Scale bar: a round length near a quarter of the board's width, in the file's unit.
    const double bar = ScaleLength(w / 4);
    const double barY = legendTop + legendRows * rowH + 3 * u;
    const std::string unitName = units == "THOU" ? "thou" : units == "MM" ? "mm" : units;
    s += "<g stroke=\"#000000\" stroke-width=\"" + Fmt(line) + "\" fill=\"#000000\">\n";
    s += "<rect x=\"" + Fmt(margin) + "\" y=\"" + Fmt(barY) + "\" width=\"" + Fmt(bar) + "\" height=\"" + Fmt(u) + "\"/>\n";
    s += "<rect x=\"" + Fmt(margin + bar / 2) + "\" y=\"" + Fmt(barY) + "\" width=\"" + Fmt(bar / 2) + "\" height=\"" + Fmt(u) +
         "\" fill=\"#ffffff\"/>\n";
    s += "<text x=\"" + Fmt(margin + bar + 2 * u) + "\" y=\"" + Fmt(barY + u) + "\" stroke=\"none\" font-family=\"DejaVu Sans, "
         "sans-serif\" font-size=\"" + Fmt(2 * u) + "\">" + XmlText(Fmt(bar) + " " + unitName) + "</text>\n";
    s += "</g>\n";
    s += "</svg>\n";
    return s;
}

std::string PreviewSvgFromTexts(std::string_view boardText, std::string_view libraryText) {
    IdfInput boardInput = IdfInput::FromText(boardText, "board");
    IdfInput libraryInput = IdfInput::FromText(libraryText, "library");
    const BoardModel board = ReadBoard(boardInput, {});
    const LibraryModel library = ReadLibrary(libraryInput, {});
    return DrawPreviewSvg(board, library);
}

std::string PreviewSvgFromFiles(const std::string& boardPath, const std::string& libraryPath) {
    // Both files are opened before either is read, so a missing one is said before any work.
    IdfInput boardInput = IdfInput::FromFile(boardPath);
    IdfInput libraryInput = IdfInput::FromFile(libraryPath);
    const BoardModel board = ReadBoard(boardInput, {});
    const LibraryModel library = ReadLibrary(libraryInput, {});
    return DrawPreviewSvg(board, library);
}

}  // namespace corvane::idf
