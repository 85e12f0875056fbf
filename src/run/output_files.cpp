#include "run/output_files.h"

namespace corvane::run {

void OpenOutputFiles(ExportContext& ctx) {
    // Placeholder until the headers are written: open the three held names.
    if (!ctx.out.board.Open(ctx.files.BoardFileName) || !ctx.out.library.Open(ctx.files.LibraryFileName) ||
        !ctx.out.report.Open(ctx.files.ReportFileName))
        ctx.run.ContinueExport = false;
}

}  // namespace corvane::run
