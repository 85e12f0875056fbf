#include "board/placement.h"

namespace corvane::board {

void WritePlacement(run::ExportContext&) {}

bool IsExcludedByStem(const run::ExportOptions&, const std::string&) { return false; }

}  // namespace corvane::board
