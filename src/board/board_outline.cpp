#include "board/board_outline.h"

namespace corvane::board {

void WriteBoardOutline(run::ExportContext&) {}

void ThicknessFromBoardLayer(run::ExportOptions&, design::Design&, const std::string&, char) {}

}  // namespace corvane::board
