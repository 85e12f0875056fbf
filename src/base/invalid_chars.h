#pragma once
// The check of names for characters that MCAD systems may reject. Every name that goes into the
// files passes it: the board name of the header as well as the part and package names.

#include <string>

#include "base/export_context_fwd.h"

namespace corvane::base {

// Checks a name for ".", "%", "/" and ",": the first such character of a run is reported once in
// the report file (or held for it while it is not yet open) and kept; every later one becomes "_".
void CheckInvalidChars(ExportContext& ctx, std::string& name);

}  // namespace corvane::base
