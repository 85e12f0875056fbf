#pragma once
// The rules by which part and package names are checked and prepared for IDF.

#include <string>

#include "base/export_context_fwd.h"
#include "design/design_model.h"

namespace corvane::library {

// The name preparation that starts every library entry: missing part names (NO_PART_n), part
// numbers, spaces, quoting and the alternate name joined to the reference name. partName and
// refName are changed in place (refName becomes the package name). Returns false when a space
// message ended the export (ContinueExport is then cleared). On success libraryKey is the prepared
// part name followed by the prepared package name.
bool PrepareNames(base::ExportContext& ctx, std::string& partName, std::string& refName,
                  const std::string& altName, design::Component& component, std::string& libraryKey);

}  // namespace corvane::library
