#pragma once
// Where a library outline lands on the board for one placement: the one rule of the program for
// turning and mirroring a part, as the IDF readers of KiCad (idf2vrml) and FreeCAD apply it. The
// outline is turned about the part's origin by the placement's angle; a bottom part is then
// mirrored about the y axis through its origin (x negated), because it is seen through the board.
//
// In three dimensions the same bottom rule is a proper rotation: mirroring x while the body
// extrudes downward (z negated) is a half turn about the y axis, so a bottom part stays a rigid
// copy of its library shape.

#include <optional>
#include <string_view>

namespace corvane::idf {

// Whether a placement's side is the board's bottom. IDF writes its keywords in upper case, but
// readers of other exporters' files take "bottom" and "Bottom" the same: so does every use here,
// the picture and the 3D model alike, so the two never disagree about a part's side.
bool IsBottomSide(std::string_view side);

// Millimetres per unit of a units keyword: MM and THOU of IDF, and the INCH and CM the translator
// itself writes outside strict IDF; none for any other text. A library entry in other units than
// its board is scaled by the ratio of the two wherever it is placed.
std::optional<double> MillimetresPerUnit(std::string_view units);

struct BoardPoint {
    double x = 0, y = 0;
};

struct PlacementTransform {
    double x = 0, y = 0;        // the placement's origin, board units
    double cos = 1, sin = 0;    // of the placement's angle
    bool bottom = false;
};

// `rotationDegrees` counter-clockwise as the file gives it; whole quarter turns are exact.
PlacementTransform MakePlacementTransform(double x, double y, double rotationDegrees, bool bottom);

// A library point (relative to the part's origin, in board units) on the board.
BoardPoint PlaceLibraryPoint(const PlacementTransform& t, double libraryX, double libraryY);

// An arc's included angle on the board: mirroring turns its direction round.
double PlaceArcAngle(const PlacementTransform& t, double angleDegrees);

// The part's own axes in board space: where its x axis points and its z axis (+z up from the top
// face, -z down from the bottom face).
struct PlacementAxes {
    double x[3];
    double z[3];
};
PlacementAxes PlacementFrame(const PlacementTransform& t);

}  // namespace corvane::idf
