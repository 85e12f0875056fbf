#pragma once

#include <cstdint>

namespace corvane::board {

// The signed included angle in degrees (-360 to 360) of the arc from (x1, y1) about the centre
// (xc, yc) to (x3, y3). direction is the start point's point type code: 7 counter-clockwise, 6 and
// 8 clockwise; other codes are accepted. Positive turns counter-clockwise. Any one length unit.
double ArcAngle(int16_t direction, double x1, double y1, double xc, double yc, double x3, double y3);

}  // namespace corvane::board
