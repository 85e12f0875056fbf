#pragma once
// The output units in one table: how many design units make one output unit and how each file
// names the unit. Every writer takes its unit facts from here.

#include <cstdint>

#include "base/export_options.h"

namespace corvane::base {

struct OutputUnit {
    int32_t divisor;             // design units per output unit
    const char* boardKeyword;    // unit field of the board header; cm has none there
    const char* libraryKeyword;  // unit field of a library entry's header line
    double defaultThickness;     // 1.6 mm in this unit, as the thickness field starts
    // Inch lengths of library outlines pass through their thou text cut to 8 characters, so an
    // inch value carries no more digits than the thou value would.
    bool viaThou;
    bool millimetres;
};

// Indexed by the IDFUnits member. The thickness factors are the system's own (38.75 thou and
// 0.03875 inch to the millimetre), which give exactly 62 and 0.062 from 1.6.
inline constexpr OutputUnit kOutputUnits[] = {
    {100000, "MM", "MM", 1.6, false, true},
    {2540, "THOU", "THOU", 1.6 * 38.75, false, false},
    {1000000, "", "CM", 1.6 / 10, false, false},
    {2540000, "INCH", "INCH", 1.6 * 0.03875, true, false},
};

// The unit of the selected IDFUnits member; inch when no member of 0 to 2 is selected.
const OutputUnit& SelectedUnit(const ExportOptions& options);

// A length in design units as output units. A zero divisor or an overflow is a conversion failure
// (throws SectionStop), never an infinite length in a file.
double OutputLength(double designUnits, int32_t unitDivisor);

}  // namespace corvane::base
