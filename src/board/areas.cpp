#include "board/areas.h"

#include <algorithm>
#include <vector>

#include "base/export_context.h"
#include "base/number_format.h"
#include "base/output_units.h"
#include "base/section_stop.h"
#include "board/board_outline.h"
#include "outline/arc_geometry.h"

namespace corvane::board {

namespace {

// The IDF 3.0 head record of an area: placement outlines and keep-outs on both board sides with
// their height, routing outlines and keep-outs on all routing layers, the via keep-out none.
void WriteStrictAreaHead(base::LineWriter& out, const std::string& section, double height) {
    if (section == "PLACE_OUTLINE" || section == "PLACE_KEEPOUT") out.Line("BOTH " + base::NumberText(height, '.'));
    else if (section == "ROUTE_OUTLINE" || section == "ROUTE_KEEPOUT") out.Line("ALL");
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
            const std::vector<outline::WrittenPoint> points = RecordLoops(ctx, raw, "Area " + section);
            // Strict IDF: an area none of whose loops could be kept is left out whole.
            if (ctx.options.Strict() && points.empty()) continue;

            base::LineWriter& out = ctx.out.board;
            if (ctx.options.IsIdf3()) out.Text("." + section).Tab(30).Text("ECAD").EndLine();
            else out.Line("." + section);
            // The host may hand the height as text with a unit or nothing readable; the lenient
            // reading takes what number there is and 0 otherwise.
            double height = base::LenientRead(base::VariantText(area->GetHeight(), ctx.Separator()));
            height = base::OutputLength(std::max(height, 0.0), ctx.run.UnitDivisor);
            if (ctx.options.Strict()) WriteStrictAreaHead(out, section, height);
            else out.Line(base::NumberText(height, ctx.Separator()));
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
