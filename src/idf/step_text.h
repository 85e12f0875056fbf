#pragma once
// The text of a STEP file (ISO 10303-21, AP214, schema AUTOMOTIVE_DESIGN), entity by entity:
// extruded solids as boundary representations with planes for straight edges and circles and
// cylinders for arcs, products with their shapes, an assembly that places a product once per
// occurrence, and colours. Lengths in millimetres.

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "idf/step_solids.h"

namespace corvane::idf::step {

struct Rgb {
    double r = 0, g = 0, b = 0;  // 0 to 1
};

class StepText {
public:
    struct Product {
        int definition = 0;      // PRODUCT_DEFINITION
        int representation = 0;  // its shape representation
        int origin = 0;          // the representation's own axes, what an occurrence moves
    };

    // The header and the contexts every representation shares. `timeStamp` as ISO 8601 or empty.
    StepText(std::string_view fileName, std::string_view timeStamp, std::string_view system);

    // The solid of a plan extruded from z0 to z1 (mm, z0 < z1); returns its MANIFOLD_SOLID_BREP.
    int Extrusion(const Profile& profile, double z0, double z1);

    // A product whose shape is the given solids.
    Product Part(std::string_view name, const std::vector<int>& solids);
    // Axes in an assembly: origin (mm), and where the placed product's z and x axes point.
    int Placement(double x, double y, double z, const std::array<double, 3>& zAxis, const std::array<double, 3>& xAxis);
    // A product made of occurrences of others, each at one of `placements`.
    Product Assembly(std::string_view name, const std::vector<int>& placements);
    // `child` placed in `parent` at `placement` (made by Placement, listed in the assembly) under `name`.
    void Occurrence(const Product& parent, const Product& child, int placement, std::string_view name);
    // The solids' colour in every system that shows colours.
    void Colour(const std::vector<int>& solids, Rgb colour);

    // The whole file; the text is moved out.
    std::string Finish();

private:
    // A corner of a loop at both levels: its points, vertices, and the edge rising from one to the other.
    struct Corner {
        int lowPoint = 0, highPoint = 0, low = 0, high = 0, rise = 0;
    };
    // The side face of one edge of a loop: its edges at both levels and its surface.
    struct Side {
        int low = 0, high = 0, surface = 0;
        bool outward = true;  // the surface's own normal points out of the solid
    };

    Product MakeProduct(std::string_view name, const std::vector<int>& members, bool solids);
    // "#n=KEYWORD(arguments)", for entities written a few times a file.
    int Entity(std::string_view keyword, std::string_view arguments);
    static std::string Id(int id);
    // "#n=KEYWORD('',#ref,...)" and "#n=KEYWORD('',#ref,...,value)".
    int Item(std::string_view keyword, std::initializer_list<int> refs);
    int Item(std::string_view keyword, std::initializer_list<int> refs, double value);
    Corner MakeCorner(Vec2 at, double z0, double z1);
    Side StraightSide(const Edge& e, const Corner& from, const Corner& to);
    Side RoundSide(const Edge& e, const Corner& from, const Corner& to, double z0, double z1);
    int Open(std::string_view keyword);
    void Close() { text_ += ");\n"; }
    void Real(double v);
    void Str(std::string_view s);
    void Ref(int id);
    void RefList(const std::vector<int>& ids);

    int Triple(std::string_view keyword, double x, double y, double z);
    int Point(double x, double y, double z);
    int Direction(double x, double y, double z);
    int Axis(int point, int zDirection, int xDirection);
    int Curve(int edgeStart, int edgeEnd, int curve, bool sameSense);
    int Oriented(int edge, bool forward);
    int Bound(const std::vector<int>& orientedEdges, bool outer);
    int Face(const std::vector<int>& bounds, int surface, bool sameSense);

    std::string text_;
    int next_ = 1;
    int context_ = 0, productContext_ = 0, definitionContext_ = 0;
    int up_ = 0, down_ = 0, east_ = 0, upStep_ = 0;
    std::array<int, 27> axisDirections_{};  // directions of -1, 0, 1 components, made once
    std::vector<int> products_, styled_;
};

}  // namespace corvane::idf::step
