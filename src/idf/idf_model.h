#pragma once
// What an IDF 2.0 or 3.0 board file and library file hold, as read back from their text. Lengths
// are in the file's own units (MM or THOU), angles in degrees. Every record keeps the line it came
// from so that checks and drawings can point at it.

#include <string>
#include <vector>

namespace corvane::idf {

struct Violation {
    std::string file;  // the name the file was given to the reader
    int line = 0;      // 1-based; 0 for the file as a whole
    std::string reason;
};

// One point record: the loop label, the point, and the included angle of the arc that ends at it
// (0 for a straight segment, 360 for a full circle whose centre is the point before).
struct LoopPoint {
    int loop = 0;
    double x = 0, y = 0, angle = 0;
    int line = 0;
};

enum class OutlineKind {
    Board,
    Panel,
    Other,
    RouteOutline,
    PlaceOutline,
    RouteKeepout,
    ViaKeepout,
    PlaceKeepout,
    PlaceRegion,
};

struct Outline {
    OutlineKind kind = OutlineKind::Board;
    std::string section;  // the section name without its dot, as "PLACE_KEEPOUT"
    std::string owner;    // ECAD, MCAD, UNOWNED, or empty when the head has none
    std::string side;     // board side or routing layers, where the section has one
    std::string identifier;
    double thickness = 0;  // board thickness, extrude thickness or height
    std::vector<LoopPoint> points;
    int line = 0;
};

struct Placement {
    std::string package, part, refdes;
    double x = 0, y = 0, offset = 0, rotation = 0;
    std::string side, status;
    int line = 0;  // of the first record
};

struct DrilledHole {
    double diameter = 0, x = 0, y = 0;
    std::string plating, assoc, type, owner;
    int line = 0;
};

struct Header {
    std::string fileType, version, system, date, fileVersion;
    std::string name, units;  // board files only
};

struct BoardModel {
    Header header;
    // The board or panel outline first when the file has one (its first, when it has several), then
    // the other outline sections in file order.
    std::vector<Outline> outlines;
    std::vector<Placement> placements;
    std::vector<DrilledHole> holes;
};

struct Property {
    std::string name, value;
    int line = 0;
};

struct LibraryEntry {
    std::string section;  // ELECTRICAL or MECHANICAL
    std::string geometry, part, units;
    double height = 0;
    std::vector<LoopPoint> points;
    std::vector<Property> properties;
    int line = 0;
};

struct LibraryModel {
    Header header;
    std::vector<LibraryEntry> entries;
};

}  // namespace corvane::idf
