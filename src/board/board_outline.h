#pragma once

#include <string>

#include "run/export_context.h"

namespace corvane::board {

// The board outline section: header line, thickness line, one line per point with loop numbers
// and whole-degree arc angles on arc end points.
void WriteBoardOutline(run::ExportContext& ctx);

// Sets options.BoardThickness to the thickness in millimetres of the design layer named
// boardLayer (the last matching layer with a thickness wins); keeps it when none has one. Host
// failures are not caught here.
void ThicknessFromBoardLayer(run::ExportOptions& options, design::Design& design,
                             const std::string& boardLayer, char separator);

}  // namespace corvane::board
