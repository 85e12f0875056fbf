#include "design/snapshot_writer.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

namespace corvane::design {

namespace {

// JSON text with the few characters JSON requires escaped; other UTF-8 passes unchanged.
void Text(std::string& out, const std::string& text) {
    out += '"';
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", u);
            out += escape;
        } else {
            out += c;
        }
    }
    out += '"';
}

// The shortest text that reads back as the same double.
void Number(std::string& out, double value) {
    if (!std::isfinite(value)) throw HostError("the host gave a number that is not finite");
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void Whole(std::string& out, long long value) { out += std::to_string(value); }

void Bool(std::string& out, bool value) { out += value ? "true" : "false"; }

void AnyValue(std::string& out, const Variant& value) {
    if (auto* text = std::get_if<std::string>(&value)) Text(out, *text);
    else Number(out, std::get<double>(value));
}

void Member(std::string& out, const char* name) {
    out += '"';
    out += name;
    out += "\": ";
}

void PointValue(std::string& out, Point& point) {
    out += '[';
    Number(out, point.GetPositionX());
    out += ", ";
    Number(out, point.GetPositionY());
    out += ", ";
    Whole(out, point.GetPtType());
    out += ']';
}

// A flat list of points read by GetCount() and GetItem(i), as the board outline and areas give them.
template <class Owner>
void IndexedPoints(std::string& out, Owner& owner) {
    out += '[';
    int32_t count = owner.GetCount();
    for (int32_t i = 0; i < count; i++) {
        if (i) out += ", ";
        PointValue(out, *owner.GetItem(i));
    }
    out += ']';
}

// Walks a collection with Next(item), writing each item with `write`.
template <class T, class Write>
void Walk(std::string& out, Collection<T>& items, Write write) {
    out += '[';
    bool first = true;
    T* item = nullptr;
    while (items.Next(item)) {
        if (!first) out += ",";
        first = false;
        out += "\n      ";
        write(*item);
    }
    out += ']';
}

void ComponentValue(std::string& out, Component& c, bool heights) {
    out += '{';
    Member(out, "name"), Text(out, c.Name());
    out += ", ", Member(out, "refName"), Text(out, c.GetRefName());
    out += ", ", Member(out, "altName"), Text(out, c.GetAltName());
    out += ", ", Member(out, "partName"), Text(out, c.GetPartName());
    out += ", ", Member(out, "partNumber"), Text(out, c.GetPart()->GetNumber());
    out += ", ", Member(out, "x"), Number(out, c.GetPositionX());
    out += ", ", Member(out, "y"), Number(out, c.GetPositionY());
    out += ", ", Member(out, "orientation"), Number(out, c.GetOrientation());
    out += ", ", Member(out, "mirrored"), Bool(out, c.GetMirrored());
    out += ", ", Member(out, "fixed"), Bool(out, c.GetFixed());
    out += ", ", Member(out, "lowerLeft");
    out += '[', Number(out, c.GetLowerLeftX()), out += ", ", Number(out, c.GetLowerLeftY()), out += ']';
    out += ", ", Member(out, "size");
    out += '[', Number(out, c.GetSizeX()), out += ", ", Number(out, c.GetSizeY()), out += ']';
    // Hosts before version 4 have no component heights; the snapshot then holds none either.
    if (heights) out += ", ", Member(out, "height"), AnyValue(out, c.GetHeight());
    out += ",\n      ", Member(out, "attributes");
    Walk(out, *c.GetAttributes(), [&](Attribute& a) {
        out += '[', Text(out, a.GetName()), out += ", ", AnyValue(out, a.Value()), out += ']';
    });
    out += ",\n      ", Member(out, "pins");
    Walk(out, *c.GetPins(), [&](Pin& p) {
        out += '{', Member(out, "side"), Whole(out, p.GetSide());
        out += ", ", Member(out, "drill"), Number(out, p.GetAssign()->DrillSize());
        out += ", ", Member(out, "x"), Number(out, p.GetPositionX());
        out += ", ", Member(out, "y"), Number(out, p.GetPositionY());
        out += '}';
    });
    out += ",\n      ", Member(out, "outlines");
    Walk(out, *c.GetOutlines(), [&](Outline& o) {
        out += '{', Member(out, "layer"), Text(out, o.GetLayerName());
        out += ", ", Member(out, "open"), Bool(out, o.GetOpen());
        out += ", ", Member(out, "points"), out += '[';
        o.Reset();
        Point* point = nullptr;
        for (bool first = true; o.NextPt(point); first = false) {
            if (!first) out += ", ";
            PointValue(out, *point);
        }
        out += "]}";
    });
    out += '}';
}

void DesignValue(std::string& out, Design& d, bool heights) {
    out += "{\n    ", Member(out, "name"), Text(out, d.Name());
    out += ",\n    ", Member(out, "type"), Whole(out, d.GetType());
    out += ",\n    ", Member(out, "layers");
    Walk(out, *d.GetLayers(), [&](Layer& l) {
        out += '{', Member(out, "name"), Text(out, l.Name());
        out += ", ", Member(out, "type"), Whole(out, l.Type());
        out += ", ", Member(out, "physicalLayer"), Whole(out, l.PhysicalLayer());
        out += ", ", Member(out, "thickness"), AnyValue(out, l.Thickness());
        out += '}';
    });
    out += ",\n    ", Member(out, "board"), IndexedPoints(out, *d.GetBoard());
    out += ",\n    ", Member(out, "components");
    Walk(out, *d.GetComponents(), [&](Component& c) { ComponentValue(out, c, heights); });
    out += ",\n    ", Member(out, "nets");
    Walk(out, *d.GetNets(), [&](Net& n) {
        out += '{', Member(out, "name"), Text(out, n.Name());
        out += ", ", Member(out, "vias");
        Walk(out, *n.GetVias(), [&](Via& v) {
            out += '{', Member(out, "drill"), Number(out, v.GetAssign()->DrillSize());
            out += ", ", Member(out, "x"), Number(out, v.GetPositionX());
            out += ", ", Member(out, "y"), Number(out, v.GetPositionY());
            out += '}';
        });
        out += '}';
    });
    out += ",\n    ", Member(out, "areas");
    Walk(out, *d.GetAreas(), [&](Area& a) {
        out += '{', Member(out, "type"), Whole(out, a.GetType());
        out += ", ", Member(out, "height"), AnyValue(out, a.GetHeight());
        out += ", ", Member(out, "points"), IndexedPoints(out, a);
        out += '}';
    });
    out += "\n  }";
}

}  // namespace

void WriteSnapshot(Application& host, std::ostream& out) {
    std::string text = "{\n  ";
    std::string version = host.GetCadstarVersion();
    Member(text, "host"), text += '{', Member(text, "version"), Text(text, version), text += "},\n  ";
    Member(text, "design");
    Design* design = nullptr;
    try {
        design = host.GetCurrentDesign();
    } catch (const HostError&) {
        // the host has no design open: the snapshot says so
    }
    bool heights = !version.empty() && version[0] >= '4' && version[0] <= '9';
    if (design) DesignValue(text, *design, heights);
    else text += "null";
    text += "\n}\n";
    out << text;
}

}  // namespace corvane::design
