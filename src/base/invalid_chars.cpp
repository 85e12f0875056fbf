#include "base/invalid_chars.h"

#include "base/export_context.h"

namespace corvane::base {

namespace {

bool IsInvalidChar(char c) { return c == '.' || c == '%' || c == '/' || c == ','; }

}  // namespace

void CheckInvalidChars(ExportContext& ctx, std::string& name) {
    const size_t length = name.size();
    for (size_t i = 0; i < length; ++i) {
        if (!IsInvalidChar(name[i])) continue;
        if (ctx.run.InvalidNamesFound) {
            name[i] = '_';
            continue;
        }
        // The first offending character of a run is only reported, so the user sees one name as
        // the design has it; every later one is mended silently.
        std::string line = "Invalid characters (/ % or ,) were found in Component or Part names for '" + name +
                           "'\rthat may cause the names to be rejected by the target MCAD system";
        // The board name is checked while the board header is written, before the report exists;
        // the line is held and follows the report's opening lines.
        if (ctx.out.report.IsOpen()) ctx.out.report.Line(line);
        else ctx.heldReportLines.push_back(std::move(line));
        ctx.run.InvalidNamesFound = true;
    }
}

}  // namespace corvane::base
