#include "board/areas.h"

#include <algorithm>
#include <vector>

#include "base/export_context.h"
#include "base/number_format.h"
#include "base/output_units.h"
#include "base/section_stop.h"
#include "board/board_outline.h"
#include "outline/arc_geometry.h"
#include "outline/loop_shapes.h"
#include "outline/strict_loops.h"

namespace corvane::board {

namespace {

// Keep-ins: the areas inside which parts may be placed or tracks routed.
bool IsKeepIn(const std::string& section) { return section == "PLACE_OUTLINE" || section == "ROUTE_OUTLINE"; }

// The keep-out that stands for a void of a keep-in: where the keep-in allows nothing.
std::string VoidKeepOut(const std::string& keepIn) {
    return keepIn == "PLACE_OUTLINE" ? "PLACE_KEEPOUT" : "ROUTE_KEEPOUT";
}

// The head record of an area as strict readers take it. IDF 3.0: placement outlines and keep-outs
// on both board sides with their height, routing outlines and keep-outs on all routing layers, the
// via keep-out none. IDF 2.0 gives only the keep-outs a head: routing ones their layers (both
// sides, for 2.0 knows no ALL), placement ones the side and the height.
void WriteStrictAreaHead(base::LineWriter& out, const std::string& section, double height, bool idf3) {
    const std::string side = "BOTH " + base::NumberText(height, '.');
    if (idf3) {
        if (section == "PLACE_OUTLINE" || section == "PLACE_KEEPOUT") out.Line(side);
        else if (section == "ROUTE_OUTLINE" || section == "ROUTE_KEEPOUT") out.Line("ALL");
    } else {
        if (section == "PLACE_KEEPOUT") out.Line(side);
        else if (section == "ROUTE_KEEPOUT") out.Line("BOTH");
    }
}

void WriteSectionHead(base::ExportContext& ctx, const std::string& section) {
    base::LineWriter& out = ctx.out.board;
    if (ctx.options.IsIdf3()) out.Text("." + section).Tab(30).Text("ECAD").EndLine();
    else out.Line("." + section);
}

// One strict section: its head and one counter-clockwise loop. height in output units.
void WriteStrictSection(base::ExportContext& ctx, const std::string& section, double height,
                        const std::vector<outline::WrittenPoint>& loop) {
    base::LineWriter& out = ctx.out.board;
    WriteSectionHead(ctx, section);
    WriteStrictAreaHead(out, section, height, ctx.options.IsIdf3());
    WriteOutlinePoints(out, outline::Oriented(loop, 0, true), ctx.run.UnitDivisor, ctx.Separator(), true);
    out.Line(".END_" + section);
}

// Where a loop lies, for the report: its extent "(x1, y1)-(x2, y2)" in output units.
std::string Extent(base::ExportContext& ctx, const std::vector<outline::WrittenPoint>& loop) {
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool first = true;
    for (const outline::Vertex& v : outline::FlattenedLoop(loop, outline::kHullTolerance)) {
        minX = first ? v.x : std::min(minX, v.x);
        minY = first ? v.y : std::min(minY, v.y);
        maxX = first ? v.x : std::max(maxX, v.x);
        maxY = first ? v.y : std::max(maxY, v.y);
        first = false;
    }
    const auto text = [&ctx](double v) { return base::NumberText(base::OutputLength(v, ctx.run.UnitDivisor), '.'); };
    std::string extent = "(";
    extent.append(text(minX)).append(", ").append(text(minY)).append(")-(");
    extent.append(text(maxX)).append(", ").append(text(maxY)).append(")");
    return extent;
}

// Strict IDF allows one loop in an area's section, without voids. Each separate shape of the area
// gets a section of its own. A void of a keep-out is left out, so the keep-out covers it (the safe
// side); a void of a keep-in becomes a keep-out of the matching kind with height 0, where nothing
// may be placed or routed. raw holds the area's points with their arc angles set.
void WriteStrictArea(base::ExportContext& ctx, const std::string& section, double height,
                     std::vector<outline::RawPoint>& raw) {
    std::vector<outline::LeftOutLoop> leftOut;
    const std::vector<outline::StrictLoop> loops = outline::StrictLoopList(raw, leftOut);
    for (const outline::LeftOutLoop& l : leftOut)
        ctx.out.report.Line("WARNING: Area " + section + " loop " + std::to_string(l.loop) + " left out: " + l.reason);
    std::vector<std::vector<outline::WrittenPoint>> rings;
    for (const outline::StrictLoop& l : loops) rings.push_back(l.points);
    const std::vector<int> enclosing = outline::EnclosingLoops(rings);
    const std::vector<int> depth = outline::NestingDepths(enclosing);
    const bool keepIn = IsKeepIn(section);
    for (size_t i = 0; i < rings.size(); ++i) {
        if (depth[i] % 2 != 0) continue;  // a void, written with the shape it lies in
        WriteStrictSection(ctx, section, height, rings[i]);
        std::vector<int32_t> voids;
        for (size_t j = 0; j < rings.size(); ++j) {
            if (enclosing[j] != static_cast<int>(i)) continue;
            voids.push_back(loops[j].hostLoop);
            if (keepIn) WriteStrictSection(ctx, VoidKeepOut(section), 0, rings[j]);
        }
        if (voids.empty()) continue;
        const std::string area =
            "WARNING: Area " + section + " at " + Extent(ctx, rings[i]) + ": void " + outline::LoopList(voids);
        if (keepIn)
            ctx.out.report.Line(area + " written as " + VoidKeepOut(section) +
                                " of height 0, since an IDF outline has no voids");
        else
            ctx.out.report.Line(area + " left out, since an IDF keep-out has no voids; the keep-out covers it");
    }
}

}  // namespace

std::string AreaSectionName(int32_t type, bool& mixed) {
    mixed = false;
    switch (type) {
        case 1: return "PLACE_OUTLINE";
        case 2: return "ROUTE_OUTLINE";
        case 8: return "ROUTE_KEEPOUT";
        case 16: return "PLACE_KEEPOUT";
        case 32: return "VIA_KEEPOUT";
        default: break;
    }
    if (type <= 16) return std::string();
    // A combination with a higher bit is kept as a placement keep-out, the safer reading for the
    // mechanical side.
    mixed = true;
    return "PLACE_KEEPOUT";
}

void WriteAreas(base::ExportContext& ctx) {
    auto areas = ctx.Design().GetAreas();
    // Failures before the first point count reach the driver; from the point count on, this
    // section reports them itself.
    bool guarded = false;
    const auto stop = [&ctx] {
        ctx.run.ContinueExport = false;
        base::ShowMessage(ctx, "An error occured calculating an Area Outline", "Calculation Error",
                          base::MsgIcon::Information);
    };
    try {
        design::Area* area = nullptr;
        while (areas->Next(area)) {
            bool mixed = false;
            const std::string section = AreaSectionName(area->GetType(), mixed);
            if (section.empty()) {
                base::ShowMessage(ctx,
                                  "Area found with multiple types assignments (e.g. Route and Place) has been ignored",
                                  "Area Outline Warning", base::MsgIcon::Information);
                continue;
            }
            if (mixed)
                ctx.out.report.Line("WARNING: Area found with multiple type assignments, will be output as Placement");

            guarded = true;
            const int16_t n = outline::OutlinePointCount(area->GetCount());
            if (n == 0) {
                // An empty area ends the whole section; the export itself goes on.
                base::ShowMessage(ctx, "No Area Outline", "Area Outline Warning", base::MsgIcon::Information);
                return;
            }
            std::vector<outline::RawPoint> raw = outline::ReadIndexedPoints(*area, n);
            // The host may hand the height as text with a unit or nothing readable; the lenient
            // reading takes what number there is and 0 otherwise.
            const auto height = [&ctx, area] {
                const double h = base::LenientRead(base::VariantText(area->GetHeight(), ctx.Separator()));
                return base::OutputLength(std::max(h, 0.0), ctx.run.UnitDivisor);
            };
            if (ctx.options.Strict()) {
                outline::ApplyArcAngles(raw);
                WriteStrictArea(ctx, section, height(), raw);
                continue;
            }
            const std::vector<outline::WrittenPoint> points = RecordLoops(ctx, raw, "Area " + section);
            base::LineWriter& out = ctx.out.board;
            WriteSectionHead(ctx, section);
            out.Line(base::NumberText(height(), ctx.Separator()));
            WriteOutlinePoints(out, points, ctx.run.UnitDivisor, ctx.Separator(), ctx.options.ReplaceOutlineCommas());
            out.Line(".END_" + section);
        }
    } catch (const base::SectionStop&) {
        if (!guarded) throw;
        stop();
    } catch (const design::HostError&) {
        if (!guarded) throw;
        stop();
    }
}

}  // namespace corvane::board
