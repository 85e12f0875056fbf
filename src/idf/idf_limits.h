#pragma once
// Values that strict IDF readers refuse although the format's grammar lets them through. The strict
// writers keep to them and the checker holds every file to them, by these same figures.

#include <string_view>

namespace corvane::idf {

// The smallest drilled hole a reader takes, in millimetres (0.03937 thou).
inline constexpr double kMinDrillMm = 0.001;

// No coordinate of a file reaches this far, in the file's own unit; a figure beyond it is a fault.
inline constexpr double kMaxCoordinate = 1e9;

// The designator of a placed part that has none.
inline constexpr std::string_view kNoRefDes = "NOREFDES";

// Millimetres in one unit of a file whose units field is `units` (THOU, else millimetres).
inline double MillimetresPerUnit(std::string_view units) { return units == "THOU" ? 0.0254 : 1.0; }

// Whether a drilled hole of this diameter (file units) is too small for a reader.
inline bool DrillTooSmall(double diameter, double millimetresPerUnit) {
    return !(diameter * millimetresPerUnit >= kMinDrillMm);
}

}  // namespace corvane::idf
