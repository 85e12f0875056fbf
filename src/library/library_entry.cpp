#include "library/library_entry.h"

namespace corvane::library {

void WriteLibraryEntry(run::ExportContext&, std::string&, std::string&, const std::string&, design::Component&,
                       const std::string&, double, double&) {}

}  // namespace corvane::library
