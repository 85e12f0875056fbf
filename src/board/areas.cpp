#include "board/areas.h"

namespace corvane::board {

void WriteAreas(run::ExportContext&) {}

}  // namespace corvane::board
