#include "library/point_lines.h"

#include <cmath>

#include "base/export_context.h"
#include "base/number_format.h"
#include "base/section_stop.h"

namespace corvane::library {

namespace {

// Nearest integer, halves to the even neighbour, for any magnitude a coordinate can have.
double RoundHalfEven(double value) {
    double lower = std::floor(value);
    double rest = value - lower;
    if (rest > 0.5) return lower + 1;
    if (rest < 0.5) return lower;
    return std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
}

double RoundToThousandths(double value) { return RoundHalfEven(value * 1000) / 1000; }

// A number text as it goes into a point line: with chkLocale the comma of a comma locale becomes a
// point, as the target systems expect.
std::string CoordinateText(const base::ExportContext& ctx, double value) {
    return base::NumberText(value, ctx.Separator(), ctx.options.ReplaceNumberCommas());
}

bool LeftOut(const base::ExportContext& ctx, int16_t loop) { return ctx.options.chkCutouts == 1 && loop > 0; }

}  // namespace

double ToOutputUnits(double designUnits, const base::OutputUnit& unit, int32_t unitDivisor, char separator) {
    if (!unit.viaThou) return base::OutputLength(designUnits, unitDivisor);
    double thou = base::OutputLength(designUnits, base::kOutputUnits[base::kUnitsThou].divisor);
    std::string text = base::NumberText(thou, separator);
    if (text.size() > 8 && !base::GeneralRead(std::string_view(text).substr(0, 8), separator, thou))
        throw base::SectionStop("inch coordinate cannot be converted");
    return thou / 1000;
}

PlanePoint RotateBack(double x, double y, double rotation, bool bottom) {
    if (rotation == 0) return {x, y};
    if (rotation == 90) return bottom ? PlanePoint{-y, x} : PlanePoint{y, -x};
    if (rotation == 180) return {-x, -y};
    if (rotation == 270) return bottom ? PlanePoint{y, -x} : PlanePoint{-y, x};

    const double pi = 4 * std::atan(1.0);
    const double d = std::sqrt(x * x + y * y);
    double a = 0;
    if (x != 0) a = std::atan(y / x);
    else if (y != 0) a = std::copysign(pi / 2, y);
    if (bottom) a = -a;
    const double b = a - rotation * pi / 180;
    double xr = RoundToThousandths(d * std::cos(b));
    double yr = RoundToThousandths(d * std::sin(b));
    // The arctangent only covers the right half-plane; a point on the left is its mirror image
    // through the origin.
    if (x < 0) {
        xr = -xr;
        yr = -yr;
    }
    if (bottom) yr = -yr;
    return {xr, yr};
}

std::string PadRight(std::string text, size_t width) {
    if (text.size() <= width) text.append(width + 1 - text.size(), ' ');
    return text;
}

void WritePointLines(base::ExportContext& ctx, std::vector<outline::WrittenPoint> points, PlanePoint circleCentre,
                     bool bottom, double rotation, const base::OutputUnit& unit) {
    const char sep = ctx.Separator();
    const int32_t divisor = ctx.run.UnitDivisor;
    // Strict IDF keeps the design's points: a quarter turn given as -90 or 450 is turned back
    // exactly, as 270 and 90 are, instead of through the rounded general rotation.
    double turn = rotation;
    if (ctx.options.Strict()) {
        turn = std::fmod(rotation, 360.0);
        if (turn < 0) turn += 360;
    }
    // IDF 3.0 has its own form for an outline of three points whose second point ends a half
    // circle: a full circle (two half circles) becomes its centre and one point with 360 degrees.
    // Strict loops arrive with their circles already in that form.
    const bool threePoint = points.size() == 3 && ctx.options.IsIdf3() && !ctx.options.Strict();
    const bool fullCircle =
        threePoint && std::fabs(points[1].angle) == 180 && std::fabs(points[2].angle) == 180;
    if (fullCircle) {
        points[0].x = bottom ? -circleCentre.x : circleCentre.x;
        points[0].y = circleCentre.y;
    }

    // The line of the second point of a three-point outline waits until the third point shows
    // whether the outline is a circle; it belongs to this outline only.
    bool held = false;
    std::string heldLine;
    PlanePoint second;
    int16_t secondLoop = 0;

    for (size_t j = 0; j < points.size(); ++j) {
        const outline::WrittenPoint& p = points[j];
        if (threePoint && j == 2 && fullCircle) {
            if (!LeftOut(ctx, secondLoop)) {
                std::string x, y;
                if (ctx.options.ReplaceNumberCommas()) {
                    x = CoordinateText(ctx, second.x);
                    y = CoordinateText(ctx, second.y);
                } else {
                    x = base::NumberItem(second.x, sep);
                    y = base::NumberItem(second.y, sep);
                }
                outline::WritePointLine(ctx.out.library, secondLoop, sep, x, y, base::NumberItem(360, sep));
            }
            continue;
        }

        const double x = ToOutputUnits(p.x, unit, divisor, sep);
        const double y = ToOutputUnits(p.y, unit, divisor, sep);
        const PlanePoint r = RotateBack(x, y, turn, bottom);
        const double angle = static_cast<double>(p.angle);

        if (threePoint && j == 1 && std::fabs(p.angle) == 180) {
            // Built from plain number texts: the held line never passes through ReplaceCommas.
            std::string line = PadRight(base::NumberText(p.loop, sep), 10) + base::NumberText(r.x, sep);
            line = PadRight(std::move(line), 30) + base::NumberText(r.y, sep);
            line = PadRight(std::move(line), 50) + base::NumberText(angle, sep);
            held = true;
            heldLine = std::move(line);
            second = r;
            secondLoop = p.loop;
            continue;
        }
        if (threePoint && j == 2 && held && !LeftOut(ctx, secondLoop)) ctx.out.library.Line(heldLine);
        if (LeftOut(ctx, p.loop)) continue;
        outline::WritePointLine(ctx.out.library, p.loop, sep, CoordinateText(ctx, r.x), CoordinateText(ctx, r.y),
                                CoordinateText(ctx, angle));
    }
}

}  // namespace corvane::library
