#pragma once
// The message that ends a completed placement section: how many part types had to be given a
// shape generated from the component's extent.

#include <string>

#include "base/export_context_fwd.h"
#include "design/design_model.h"

namespace corvane::board {

// The text of the completion message for the run's counters.
std::string CompletionText(int16_t generatedShapes, int16_t libraryParts);

// Shows the completion message when two or more shapes were generated; one or none needs no
// message, the report file has the line. The driver shows it once the files are in place, since
// it sends the user to the report.
void ShowCompletionMessage(base::ExportContext& ctx);

}  // namespace corvane::board
