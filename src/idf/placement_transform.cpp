#include "idf/placement_transform.h"

#include <cctype>
#include <cmath>
#include <numbers>

namespace corvane::idf {

bool IsBottomSide(std::string_view side) {
    constexpr std::string_view kBottom = "BOTTOM";
    if (side.size() != kBottom.size()) return false;
    for (size_t i = 0; i < side.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(side[i])) != kBottom[i]) return false;
    return true;
}

std::optional<double> MillimetresPerUnit(std::string_view units) {
    if (units == "MM") return 1.0;
    if (units == "THOU") return 0.0254;
    if (units == "INCH") return 25.4;
    if (units == "CM") return 10.0;
    return std::nullopt;
}

PlacementTransform MakePlacementTransform(double x, double y, double rotationDegrees, bool bottom) {
    PlacementTransform t;
    t.x = x;
    t.y = y;
    t.bottom = bottom;
    const double turns = rotationDegrees / 90;
    const double whole = std::round(turns);
    if (std::fabs(turns - whole) < 1e-12 && std::fabs(whole) < 1e9) {
        // Quarter turns exactly, so a part at 90 degrees lies on the board's grid without a
        // 6e-17 residue in its corners.
        static constexpr double kCos[4] = {1, 0, -1, 0};
        static constexpr double kSin[4] = {0, 1, 0, -1};
        const long q = static_cast<long>(whole) % 4;
        const int i = static_cast<int>(q < 0 ? q + 4 : q);
        t.cos = kCos[i];
        t.sin = kSin[i];
    } else {
        const double a = rotationDegrees * std::numbers::pi / 180;
        t.cos = std::cos(a);
        t.sin = std::sin(a);
    }
    return t;
}

BoardPoint PlaceLibraryPoint(const PlacementTransform& t, double libraryX, double libraryY) {
    const double rx = t.cos * libraryX - t.sin * libraryY;
    const double ry = t.sin * libraryX + t.cos * libraryY;
    return {t.x + (t.bottom ? -rx : rx), t.y + ry};
}

double PlaceArcAngle(const PlacementTransform& t, double angleDegrees) { return t.bottom ? -angleDegrees : angleDegrees; }

PlacementAxes PlacementFrame(const PlacementTransform& t) {
    // The images of the library's x and z axes under the rule above: (cos, sin) turned, then x
    // negated for the bottom, where z points down.
    PlacementAxes a{{t.bottom ? -t.cos : t.cos, t.sin, 0}, {0, 0, t.bottom ? -1.0 : 1.0}};
    return a;
}

}  // namespace corvane::idf
