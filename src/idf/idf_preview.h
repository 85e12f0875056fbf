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

// The two files as the picture needs them.
struct PreviewModels {
    BoardModel board;
    LibraryModel library;
};

// Reads the two files, a piece at a time (violations are not reported). Throws IdfReadError when a
// file cannot be read, is too large, or would take too much memory as a model (idf_reader.h).
PreviewModels ReadPreviewFiles(const std::string& boardPath, const std::string& libraryPath);

// The picture of the two files.
std::string PreviewSvgFromFiles(const std::string& boardPath, const std::string& libraryPath);

}  // namespace corvane::idf
