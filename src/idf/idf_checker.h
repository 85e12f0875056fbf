#pragma once
// The check of an IDF board file and its library file: everything the reader reports, plus the
// loops (labels, closure, direction, minimum points, arc angles) and a library entry for every
// placed package and part number pair. An export can call it on its own files when it is done.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "idf/idf_model.h"

namespace corvane::idf {

// The loops of one outline's points, in file order. Loop 0 runs counter-clockwise, every further
// loop (a cut-out) clockwise; each is closed, has three distinct points or is a full circle (its
// centre, then a point on it with angle 360), and its arc angles lie in (-360, 360].
void CheckLoops(const std::vector<LoopPoint>& points, const std::string& file, std::vector<Violation>& out);

// The included-angle-aware signed area of one loop's points (positive: counter-clockwise), with
// the closing segment from the last point back to the first when the loop does not repeat it.
double SignedArea(std::span<const LoopPoint> loop);

// Checks the two texts; the names label the violations. Violations come in file order, the
// board file's first.
std::vector<Violation> CheckIdfTexts(std::string_view boardText, const std::string& boardName,
                                     std::string_view libraryText, const std::string& libraryName);

// Reads and checks the two files. Throws IdfReadError when either cannot be read.
std::vector<Violation> CheckIdfFiles(const std::string& boardPath, const std::string& libraryPath);

// "FILE:LINE: reason".
std::string FormatViolation(const Violation& v);

// "IDF check: no violations", or the count and the first violation.
std::string CheckSummary(const std::vector<Violation>& violations);

}  // namespace corvane::idf
