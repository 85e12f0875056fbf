#include "library/library_entry.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <stdexcept>
#include <vector>

#include "base/export_context.h"
#include "base/number_format.h"
#include "base/section_stop.h"
#include "library/name_rules.h"
#include "library/point_lines.h"
#include "library/shape_height.h"
#include "outline/arc_geometry.h"
#include "outline/loop_shapes.h"
#include "outline/strict_loops.h"

namespace corvane::library {

namespace {

int16_t Checked16(int32_t value, const char* what) {
    if (value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max())
        throw base::SectionStop(what);
    return static_cast<int16_t>(value);
}

// Reads an outline's points relative to the component's position (x0, y0). The host announces
// the count first; an empty outline or one that delivers more points than announced is broken,
// and points it delivers short of the count stay at 0 with type 0.
std::vector<outline::RawPoint> ReadOutlinePoints(design::Outline& shape, double x0, double y0) {
    const int16_t n = Checked16(shape.GetPtCount(), "outline point count does not fit in 16 bits");
    if (n <= 0) throw base::SectionStop("outline without points");
    std::vector<outline::RawPoint> points(static_cast<size_t>(n));
    shape.Reset();
    design::Point* point = nullptr;
    size_t i = 0;
    while (shape.NextPt(point)) {
        if (i >= points.size()) throw base::SectionStop("outline has more points than announced");
        points[i].x = point->GetPositionX() - x0;
        points[i].y = point->GetPositionY() - y0;
        points[i].type = point->GetPtType();
        ++i;
    }
    return points;
}

// The bottom side's outline as seen from the top: x and the arcs' turn negated.
void Mirror(std::vector<outline::RawPoint>& raw) {
    for (outline::RawPoint& p : raw) {
        p.x = -p.x;
        p.angle = -p.angle;
    }
}

// The outline without its arc centres, mirrored for the bottom side, each point numbered with the
// loop it belongs to. loop runs on from one outline of the entry to the next.
std::vector<outline::WrittenPoint> EntryLoops(std::vector<outline::RawPoint>& raw, bool bottom, int32_t& loop) {
    outline::ApplyArcAngles(raw);
    if (bottom) Mirror(raw);
    std::vector<outline::WrittenPoint> points = outline::CompactOutline(raw, loop);
    // An outline not closed by a loop end still is a loop of its own: the next outline must not
    // continue it under the same number, nor open the entry a second time.
    if (!raw.empty() && raw.back().type != outline::kPtLoopEnd) ++loop;
    return points;
}

void ReportLine(base::ExportContext& ctx, design::Component& component, const std::string& text) {
    // The name as the placement lines show it.
    std::string name = component.Name();
    base::CleanName(name);
    ctx.out.report.Text("Component " + name).Tab(20).Text(text).EndLine();
}

// The number of loops in a host point list: each ends at a loop end, and points after the last
// loop end make one more.
int32_t HostLoopCount(const std::vector<outline::RawPoint>& raw) {
    int32_t loops = 0;
    for (const outline::RawPoint& p : raw)
        if (p.type == outline::kPtLoopEnd) ++loops;
    if (!raw.empty() && raw.back().type != outline::kPtLoopEnd) ++loops;
    return loops;
}

// The strict loops of one outline of the entry, mirrored before they are turned, since mirroring
// reverses every loop. loop counts the host's loops of the entry so far, for the report lines.
std::vector<outline::StrictLoop> StrictEntryLoops(base::ExportContext& ctx, design::Component& component,
                                                  std::vector<outline::RawPoint>& raw, bool bottom, int32_t& loop) {
    outline::ApplyArcAngles(raw);
    if (bottom) Mirror(raw);
    std::vector<outline::LeftOutLoop> leftOut;
    std::vector<outline::StrictLoop> loops = outline::StrictLoopList(raw, leftOut);
    for (const outline::LeftOutLoop& l : leftOut)
        ReportLine(ctx, component,
                   "WARNING: outline loop " + std::to_string(loop + l.loop) + " left out: " + l.reason);
    for (outline::StrictLoop& l : loops) l.hostLoop += loop;
    loop += HostLoopCount(raw);
    return loops;
}

// Strict IDF allows one loop per library entry. A loop inside another (a void in a body, or
// whatever lies in that void) is left out; bodies drawn as separate loops become one loop, their
// convex hull, which holds every body. The report says what was done to the part.
std::vector<outline::WrittenPoint> OneEntryLoop(base::ExportContext& ctx, design::Component& component,
                                                const std::vector<outline::StrictLoop>& loops,
                                                const std::string& partName, const std::string& packageName) {
    std::vector<std::vector<outline::WrittenPoint>> rings;
    for (const outline::StrictLoop& l : loops) rings.push_back(l.points);
    const std::vector<int> depth = outline::NestingDepths(outline::EnclosingLoops(rings));
    std::vector<std::vector<outline::WrittenPoint>> bodies;
    std::vector<int32_t> bodyLoops, innerLoops;
    for (size_t i = 0; i < rings.size(); ++i) {
        if (depth[i] > 0) {
            innerLoops.push_back(loops[i].hostLoop);
        } else {
            bodies.push_back(rings[i]);
            bodyLoops.push_back(loops[i].hostLoop);
        }
    }
    std::string what;
    if (!innerLoops.empty())
        what = "outline " + outline::LoopList(innerLoops) +
               (innerLoops.size() == 1 ? " lies inside another and is left out" : " lie inside others and are left out");
    if (bodies.size() > 1) {
        if (!what.empty()) what += "; ";
        what += "outline " + outline::LoopList(bodyLoops) + " (separate bodies) written as one loop, their convex hull";
    }
    if (!what.empty())
        ReportLine(ctx, component,
                   "WARNING: Part " + partName + ", " + packageName + ": IDF allows one outline loop per part: " + what);
    if (bodies.size() == 1) return outline::Oriented(bodies.front(), 0, true);
    return outline::ConvexHullLoop(bodies, outline::kHullTolerance);
}

// Strict IDF wants a number in the height field: the text read as a number (the user's separator
// or "."), else as much of it as forms a number, written with ".".
std::string StrictHeightText(const std::string& text, char separator) {
    double value = 0;
    if (!base::GeneralRead(text, separator, value)) value = base::LenientRead(base::ReplaceCommas(text));
    return base::NumberText(value, '.');
}

void WriteOpeningLines(base::ExportContext& ctx, const std::string& partName, const std::string& packageName,
                       const std::string& unitKeyword, const std::string& heightText) {
    base::LineWriter& out = ctx.out.library;
    const bool swap = ctx.options.chkSwapNames == 1;
    const std::string& first = swap ? packageName : partName;
    const std::string& second = swap ? partName : packageName;
    std::string height = ctx.options.Strict() ? StrictHeightText(heightText, ctx.Separator()) : heightText;
    if (ctx.options.ReplaceNumberCommas()) height = base::ReplaceCommas(std::move(height));
    out.Line(".ELECTRICAL");
    if (base::CharacterCount(first) < 29) {
        out.Text(first).Tab(30).Text(second).Tab(65).Text(unitKeyword).Tab(70).Text(height).EndLine();
    } else {
        // A long first name would push the columns apart; the fields are joined instead.
        out.Line(first + " " + second + " " + unitKeyword + " " + height);
    }
}

// Steps of a new entry once its key is recorded; every failure leaves through the caller's one
// failure path.
void WriteNewEntry(base::ExportContext& ctx, const std::string& partName, const std::string& packageName,
                   design::Component& component, const AttributeList& attributes, const std::string& side,
                   double rotation, double& mountingOffset) {
    const base::ExportOptions& o = ctx.options;
    const bool bottom = base::EqualsNoCase(side, "BOTTOM");
    const double x0 = component.GetPositionX();
    const double y0 = component.GetPositionY();
    const ComponentExtent extent = ReadExtent(component);
    const base::OutputUnit& unit = base::SelectedUnit(o);

    bool open = false;       // the opening lines have been written
    bool used = false;       // an outline (real or generated) has produced points
    bool generated = false;
    bool heightRead = false;
    EntryHeight height;
    int32_t loop = 0;        // continues from one outline of the entry to the next
    std::vector<outline::StrictLoop> strictLoops;  // strict IDF: every loop, written as one at the end

    const auto readHeight = [&] {
        if (heightRead) return;
        height = ReadHeightAndProperties(ctx, component, attributes, unit);
        mountingOffset = height.mountingOffset;
        heightRead = true;
    };
    const auto writeOpeningLines = [&] {
        if (open) return;
        WriteOpeningLines(ctx, partName, packageName, unit.libraryKeyword, height.heightText);
        open = true;
    };
    // One outline's points into the entry; the opening lines come with the first usable outline.
    const auto writeOutline = [&](std::vector<outline::RawPoint>& raw) {
        if (o.Strict()) {
            std::vector<outline::StrictLoop> loops = StrictEntryLoops(ctx, component, raw, bottom, loop);
            if (loops.empty()) return;
            used = true;
            readHeight();
            for (outline::StrictLoop& l : loops) strictLoops.push_back(std::move(l));
            return;
        }
        PlanePoint circleCentre;
        if (raw.size() > 1) circleCentre = {raw[1].x, raw[1].y};
        std::vector<outline::WrittenPoint> points = EntryLoops(raw, bottom, loop);
        used = true;
        readHeight();
        writeOpeningLines();
        WritePointLines(ctx, std::move(points), circleCentre, bottom, rotation, unit);
    };
    const auto generateShape = [&] {
        if (ctx.run.GeneratedShapeCount == std::numeric_limits<int16_t>::max())
            throw base::SectionStop("too many generated shapes");
        ++ctx.run.GeneratedShapeCount;
        generated = true;
        return GeneratedShape(extent, x0, y0);
    };

    std::unique_ptr<design::Collection<design::Outline>> outlines = component.GetOutlines();
    const int32_t count = outlines->GetCount();
    if (count != 0) {
        design::Outline* shape = nullptr;
        int32_t index = 0;
        while (outlines->Next(shape)) {
            ++index;
            const std::string layer = shape->GetLayerName();
            const bool isOpen = shape->GetOpen();
            const bool onLayer = base::EqualsNoCase(layer, o.IDFLayer) || base::EqualsNoCase(layer, o.BotIDFLayer);
            // Only the last outline can stand in for a missing shape, once it is clear that none
            // of the component's outlines is usable.
            const bool generate = o.chkAutoGen == 1 && index == count && !used && (isOpen || !onLayer);
            if (!((!isOpen && onLayer) || generate)) continue;

            std::vector<outline::RawPoint> raw;
            if (generate) {
                shape->Reset();
                raw = generateShape();
            } else {
                raw = ReadOutlinePoints(*shape, x0, y0);
            }
            writeOutline(raw);
        }
    }

    if (!used && o.Strict()) {
        // Strict IDF: every placement has its entry, so a part without a usable outline gets the
        // rectangle of its extent even where the generated shapes are not asked for.
        std::vector<outline::RawPoint> raw = generateShape();
        writeOutline(raw);
    }
    if (!strictLoops.empty()) {
        std::vector<outline::WrittenPoint> points = OneEntryLoop(ctx, component, strictLoops, partName, packageName);
        writeOpeningLines();
        WritePointLines(ctx, std::move(points), PlanePoint{}, bottom, rotation, unit);
    }
    if (!used) {
        if (o.chkAutoGen == 1)
            ReportLine(ctx, component,
                       "WARNING: Part " + partName + ", " + packageName +
                           " has no outlines on selected layer, no shape generated");
        else
            ReportLine(ctx, component, "WARNING: No Library item generated for Part " + partName + ", " + packageName);
    } else if (generated) {
        ReportLine(ctx, component, "WARNING: Auto-generated shape for Part " + partName + ", " + packageName);
    }

    if (open) {
        for (const std::string& property : WritePropertyLines(ctx, height.properties))
            ReportLine(ctx, component,
                       "WARNING: Part " + partName + ", " + packageName + ": property " + property +
                           " left out, since IDF takes one value per property name and the first stands");
        ctx.out.library.Line(".END_ELECTRICAL");
    }
}

}  // namespace

void ResetLibraryParts(base::ExportRun& run) {
    run.LibraryPartNames.clear();
    run.LibraryPartKeys.clear();
    run.LibraryPartCount = 0;
}

bool RememberLibraryKey(base::ExportRun& run, const std::string& key, bool exactCase) {
    const auto keyOf = [exactCase](const std::string& name) { return exactCase ? name : base::ToUpperAscii(name); };
    // Only the first LibraryPartCount names count: whoever sets the count back also drops the rest.
    const size_t counted = run.LibraryPartCount > 0 ? static_cast<size_t>(run.LibraryPartCount) : 0;
    if (run.LibraryPartNames.size() > counted || run.LibraryPartKeys.size() != run.LibraryPartNames.size()) {
        run.LibraryPartNames.resize(std::min(counted, run.LibraryPartNames.size()));
        run.LibraryPartKeys.clear();
        for (const std::string& name : run.LibraryPartNames) run.LibraryPartKeys.insert(keyOf(name));
    }
    std::string upper = keyOf(key);
    if (run.LibraryPartKeys.count(upper) != 0) return false;
    if (run.LibraryPartCount == std::numeric_limits<int16_t>::max())
        throw base::SectionStop("too many part types");
    run.LibraryPartKeys.insert(std::move(upper));
    run.LibraryPartNames.push_back(key);
    ++run.LibraryPartCount;
    return true;
}

void WriteLibraryEntry(base::ExportContext& ctx, std::string& partName, std::string& refName,
                       const std::string& altName, design::Component& component, const AttributeList& attributes,
                       const std::string& side, double rotation, double& mountingOffset) {
    std::string key;
    if (!PrepareNames(ctx, partName, refName, altName, component, key)) return;
    if (!RememberLibraryKey(ctx.run, key, ctx.options.Strict())) return;
    if (!base::CompletesOrStops([&] { WriteNewEntry(ctx, partName, refName, component, attributes, side, rotation, mountingOffset); })) {
        // The key stays recorded and what was written stays in the files; the placement writer
        // ends the run.
        ctx.run.ContinueExport = false;
        base::ShowMessage(ctx, "An error occured reading a Component Outline", "Read Error", base::MsgIcon::Information);
    }
}

}  // namespace corvane::library
