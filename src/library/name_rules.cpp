#include "library/name_rules.h"

namespace corvane::library {

void CheckInvalidChars(run::ExportContext&, std::string&) {}

bool PrepareNames(run::ExportContext&, std::string& partName, std::string& refName, const std::string&,
                  design::Component&, std::string& libraryKey) {
    libraryKey = partName + refName;
    return true;
}

}  // namespace corvane::library
