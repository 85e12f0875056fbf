#pragma once
// The check of an IDF board file and its library file: everything the reader reports, plus the
// loops (labels, closure, direction, minimum points, arc angles) and a library entry for every
// placed package and part number pair. An export can call it on its own files when it is done.
//
// The check keeps no model: it reads the library file and then the board file record by record,
// judges each loop as its points go by and each placement against the library's entries, and keeps
// only as many violations as it is asked to list. Its memory stays small whatever the files hold.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "idf/idf_input.h"
#include "idf/idf_model.h"

namespace corvane::idf {

// The loops of one outline's points, in file order. Loop 0 runs counter-clockwise, every further
// loop (a cut-out) clockwise; each is closed, has three distinct points or is a full circle (its
// centre, then a point on it with angle 360), and its arc angles lie in (-360, 360].
void CheckLoops(const std::vector<LoopPoint>& points, const std::string& file, std::vector<Violation>& out);

// The included-angle-aware signed area of one loop's points (positive: counter-clockwise), with
// the closing segment from the last point back to the first when the loop does not repeat it.
double SignedArea(std::span<const LoopPoint> loop);

// The number of violations the `check` command lists before it only counts them.
inline constexpr std::size_t kListedViolations = 1000;

struct CheckResult {
    std::vector<Violation> listed;  // the first violations in file order, as many as were asked for
    std::size_t total = 0;          // every violation found
};

// Checks the two inputs and keeps the first `listed` violations (at least one) in file order: the
// board file's before the library file's, each file's by line. Throws IdfReadError when either
// cannot be read.
CheckResult CheckIdf(IdfInput& board, IdfInput& library, std::size_t listed);

// Checks the two texts; the names label the violations. Every violation, in file order.
std::vector<Violation> CheckIdfTexts(std::string_view boardText, const std::string& boardName,
                                     std::string_view libraryText, const std::string& libraryName);

// Reads and checks the two files; every violation, in file order. Throws IdfReadError when either
// cannot be read.
std::vector<Violation> CheckIdfFiles(const std::string& boardPath, const std::string& libraryPath);

// "FILE:LINE: reason", with control characters and bytes that are not UTF-8 written as "\xNN", so
// that a file cannot drive the terminal the line is shown on.
std::string FormatViolation(const Violation& v);

// "IDF check: no violations", or the count and the first violation.
std::string CheckSummary(const std::vector<Violation>& violations);
std::string CheckSummary(const CheckResult& result);

}  // namespace corvane::idf
