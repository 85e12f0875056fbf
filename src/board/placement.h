#pragma once

#include <string>

#include "base/export_context_fwd.h"
#include "design/design_model.h"

namespace corvane::board {

// The placement section: every component not excluded gets its two-line record, its library
// entry and a report line; then the drilled holes section. The completion message that belongs to
// it is the driver's to show, once the files are in place (ShowCompletionMessage).
void WritePlacement(base::ExportContext& ctx);

// True when name begins with one of the non-empty stems Exclusion1..4, without regard to case.
bool IsExcludedByStem(const base::ExportOptions& options, const std::string& name);

}  // namespace corvane::board
