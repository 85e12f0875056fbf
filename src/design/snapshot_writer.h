#pragma once
// Writes a design, read through the host's object model, as a design snapshot (docs/design-file.md):
// what the running host shows can be carried to another machine, kept with a bug report or turned
// into a test. Loading the snapshot gives a design that exports to the same files.

#include <ostream>

#include "design/design_model.h"

namespace corvane::design {

// Reads every value the export can ask for, once, and writes the snapshot. A failing host call
// throws HostError; nothing is written to `out` before the whole design has been read.
void WriteSnapshot(Application& host, std::ostream& out);

}  // namespace corvane::design
