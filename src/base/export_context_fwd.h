#pragma once
// The run's records by name only, for the section headers: a section's declarations need not pull
// in the whole context, and a change to it recompiles only the sources that use it.

namespace corvane::base {

struct ExportContext;
struct ExportOptions;
struct ExportRun;
class LineWriter;

}  // namespace corvane::base
