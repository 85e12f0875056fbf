#include "base/export_options.h"

#include "base/number_format.h"

namespace corvane::base {

bool ExportOptions::IsIdf3() const { return EqualsNoCase(IDFSyntax, "3.0"); }

std::string StrictUnitProblem(const ExportOptions& options) {
    if (!options.Strict() || options.UnitsSelected(kUnitsMm) || options.UnitsSelected(kUnitsThou)) return {};
    return kStrictUnitMessage;
}

}  // namespace corvane::base
