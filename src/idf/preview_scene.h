#pragma once
// What a picture of an IDF board file and library file shows, worked out once for the two pictures
// the program draws: the SVG file (idf_preview.h) and the window's board viewer. Which library
// entry each placement uses and where its outline lands (the one placement rule,
// placement_transform.h), the extent of each thing drawn, the colours and the legend. Lengths are
// in the board file's units; angles in degrees, counter-clockwise in the file's y-up frame.

#include <cmath>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "idf/idf_model.h"
#include "idf/placement_transform.h"

namespace corvane::idf {

// Lines and markers are sized in pixels of the screen (or of the SVG picture at its own size), not
// in the board's units: a line is as thin and a cross as small on a board of a metre as on one of
// a centimetre, and at every zoom.
inline constexpr double kBoardStrokePx = 2;    // the board outline and its cut-outs
inline constexpr double kLineStrokePx = 1;     // part outlines, other outlines and keep-outs
inline constexpr double kHoleStrokePx = 0.75;  // the rim of a drilled hole
inline constexpr double kMarkerStrokePx = 1.5;  // the cross of a part without library entry
inline constexpr double kMarkerHalfPx = 5;      // half the width of that cross
inline constexpr double kMarkerMinHalfPx = 1.5;  // ... where so many are in view that it shrinks

// Half the width of the crosses when `markers` of them share `areaPx` square pixels: kMarkerHalfPx
// while they cover at most a sixteenth of that area, smaller (down to kMarkerMinHalfPx) where more
// would cover the board: a marker says where a part is, it must not hide the others.
double MarkerHalfPx(double areaPx, std::size_t markers);

// Each kind of thing drawn, in the order of its legend entry.
enum class PreviewInk {
    Board,
    TopPart,
    BottomPart,
    PlatedHole,
    UnplatedHole,
    MissingEntry,
    Panel,
    Other,
    RouteOutline,
    PlaceOutline,
    RouteKeepout,
    ViaKeepout,
    PlaceKeepout,
    PlaceRegion,
};

struct PreviewStyle {
    const char* stroke;  // "#rrggbb"
    const char* fill;    // "#rrggbb", or "none"
    double fillOpacity;
    double dashPx, gapPx;  // 0: a solid line
    const char* label;     // the legend's text
};

// One colour per kind, none close to another, so each stays told apart (and a test can find the
// board's own outline by its colour).
const PreviewStyle& StyleOf(PreviewInk ink);
PreviewInk InkOf(OutlineKind kind);

// Everything outside ±kFarthest is drawn at that bound: a file may hold 1e308, and the extent of
// a picture spanning two of them would be infinite. A trillion of the file's units (in millimetres,
// a million kilometres) leaves every sum, difference and scaling of a drawing finite.
inline constexpr double kFarthest = 1e12;
inline double Far(double v) { return v < -kFarthest ? -kFarthest : v > kFarthest ? kFarthest : v; }

struct PreviewBox {
    double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL;
    void Add(double x, double y);
    void Add(const PreviewBox& other);
    bool Empty() const { return minX > maxX; }
};

// One step of drawing an outline's loops: each loop a closed figure of lines and arcs, or a circle.
struct PathStep {
    enum class Kind { Move, Line, Arc, Circle, Close };
    Kind kind = Kind::Move;
    double x = 0, y = 0;      // the point reached; a circle's centre
    double r = 0;             // the radius of an arc or a circle
    double cx = 0, cy = 0;    // an arc's centre
    double startDegrees = 0;  // an arc's start point, seen from its centre
    double sweepDegrees = 0;  // an arc's included angle, counter-clockwise positive
};

// Walks the loops of a point list (loop labels as the file gives them; a loop of two points whose
// second has the angle 360 is a circle about the first). `scale` multiplies every length (library
// units into board units). A point list of arcs whose angle is 0, ±360 or more, or whose chord is
// 0, draws them as lines.
void ForEachPathStep(const std::vector<LoopPoint>& points, double scale, const std::function<void(const PathStep&)>& step);

// What those loops cover, arcs by the points they pass through.
PreviewBox LoopsExtent(const std::vector<LoopPoint>& points, double scale);

// A placement's map from library points (in board units) to the board, as the affine matrix
// x' = a x + c y + e, y' = b x + d y + f: the placement rule itself, taken at three points.
struct PreviewAffine {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
};
PreviewAffine AffineOf(const PlacementTransform& t);

struct PlacedPart {
    std::size_t placement = 0;        // in the board's placements
    std::size_t entry = kNoEntry;     // in the library's entries
    bool bottom = false;
    PlacementTransform transform;     // its position within ±kFarthest
    PreviewBox box;                   // its outline on the board; its position alone without entry
    static constexpr std::size_t kNoEntry = static_cast<std::size_t>(-1);
};

struct PreviewScene {
    const Outline* boardOutline = nullptr;  // the first board or panel outline, when there is one
    std::vector<double> entryScale;         // per library entry: its lengths in board units
    std::vector<bool> entryUsed;            // per library entry: a placement uses it
    std::vector<PlacedPart> parts;          // one per placement, in file order
    PreviewBox extent;                      // outlines, placements and holes: what the picture frames
    std::vector<PreviewInk> legend;         // what the picture holds, in legend order
    std::size_t missing = 0;                // placements without library entry
};

// A placement uses the library entry of its package (geometry) name and part number.
PreviewScene MakePreviewScene(const BoardModel& board, const LibraryModel& library);

// Library lengths in the board's unit: MM, THOU, INCH and CM convert (MillimetresPerUnit); a unit
// not known on either side leaves them as they are.
double UnitFactor(const std::string& from, const std::string& to);

// The unit as the picture names it: "mm", "thou", else the file's own keyword.
std::string UnitName(const std::string& units);

}  // namespace corvane::idf
