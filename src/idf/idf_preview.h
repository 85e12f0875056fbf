#pragma once
// A picture of exactly what an IDF board file and library file hold, drawn from the files (not from
// the design) as SVG text: board outline and cut-outs with true arcs, keep-outs and other outlines
// tinted by kind, each placed component's library outline moved to its position, rotation and side
// (top and bottom in two styles), reference designators, drilled holes (plated and unplated), a
// marked cross for a placement without library entry, a title, a legend and a scale bar. The same
// files always give the same bytes.

#include <string>
#include <string_view>

#include "idf/idf_model.h"

namespace corvane::idf {

std::string DrawPreviewSvg(const BoardModel& board, const LibraryModel& library);

// Reads the two texts (violations are the checker's business and are not reported here) and draws.
std::string PreviewSvgFromTexts(std::string_view boardText, std::string_view libraryText);
// The same from the two files, read a piece at a time. Throws IdfReadError when a file cannot be
// read or is larger than the reader takes.
std::string PreviewSvgFromFiles(const std::string& boardPath, const std::string& libraryPath);

}  // namespace corvane::idf
