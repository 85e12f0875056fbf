#include "library/shape_height.h"

#include <algorithm>
#include <unordered_set>

#include "base/export_context.h"
#include "base/number_format.h"
#include "base/output_units.h"
#include "base/section_stop.h"

namespace corvane::library {

namespace {

// Attribute names that describe the design file rather than the part.
bool IsHouseKeeping(const std::string& name) {
    static const char* const kEquals[] = {"DesInfo", "DrawnBy", "LastEdit", "RefFileName", "Version"};
    if (base::StartsWithNoCase(name, "stv_") || base::StartsWithNoCase(name, "cl_")) return true;
    for (const char* n : kEquals)
        if (base::EqualsNoCase(name, n)) return true;
    return false;
}

std::string HostHeightText(base::ExportContext& ctx, design::Component& component) {
    const char sep = ctx.Separator();
    const std::string text = base::VariantText(component.GetHeight(), sep);
    if (base::LenientRead(text) == -1) return "0";  // the host's "no height"
    double h = 0;
    if (!base::GeneralRead(text, sep, h)) throw base::SectionStop("component height is no number");
    h = base::OutputLength(h, ctx.run.UnitDivisor);
    // Read back with the user's separator, so that a comma locale keeps the fraction.
    double back = 0;
    if (!base::GeneralRead(base::NumberText(h, sep), sep, back))
        throw base::SectionStop("component height cannot be read back");
    std::string out = base::NumberText(back, sep);
    if (out.size() > 8) out.resize(8);
    return out;
}

}  // namespace

ComponentExtent ReadExtent(design::Component& component) {
    ComponentExtent e;
    e.lowerLeftX = component.GetLowerLeftX();
    e.lowerLeftY = component.GetLowerLeftY();
    e.sizeX = component.GetSizeX();
    e.sizeY = component.GetSizeY();
    return e;
}

std::vector<outline::RawPoint> GeneratedShape(const ComponentExtent& extent, double x0, double y0) {
    const double left = extent.lowerLeftX - x0;
    const double bottom = extent.lowerLeftY - y0;
    const double right = extent.lowerLeftX + extent.sizeX - x0;
    const double top = extent.lowerLeftY + extent.sizeY - y0;
    // Corner codes 2 and 3 alternate as the system gives them; the last point ends the loop.
    return {{left, bottom, 2, 0}, {left, top, 3, 0}, {right, top, 2, 0}, {right, bottom, 3, 0},
            {left, bottom, outline::kPtLoopEnd, 0}};
}

int HostMajorVersion(const base::ExportContext& ctx) {
    // The text the connection read: a running host's version does not change during an export,
    // and asking again for every new entry is one more host call each.
    const std::string& version = ctx.host.HostVersion;
    if (version.empty() || version[0] < '0' || version[0] > '9')
        throw base::SectionStop("host version text does not start with a digit");
    return version[0] - '0';
}

EntryHeight ReadHeightAndProperties(base::ExportContext& ctx, design::Component& component,
                                    const AttributeList& attributes, const base::OutputUnit& unit) {
    const base::ExportOptions& o = ctx.options;
    const char sep = ctx.Separator();
    EntryHeight result;
    // Hosts before version 4 know no component height.
    if (HostMajorVersion(ctx) >= 4) result.heightText = HostHeightText(ctx, component);

    const std::string heightName = o.HeightAttribName;
    for (const auto& [name, attribute] : attributes) {
        if (base::ContainsNoCase(name, heightName)) {
            // The attribute is taken as the user wrote it; a later one overrides an earlier one.
            result.heightText = base::VariantText(attribute->Value(), sep);
        } else if (base::EqualsNoCase(name, "ZOffset")) {
            result.mountingOffset = base::LenientRead(base::VariantText(attribute->Value(), sep));
        } else if (!IsHouseKeeping(name)) {
            result.properties.emplace_back(name, base::VariantText(attribute->Value(), sep));
        }
    }

    if (result.heightText == "0" && o.chkDefaultHeight == 1 && !o.DefaultHeight.empty())
        result.heightText = o.DefaultHeight;
    const std::string& h = result.heightText;
    if (unit.millimetres && h.size() >= 2 && base::EqualsNoCase(std::string_view(h).substr(h.size() - 2), "mm"))
        result.heightText.resize(h.size() - 2);
    return result;
}

std::vector<std::string> WritePropertyLines(base::ExportContext& ctx, const PropertyList& properties) {
    std::vector<std::string> leftOut;
    if (ctx.options.OutputProp != 1 || ctx.options.chkOmitProperties == 1 || !ctx.options.IsIdf3()) return leftOut;
    const bool strict = ctx.options.Strict();
    // A quoted field has no escape for a quote inside it: strict IDF gets a single quote instead.
    const auto field = [strict](std::string text) {
        if (strict) std::replace(text.begin(), text.end(), '"', '\'');
        if (text.find(' ') != std::string::npos) text = "\"" + text + "\"";
        return text;
    };
    std::unordered_set<std::string> written;
    for (const auto& [rawName, rawValue] : properties) {
        std::string name = rawName;
        base::CleanName(name);
        std::string value = rawValue;
        base::ReplaceControlChars(value);
        // A value that was nothing but a line break says nothing.
        if (value == " ") continue;
        // Strict IDF: a property record needs its value, so an empty one is written as "".
        value = strict && value.empty() ? std::string("\"\"") : field(std::move(value));
        name = field(std::move(name));
        // Strict readers take one value per property name of an entry (letter case counts): the
        // first stands.
        if (strict && !written.insert(name).second) {
            leftOut.push_back(name + " " + value);
            continue;
        }
        ctx.out.library.Line("PROP " + name + " " + value);
    }
    return leftOut;
}

}  // namespace corvane::library
