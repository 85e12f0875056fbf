#pragma once

#include <string>

#include "run/export_context.h"

namespace corvane::library {

// Prepares the names (partName and refName are rewritten in place; refName becomes the package
// name) and writes a library entry when this part type is new in the run. side is "TOP" or
// "BOTTOM"; rotation in degrees as the placement line carries it; mountingOffset is set only when a
// new entry is written. Clears ContinueExport on a fatal error.
void WriteLibraryEntry(run::ExportContext& ctx, std::string& partName, std::string& refName,
                       const std::string& altName, design::Component& component,
                       const std::string& side, double rotation, double& mountingOffset);

}  // namespace corvane::library
