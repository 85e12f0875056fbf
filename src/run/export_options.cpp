#include "run/export_options.h"

#include "run/number_format.h"

namespace corvane::run {

bool ExportOptions::IsIdf3() const { return EqualsNoCase(IDFSyntax, "3.0"); }

}  // namespace corvane::run
