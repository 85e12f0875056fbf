#include "idf/step_text.h"

#include <charconv>
#include <cmath>

namespace corvane::idf::step {

namespace {

constexpr const char* kHex = "0123456789ABCDEF";

// Long lists are broken into lines of this many items, so no line grows with the design.
constexpr size_t kItemsPerLine = 16;

}  // namespace

StepText::StepText(std::string_view fileName, std::string_view timeStamp, std::string_view system) {
    text_.reserve(1 << 20);
    text_ += "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('3D model of a printed circuit board from IDF'),'2;1');\n";
    text_ += "FILE_NAME(";
    Str(fileName);
    text_ += ',';
    Str(timeStamp);
    text_ += ",(''),(''),";
    Str(system);
    text_ += ',';
    Str(system);
    text_ += ",'');\nFILE_SCHEMA(('AUTOMOTIVE_DESIGN { 1 0 10303 214 1 1 1 1 }'));\nENDSEC;\nDATA;\n";

    const int application = Open("APPLICATION_CONTEXT");
    text_ += "'automotive design'";
    Close();
    Open("APPLICATION_PROTOCOL_DEFINITION");
    text_ += "'international standard','automotive_design',2000,";
    Ref(application);
    Close();
    productContext_ = Open("PRODUCT_CONTEXT");
    text_ += "'',";
    Ref(application);
    text_ += ",'mechanical'";
    Close();
    definitionContext_ = Open("PRODUCT_DEFINITION_CONTEXT");
    text_ += "'part definition',";
    Ref(application);
    text_ += ",'design'";
    Close();
    const int length = next_++;
    text_ += "#" + std::to_string(length) + "=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));\n";
    const int angle = next_++;
    text_ += "#" + std::to_string(angle) + "=(NAMED_UNIT(*)PLANE_ANGLE_UNIT()SI_UNIT($,.RADIAN.));\n";
    const int solidAngle = next_++;
    text_ += "#" + std::to_string(solidAngle) + "=(NAMED_UNIT(*)SI_UNIT($,.STERADIAN.)SOLID_ANGLE_UNIT());\n";
    const int uncertainty = Open("UNCERTAINTY_MEASURE_WITH_UNIT");
    text_ += "LENGTH_MEASURE(1.E-07),";
    Ref(length);
    text_ += ",'distance_accuracy_value','confusion accuracy'";
    Close();
    context_ = next_++;
    text_ += "#" + std::to_string(context_) + "=(GEOMETRIC_REPRESENTATION_CONTEXT(3)GLOBAL_UNCERTAINTY_ASSIGNED_CONTEXT((#" +
             std::to_string(uncertainty) + "))GLOBAL_UNIT_ASSIGNED_CONTEXT((#" + std::to_string(length) + ",#" +
             std::to_string(angle) + ",#" + std::to_string(solidAngle) + "))REPRESENTATION_CONTEXT('',''));\n";

    up_ = Direction(0, 0, 1);
    down_ = Direction(0, 0, -1);
    east_ = Direction(1, 0, 0);
    upStep_ = Item("VECTOR", {up_}, 1);
}

int StepText::Open(std::string_view keyword) {
    const int id = next_++;
    text_ += '#';
    char buf[16];
    auto res = std::to_chars(buf, buf + sizeof buf, id);
    text_.append(buf, res.ptr);
    text_ += '=';
    text_ += keyword;
    text_ += '(';
    return id;
}

void StepText::Real(double v) {
    // Residues of rounding (a sine of 180 degrees) are written as the 0 they stand for.
    if (!std::isfinite(v) || std::fabs(v) < 1e-13) v = 0;
    char buf[40];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 12);
    const std::string_view s(buf, static_cast<size_t>(res.ptr - buf));
    // A STEP real always has a point, and writes its exponent with E.
    const size_t e = s.find('e');
    const std::string_view mantissa = s.substr(0, e);
    text_ += mantissa;
    if (mantissa.find('.') == std::string_view::npos) text_ += '.';
    if (e != std::string_view::npos) {
        text_ += 'E';
        text_ += s.substr(e + 1);
    }
}

void StepText::Str(std::string_view s) {
    text_ += '\'';
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\'') {
            text_ += "''";
        } else if (c == '\\') {
            text_ += "\\\\";
        } else if (c < 0x20 || c == 0x7f) {
            text_ += ' ';
        } else if (c >= 0x80) {
            // Bytes of the file's own code page, taken as ISO 8859-1.
            text_ += "\\X\\";
            text_ += kHex[c >> 4];
            text_ += kHex[c & 15];
        } else {
            text_ += ch;
        }
    }
    text_ += '\'';
}

void StepText::Ref(int id) {
    text_ += '#';
    char buf[16];
    auto res = std::to_chars(buf, buf + sizeof buf, id);
    text_.append(buf, res.ptr);
}

void StepText::RefList(const std::vector<int>& ids) {
    text_ += '(';
    for (size_t i = 0; i < ids.size(); ++i) {
        if (i > 0) text_ += i % kItemsPerLine == 0 ? ",\n" : ",";
        Ref(ids[i]);
    }
    text_ += ')';
}

int StepText::Triple(std::string_view keyword, double x, double y, double z) {
    const int id = Open(keyword);
    text_ += "'',(";
    Real(x);
    text_ += ',';
    Real(y);
    text_ += ',';
    Real(z);
    text_ += ')';
    Close();
    return id;
}

int StepText::Point(double x, double y, double z) { return Triple("CARTESIAN_POINT", x, y, z); }

int StepText::Direction(double x, double y, double z) {
    // The axis directions recur in every solid: each is written once.
    auto unit = [](double v) { return v == 0 || v == 1 || v == -1; };
    if (!unit(x) || !unit(y) || !unit(z)) return Triple("DIRECTION", x, y, z);
    int& cached = axisDirections_[static_cast<size_t>((x + 1) * 9 + (y + 1) * 3 + (z + 1))];
    if (cached == 0) cached = Triple("DIRECTION", x, y, z);
    return cached;
}

int StepText::Axis(int point, int zDirection, int xDirection) {
    return Item("AXIS2_PLACEMENT_3D", {point, zDirection, xDirection});
}

int StepText::Curve(int edgeStart, int edgeEnd, int curve, bool sameSense) {
    const int id = Open("EDGE_CURVE");
    text_ += "'',";
    Ref(edgeStart);
    text_ += ',';
    Ref(edgeEnd);
    text_ += ',';
    Ref(curve);
    text_ += sameSense ? ",.T." : ",.F.";
    Close();
    return id;
}

int StepText::Oriented(int edge, bool forward) {
    const int id = Open("ORIENTED_EDGE");
    text_ += "'',*,*,";
    Ref(edge);
    text_ += forward ? ",.T." : ",.F.";
    Close();
    return id;
}

int StepText::Bound(const std::vector<int>& orientedEdges, bool outer) {
    const int loop = Open("EDGE_LOOP");
    text_ += "'',";
    RefList(orientedEdges);
    Close();
    const int id = Open(outer ? "FACE_OUTER_BOUND" : "FACE_BOUND");
    text_ += "'',";
    Ref(loop);
    text_ += ",.T.";
    Close();
    return id;
}

int StepText::Face(const std::vector<int>& bounds, int surface, bool sameSense) {
    const int id = Open("ADVANCED_FACE");
    text_ += "'',";
    RefList(bounds);
    text_ += ',';
    Ref(surface);
    text_ += sameSense ? ",.T." : ",.F.";
    Close();
    return id;
}

std::string StepText::Id(int id) { return "#" + std::to_string(id); }

int StepText::Entity(std::string_view keyword, std::string_view arguments) {
    const int id = Open(keyword);
    text_ += arguments;
    Close();
    return id;
}

int StepText::Item(std::string_view keyword, std::initializer_list<int> refs) {
    const int id = Open(keyword);
    text_ += "''";
    for (int r : refs) {
        text_ += ',';
        Ref(r);
    }
    Close();
    return id;
}

int StepText::Item(std::string_view keyword, std::initializer_list<int> refs, double value) {
    const int id = Open(keyword);
    text_ += "''";
    for (int r : refs) {
        text_ += ',';
        Ref(r);
    }
    text_ += ',';
    Real(value);
    Close();
    return id;
}

StepText::Corner StepText::MakeCorner(Vec2 at, double z0, double z1) {
    Corner c;
    c.lowPoint = Point(at.x, at.y, z0);
    c.highPoint = Point(at.x, at.y, z1);
    c.low = Item("VERTEX_POINT", {c.lowPoint});
    c.high = Item("VERTEX_POINT", {c.highPoint});
    c.rise = Curve(c.low, c.high, Item("LINE", {c.lowPoint, upStep_}), true);
    return c;
}

StepText::Side StepText::StraightSide(const Edge& e, const Corner& from, const Corner& to) {
    const double dx = e.b.x - e.a.x, dy = e.b.y - e.a.y, len = std::hypot(dx, dy);
    const int along = Direction(dx / len, dy / len, 0);
    const int step = Item("VECTOR", {along}, len);
    Side side;
    side.low = Curve(from.low, to.low, Item("LINE", {from.lowPoint, step}), true);
    side.high = Curve(from.high, to.high, Item("LINE", {from.highPoint, step}), true);
    // Loops run with the solid on their left, so outward is to the right of travel.
    side.surface = Item("PLANE", {Axis(from.lowPoint, Direction(dy / len, -dx / len, 0), along)});
    side.outward = true;
    return side;
}

StepText::Side StepText::RoundSide(const Edge& e, const Corner& from, const Corner& to, double z0, double z1) {
    // The circle's parameter starts opposite the arc's middle (at the point of a full circle), so
    // no arc runs over the seam of its circle or cylinder.
    double rx, ry;
    if (e.IsCircle()) {
        rx = e.a.x - e.centre.x;
        ry = e.a.y - e.centre.y;
    } else {
        const double mid = std::atan2(e.a.y - e.centre.y, e.a.x - e.centre.x) + e.sweep / 2;
        rx = -std::cos(mid);
        ry = -std::sin(mid);
    }
    const double rl = std::hypot(rx, ry);
    const int reference = Direction(rx / rl, ry / rl, 0);
    const int lowAxis = Axis(Point(e.centre.x, e.centre.y, z0), up_, reference);
    const int highAxis = Axis(Point(e.centre.x, e.centre.y, z1), up_, reference);
    const bool ccw = e.sweep > 0;
    Side side;
    side.low = Curve(from.low, to.low, Item("CIRCLE", {lowAxis}, e.radius), ccw);
    side.high = Curve(from.high, to.high, Item("CIRCLE", {highAxis}, e.radius), ccw);
    side.surface = Item("CYLINDRICAL_SURFACE", {lowAxis}, e.radius);
    // Counter-clockwise, the solid lies towards the centre: the cylinder's own normal points out
    // of it. Clockwise, into it.
    side.outward = ccw;
    return side;
}

int StepText::Extrusion(const Profile& profile, double z0, double z1) {
    std::vector<int> faces, topBounds, bottomBounds;
    std::vector<Corner> corners;
    std::vector<Side> sides;
    for (size_t li = 0; li < profile.loops.size(); ++li) {
        const std::vector<Edge>& edges = profile.loops[li].edges;
        const size_t m = edges.size();
        corners.clear();
        sides.clear();
        for (const Edge& e : edges) corners.push_back(MakeCorner(e.a, z0, z1));
        for (size_t k = 0; k < m; ++k) {
            const Corner& from = corners[k];
            const Corner& to = corners[(k + 1) % m];
            sides.push_back(edges[k].IsArc() ? RoundSide(edges[k], from, to, z0, z1) : StraightSide(edges[k], from, to));
            const Side& side = sides.back();
            const int bound = Bound({Oriented(side.low, true), Oriented(to.rise, true), Oriented(side.high, false),
                                     Oriented(from.rise, false)},
                                    true);
            faces.push_back(Face({bound}, side.surface, side.outward));
        }
        // The top face sees each loop as it runs; the bottom face, looking down, the other way.
        std::vector<int> top, bottom;
        for (size_t k = 0; k < m; ++k) top.push_back(Oriented(sides[k].high, true));
        for (size_t k = m; k-- > 0;) bottom.push_back(Oriented(sides[k].low, false));
        topBounds.push_back(Bound(top, li == 0));
        bottomBounds.push_back(Bound(bottom, li == 0));
    }
    faces.push_back(Face(topBounds, Item("PLANE", {Axis(Point(0, 0, z1), up_, east_)}), true));
    faces.push_back(Face(bottomBounds, Item("PLANE", {Axis(Point(0, 0, z0), down_, east_)}), true));
    const int shell = Open("CLOSED_SHELL");
    text_ += "'',";
    RefList(faces);
    Close();
    return Item("MANIFOLD_SOLID_BREP", {shell});
}

StepText::Product StepText::MakeProduct(std::string_view name, const std::vector<int>& members, bool solids) {
    Product p;
    const int product = Open("PRODUCT");
    Str(name);
    text_ += ',';
    Str(name);
    text_ += ",'',(";
    Ref(productContext_);
    text_ += ')';
    Close();
    products_.push_back(product);
    const int formation = Open("PRODUCT_DEFINITION_FORMATION");
    text_ += "'','',";
    Ref(product);
    Close();
    p.definition = Open("PRODUCT_DEFINITION");
    text_ += "'design','',";
    Ref(formation);
    text_ += ',';
    Ref(definitionContext_);
    Close();
    const int shape = Open("PRODUCT_DEFINITION_SHAPE");
    text_ += "'','',";
    Ref(p.definition);
    Close();
    p.origin = Axis(Point(0, 0, 0), up_, east_);
    std::vector<int> items = {p.origin};
    items.insert(items.end(), members.begin(), members.end());
    // A part's shape is its solids; an assembly's, the axes its occurrences stand on.
    p.representation = Open(solids ? "ADVANCED_BREP_SHAPE_REPRESENTATION" : "SHAPE_REPRESENTATION");
    Str(name);
    text_ += ',';
    RefList(items);
    text_ += ',';
    Ref(context_);
    Close();
    Open("SHAPE_DEFINITION_REPRESENTATION");
    Ref(shape);
    text_ += ',';
    Ref(p.representation);
    Close();
    return p;
}

StepText::Product StepText::Part(std::string_view name, const std::vector<int>& solids) {
    return MakeProduct(name, solids, true);
}

int StepText::Placement(double x, double y, double z, const std::array<double, 3>& zAxis,
                        const std::array<double, 3>& xAxis) {
    return Axis(Point(x, y, z), Direction(zAxis[0], zAxis[1], zAxis[2]), Direction(xAxis[0], xAxis[1], xAxis[2]));
}

StepText::Product StepText::Assembly(std::string_view name, const std::vector<int>& placements) {
    return MakeProduct(name, placements, false);
}

void StepText::Occurrence(const Product& parent, const Product& child, int placement, std::string_view name) {
    const int transformation = Open("ITEM_DEFINED_TRANSFORMATION");
    text_ += "'','',";
    Ref(child.origin);
    text_ += ',';
    Ref(placement);
    Close();
    const int relation = next_++;
    text_ += '#' + std::to_string(relation) + "=(REPRESENTATION_RELATIONSHIP('','',";
    Ref(child.representation);
    text_ += ',';
    Ref(parent.representation);
    text_ += ")REPRESENTATION_RELATIONSHIP_WITH_TRANSFORMATION(";
    Ref(transformation);
    text_ += ")SHAPE_REPRESENTATION_RELATIONSHIP());\n";
    const int usage = Open("NEXT_ASSEMBLY_USAGE_OCCURRENCE");
    Str(name);
    text_ += ',';
    Str(name);
    text_ += ",'',";
    Ref(parent.definition);
    text_ += ',';
    Ref(child.definition);
    text_ += ",$";
    Close();
    const int shape = Open("PRODUCT_DEFINITION_SHAPE");
    text_ += "'','',";
    Ref(usage);
    Close();
    Open("CONTEXT_DEPENDENT_SHAPE_REPRESENTATION");
    Ref(relation);
    text_ += ',';
    Ref(shape);
    Close();
}

void StepText::Colour(const std::vector<int>& solids, Rgb colour) {
    const int rgb = Open("COLOUR_RGB");
    text_ += "'',";
    Real(colour.r);
    text_ += ',';
    Real(colour.g);
    text_ += ',';
    Real(colour.b);
    Close();
    // The style chain every AP214 reader follows from a solid to its colour.
    const int fillColour = Entity("FILL_AREA_STYLE_COLOUR", "''," + Id(rgb));
    const int fill = Entity("FILL_AREA_STYLE", "'',(" + Id(fillColour) + ")");
    const int surfaceFill = Entity("SURFACE_STYLE_FILL_AREA", Id(fill));
    const int sideStyle = Entity("SURFACE_SIDE_STYLE", "'',(" + Id(surfaceFill) + ")");
    const int usage = Entity("SURFACE_STYLE_USAGE", ".BOTH.," + Id(sideStyle));
    const int assignment = Entity("PRESENTATION_STYLE_ASSIGNMENT", "(" + Id(usage) + ")");
    for (int solid : solids) styled_.push_back(Entity("STYLED_ITEM", "'color',(" + Id(assignment) + ")," + Id(solid)));
}

std::string StepText::Finish() {
    if (!products_.empty()) {
        Open("PRODUCT_RELATED_PRODUCT_CATEGORY");
        text_ += "'part',$,";
        RefList(products_);
        Close();
    }
    if (!styled_.empty()) {
        Open("MECHANICAL_DESIGN_GEOMETRIC_PRESENTATION_REPRESENTATION");
        text_ += "'',";
        RefList(styled_);
        text_ += ',';
        Ref(context_);
        Close();
    }
    text_ += "ENDSEC;\nEND-ISO-10303-21;\n";
    return std::move(text_);
}

}  // namespace corvane::idf::step
