#pragma once
// Choosing, opening and heading the output files: the three IDF files and, when asked for, the 3D
// model's.

#include <string>

#include "base/export_context.h"

namespace corvane::base {

// The 3D model's file for a board file: its name with .step in place of its extension ("demo.emn"
// gives "demo.step"), or with .step added where it has none.
std::string StepFileNameFor(const std::string& boardFile);

// Makes sure each output file may be written (overwrite question, save dialog), opens the board,
// library and report files beside their targets and writes their opening lines. Clears
// ContinueExport on failure (a cancelled dialog says "No output file, processing cancelled"
// whichever file it was for); files opened so far stay with their channels for the driver to drop.
void OpenOutputFiles(base::ExportContext& ctx);

// Why the held output names cannot be used, or empty when they can: a name holding a control
// character, a name that is a folder, or two of the outputs (or an output and designFile)
// that are the same file, compared by resolved path and, where both exist, by device and inode.
std::string OutputNamesProblem(const base::ExportContext& ctx);

// The IDF version as the header's number: "." is always its decimal point and the user's separator
// is accepted besides. Returns false for text that is no number.
bool IdfVersionNumber(const std::string& text, char separator, double& version);

// The board name of the header: the design file name without its four-character extension, or
// "Job_Title" when it is shorter than 5 characters; then checked for invalid characters and with
// spaces replaced.
std::string BoardName(base::ExportContext& ctx);

}  // namespace corvane::base
