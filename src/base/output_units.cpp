#include "base/output_units.h"

#include <cmath>

#include "base/section_stop.h"

namespace corvane::base {

const OutputUnit& SelectedUnit(const ExportOptions& options) {
    const int member = options.IDFUnits >= kUnitsMm && options.IDFUnits <= kUnitsCm ? options.IDFUnits : kUnitsInch;
    return kOutputUnits[member];
}

double OutputLength(double designUnits, int32_t unitDivisor) {
    const double value = designUnits / unitDivisor;
    if (!std::isfinite(value)) throw SectionStop("length cannot be converted");
    return value;
}

}  // namespace corvane::base
