#pragma once
// The point lines of a library entry: one outline's points, already relative to the component's
// position and mirrored for the bottom side, converted to output units, turned back to the
// component's unrotated orientation and laid out in columns.

#include <cstdint>
#include <string>
#include <vector>

#include "base/export_context_fwd.h"
#include "base/output_units.h"
#include "design/design_model.h"
#include "outline/arc_geometry.h"

namespace corvane::library {

struct PlanePoint {
    double x = 0, y = 0;
};

// A length in design units as output units. In inch the value goes through thou and keeps at most
// the first 8 characters of its thou text, so the inch value carries no more digits than that.
// Throws SectionStop when the length does not convert or the cut thou text cannot be read back.
double ToOutputUnits(double designUnits, const base::OutputUnit& unit, int32_t unitDivisor, char separator);

// Turns a point (output units) back by the component's rotation in degrees: by -rotation on the
// top side, by +rotation on the bottom side, whose x arrives already mirrored. Rotations of exactly
// 0, 90, 180 and 270 are exact; any other is rounded to three decimals.
PlanePoint RotateBack(double x, double y, double rotation, bool bottom);

// Appends spaces while the text is not longer than width (a shorter text ends at width + 1).
std::string PadRight(std::string text, size_t width);

// Writes the point lines of one outline to the library file. points are in design units, relative
// to the component's position, x and angle negated on the bottom, loop numbers within the entry. circleCentre is the outline's second
// point as read from the host (relative to the component's position, x not yet mirrored): in IDF
// 3.0 a three-point full circle is written as that centre and one point with the angle 360.
// rotation in degrees; unit is the entry's output unit.
void WritePointLines(base::ExportContext& ctx, std::vector<outline::WrittenPoint> points, PlanePoint circleCentre,
                     bool bottom, double rotation, const base::OutputUnit& unit);

}  // namespace corvane::library
