#pragma once

#include <string>

#include "base/export_context_fwd.h"
#include "design/design_model.h"
#include "library/shape_height.h"

namespace corvane::library {

// Prepares the names (partName and refName are rewritten in place; refName becomes the package
// name) and writes a library entry when this part type is new in the run. side is "TOP" or
// "BOTTOM"; rotation in degrees as the placement line carries it; mountingOffset (output units of
// the "ZOffset" attribute, as typed) is set only when a new entry is written. attributes are the
// component's as the placement walk read them. Clears
// ContinueExport on a fatal error. Failures of the name preparation are not caught here.
void WriteLibraryEntry(base::ExportContext& ctx, std::string& partName, std::string& refName,
                       const std::string& altName, design::Component& component, const AttributeList& attributes,
                       const std::string& side, double rotation, double& mountingOffset);

// Empties the run's library keys (the list and its lookup set) and their count.
void ResetLibraryParts(base::ExportRun& run);

// Records a library key, comparing without regard to case. Returns false when the key was already
// recorded in this run. Throws std::overflow_error past 32767 part types.
// exactCase (strict IDF): keys differing in letter case are different entries, as strict readers
// match a placement to its entry with letter case counting.
bool RememberLibraryKey(base::ExportRun& run, const std::string& key, bool exactCase = false);

}  // namespace corvane::library
