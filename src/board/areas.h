#pragma once

#include "run/export_context.h"

namespace corvane::board {

// Placement and routing outlines and keep-outs as IDF outline sections of the board file.
void WriteAreas(run::ExportContext& ctx);

}  // namespace corvane::board
