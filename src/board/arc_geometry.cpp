#include "board/arc_geometry.h"

namespace corvane::board {

double ArcAngle(int16_t, double, double, double, double, double, double) { return 0; }

}  // namespace corvane::board
