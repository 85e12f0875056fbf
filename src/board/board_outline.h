#pragma once

#include <string>
#include <vector>

#include "base/export_context_fwd.h"
#include "design/design_model.h"
#include "outline/arc_geometry.h"

namespace corvane::board {

// The board outline section: header line, thickness line, one line per point with loop numbers
// and whole-degree arc angles on arc end points. Any failure shows "Read Error" and clears
// ContinueExport; a board without points shows a warning and writes nothing.
void WriteBoardOutline(base::ExportContext& ctx);

// The point lines shared by the board outline and the areas: the loop number as a number item,
// then x, y (design units / unitDivisor, output units) and the angle (degrees) as number texts at
// columns 10, 30 and 50. replaceCommas passes the three texts through ReplaceCommas.
void WriteOutlinePoints(base::LineWriter& out, const std::vector<outline::WrittenPoint>& points,
                        int32_t unitDivisor, char separator, bool replaceCommas);

// The written loops of one outline record of the board file. In strict IDF the loops are closed,
// turned the IDF way and checked (outline::StrictLoops); a loop left out gets a report line
// naming the record (what) and the reason.
std::vector<outline::WrittenPoint> RecordLoops(base::ExportContext& ctx, std::vector<outline::RawPoint>& raw,
                                               const std::string& what);

}  // namespace corvane::board
