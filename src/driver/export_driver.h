#pragma once
// One export from start to end: unit divisor, run-state reset, the sections in their order with
// the continue flag, and the files closed and pointer restored whatever happened.

#include <functional>

#include "base/export_context.h"

namespace corvane::driver {

// Sets UnitDivisor from the selected IDFUnits member: 100000 (mm), 2540 (thou), 1000000 (cm),
// 2540000 (inch, or no member of 0 to 2 selected).
void ComputeUnitDivisor(base::ExportContext& ctx);

// The section writers the driver calls; tests replace them to watch the sequence.
struct ExportSections {
    std::function<void(base::ExportContext&)> OpenOutputFiles;
    std::function<void(base::ExportContext&)> WriteBoardOutline;
    std::function<void(base::ExportContext&)> WriteAreas;
    std::function<void(base::ExportContext&)> WritePlacement;
};

ExportSections DefaultSections();

inline constexpr const char* kStrictNoOutlineMessage =
    "IDF strict needs a board outline, and this design has none: a board file without one is not what a "
    "conforming IDF reader accepts. Draw the board outline, or turn IDF strict off.";
// The title of the box that stops a strict export whose own files fail the check at its end.
inline constexpr const char* kStrictCheckTitle = "IDF Check Error";

// Returns true when the export ran to its end with ContinueExport still set: for strict IDF, with
// the files checked clean. Strict IDF refuses a design without a board outline at the start.
bool RunExport(base::ExportContext& ctx, const ExportSections& sections = DefaultSections());

}  // namespace corvane::driver
