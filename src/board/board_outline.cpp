#include "board/board_outline.h"

#include "base/export_context.h"
#include "base/number_format.h"
#include "base/output_units.h"
#include "base/section_stop.h"
#include "outline/strict_loops.h"

namespace corvane::board {

void WriteOutlinePoints(base::LineWriter& out, const std::vector<outline::WrittenPoint>& points,
                        int32_t unitDivisor, char separator, bool replaceCommas) {
    for (const outline::WrittenPoint& p : points) {
        const std::string x = base::NumberText(base::OutputLength(p.x, unitDivisor), separator, replaceCommas);
        const std::string y = base::NumberText(base::OutputLength(p.y, unitDivisor), separator, replaceCommas);
        // The angle is always whole degrees, so its text never carries a separator.
        const std::string angle = base::NumberText(static_cast<double>(p.angle), separator, replaceCommas);
        outline::WritePointLine(out, p.loop, separator, x, y, angle);
    }
}

std::vector<outline::WrittenPoint> RecordLoops(base::ExportContext& ctx, std::vector<outline::RawPoint>& raw,
                                               const std::string& what) {
    int32_t loop = 0;
    if (!ctx.options.Strict()) return outline::OutlineLoops(raw, loop);
    outline::ApplyArcAngles(raw);
    std::vector<outline::LeftOutLoop> leftOut;
    std::vector<outline::WrittenPoint> points = outline::StrictLoops(raw, loop, leftOut);
    for (const outline::LeftOutLoop& l : leftOut)
        ctx.out.report.Line("WARNING: " + what + " loop " + std::to_string(l.loop) + " left out: " + l.reason);
    return points;
}

void WriteBoardOutline(base::ExportContext& ctx) {
    const bool written = base::CompletesOrStops([&] {
        design::Board* board = ctx.Design().GetBoard();
        const int16_t n = outline::OutlinePointCount(board->GetCount());
        if (n == 0) {
            // An outline-less board is allowed: the file simply goes on with the next section.
            base::ShowMessage(ctx, "No Board Outline", "Board Outline Warning", base::MsgIcon::Information);
            return;
        }

        std::vector<outline::RawPoint> raw = outline::ReadIndexedPoints(*board, n);
        const std::vector<outline::WrittenPoint> points = RecordLoops(ctx, raw, "Board Outline");

        base::LineWriter& out = ctx.out.board;
        if (ctx.options.IsIdf3()) out.Text(".BOARD_OUTLINE").Tab(30).Text("MCAD").EndLine();
        else out.Line(".BOARD_OUTLINE");
        // The thickness goes out exactly as typed: it is the user's own text, in output units.
        // Strict IDF reads "." only, so a comma typed in a comma locale becomes one.
        out.Line(ctx.options.Strict() ? base::ReplaceCommas(ctx.options.BoardThickness) : ctx.options.BoardThickness);
        WriteOutlinePoints(out, points, ctx.run.UnitDivisor, ctx.Separator(), ctx.options.ReplaceOutlineCommas());
        out.Line(".END_BOARD_OUTLINE");
    });
    if (!written) {
        ctx.run.ContinueExport = false;
        base::ShowMessage(ctx, "An error occured reading the Board Outline", "Read Error",
                          base::MsgIcon::Information);
    }
}

}  // namespace corvane::board
