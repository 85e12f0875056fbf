#pragma once
// What a library entry takes from the component itself rather than from its outlines: the
// rectangle generated from its extent, the height text, the mounting offset and the properties.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/export_context_fwd.h"
#include "base/output_units.h"
#include "design/design_model.h"
#include "outline/arc_geometry.h"

namespace corvane::library {

// The component's extent in design units.
struct ComponentExtent {
    double lowerLeftX = 0, lowerLeftY = 0, sizeX = 0, sizeY = 0;
};

ComponentExtent ReadExtent(design::Component& component);

// The extent as a closed rectangle relative to the component's position (x0, y0): lower left,
// upper left, upper right, lower right, lower left again; the last point ends the loop.
std::vector<outline::RawPoint> GeneratedShape(const ComponentExtent& extent, double x0, double y0);

using PropertyList = std::vector<std::pair<std::string, std::string>>;

// A component's attributes in host order, each name as the placement walk read it, with the host
// object (which lives as long as the design source): a new entry reads only the values its rules
// need, without walking the attributes and asking their names again.
struct NamedAttribute {
    std::string name;
    design::Attribute* attribute = nullptr;
};
using AttributeList = std::vector<NamedAttribute>;

struct EntryHeight {
    std::string heightText = "0";  // as written on the header line, before any comma replacement
    double mountingOffset = 0;     // the "ZOffset" attribute, unchanged in unit
    PropertyList properties;       // attributes that are neither the height nor a house-keeping name
};

// The major version of the host: the first character of the version text the connection read.
// Throws when that is no digit.
int HostMajorVersion(const base::ExportContext& ctx);

// Height text, mounting offset and property list of a new entry, in the order of their rules:
// the host's height (host version 4 and later) in output units, cut to 8 characters; the height
// attribute's text as it stands; the default height for a height of "0"; "mm" dropped from a
// millimetre height. attributes are the component's; unit is the entry's output unit. Host failures
// throw.
EntryHeight ReadHeightAndProperties(base::ExportContext& ctx, design::Component& component,
                                    const AttributeList& attributes, const base::OutputUnit& unit);

// The "PROP " lines of an IDF 3.0 entry (nothing for IDF 2.0, when OutputProp is not set, or with
// "Omit property lines"). Strict IDF writes a property name once per entry; the properties left
// out for that come back as "name value", as they would have been written.
std::vector<std::string> WritePropertyLines(base::ExportContext& ctx, const PropertyList& properties);

}  // namespace corvane::library
