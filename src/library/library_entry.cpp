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

// The strict form: mirrored before the loops are turned, since mirroring reverses every loop.
std::vector<outline::WrittenPoint> StrictEntryLoops(base::ExportContext& ctx, design::Component& component,
                                                    std::vector<outline::RawPoint>& raw, bool bottom,
                                                    int32_t& loop) {
    outline::ApplyArcAngles(raw);
    if (bottom) Mirror(raw);
    std::vector<outline::LeftOutLoop> leftOut;
    std::vector<outline::WrittenPoint> points = outline::StrictLoops(raw, loop, leftOut);
    for (const outline::LeftOutLoop& l : leftOut)
        ReportLine(ctx, component, "WARNING: outline loop " + std::to_string(l.loop) + " left out: " + l.reason);
    return points;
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

    // One outline's points into the entry; the opening lines come with the first usable outline.
    const auto writeOutline = [&](std::vector<outline::RawPoint>& raw) {
        PlanePoint circleCentre;
        if (raw.size() > 1) circleCentre = {raw[1].x, raw[1].y};
        std::vector<outline::WrittenPoint> points =
            o.Strict() ? StrictEntryLoops(ctx, component, raw, bottom, loop) : EntryLoops(raw, bottom, loop);
        if (o.Strict() && points.empty()) return;
        used = true;

        if (!heightRead) {
            height = ReadHeightAndProperties(ctx, component, attributes, unit);
            mountingOffset = height.mountingOffset;
            heightRead = true;
        }
        if (!open) {
            WriteOpeningLines(ctx, partName, packageName, unit.libraryKeyword, height.heightText);
            open = true;
        }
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
        WritePropertyLines(ctx, height.properties);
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
