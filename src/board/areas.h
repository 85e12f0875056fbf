#pragma once

#include <string>

#include "base/export_context_fwd.h"
#include "design/design_model.h"

namespace corvane::board {

// Placement and routing outlines and keep-outs as IDF outline sections of the board file.
// A failure while the area collection, the first area or its type is fetched is not caught here
// (the driver ends the run); any failure from the first point count on shows "Calculation Error"
// and clears ContinueExport.
void WriteAreas(base::ExportContext& ctx);

// The section name of an area type: PLACE_OUTLINE, ROUTE_OUTLINE, ROUTE_KEEPOUT, PLACE_KEEPOUT,
// VIA_KEEPOUT; empty for a combination up to 16, which has no section; PLACE_KEEPOUT for any
// other value above 16 (mixed is set when the type combines several).
std::string AreaSectionName(int32_t type, bool& mixed);

}  // namespace corvane::board
