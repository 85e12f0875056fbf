#include "driver/export_driver.h"

#include <exception>

#include "base/output_units.h"
#include "board/areas.h"
#include "board/board_outline.h"
#include "board/placement.h"
#include "base/output_files.h"
#include "idf/idf_checker.h"
#include "idf/idf_reader.h"

namespace corvane::driver {

using namespace base;

void ComputeUnitDivisor(ExportContext& ctx) {
    ctx.run.UnitDivisor = SelectedUnit(ctx.options).divisor;
}

ExportSections DefaultSections() {
    return ExportSections{
        [](ExportContext& c) { OpenOutputFiles(c); },
        [](ExportContext& c) { board::WriteBoardOutline(c); },
        [](ExportContext& c) { board::WriteAreas(c); },
        [](ExportContext& c) { board::WritePlacement(c); },
    };
}

namespace {

// Strict IDF proves its own files: the board and library files are complete on disk once closed,
// so they are closed first, read back and checked, and the report, still open, ends with the
// check's one line. Files the check finds fault with, or cannot read, are no strict export: the
// run stops and says why, one line per violation as the check command prints them.
// A file that fails to close is not checked; the driver reports the failure with its own closing.
void CheckOwnFiles(ExportContext& ctx) {
    const bool boardClosed = ctx.out.board.Close();
    const bool libraryClosed = ctx.out.library.Close();
    if (!boardClosed || !libraryClosed) return;
    std::string summary, problem;
    try {
        idf::IdfInput board = idf::IdfInput::FromFile(ctx.files.BoardFileName);
        idf::IdfInput library = idf::IdfInput::FromFile(ctx.files.LibraryFileName);
        const idf::CheckResult result = idf::CheckIdf(board, library, idf::kListedViolations);
        summary = idf::CheckSummary(result);
        if (result.total > 0) {
            problem = "The IDF check of the files just written found ";
            problem.append(std::to_string(result.total))
                .append(result.total == 1 ? " violation" : " violations")
                .append(": they are not what a conforming IDF reader accepts, and the export stopped.");
            for (const idf::Violation& v : result.listed) problem.append("\r").append(idf::FormatViolation(v));
            if (result.total > result.listed.size())
                problem.append("\r... and ")
                    .append(std::to_string(result.total - result.listed.size()))
                    .append(" more violations, not listed");
        }
    } catch (const idf::IdfReadError& e) {
        summary = std::string("IDF check: files not read: ") + e.what();
        problem = std::string("The IDF check could not read the files just written, and the export stopped: ") +
                  e.what();
    }
    if (ctx.out.report.IsOpen()) ctx.out.report.Line(summary);
    if (problem.empty()) return;
    ctx.run.ContinueExport = false;
    problem += "\rThe files stay as written: " + ctx.files.BoardFileName + ", " + ctx.files.LibraryFileName + ", " +
               ctx.files.ReportFileName;
    ShowMessage(ctx, problem, kStrictCheckTitle, MsgIcon::Critical);
}

// Strict IDF refuses a design without a board outline before any file is touched: its board file
// could not be one a conforming reader accepts. A board whose points cannot be read is left to the
// outline's own writer, which reports that.
std::string StrictOutlineProblem(ExportContext& ctx) {
    if (!ctx.options.Strict()) return std::string();
    try {
        if (ctx.Design().GetBoard()->GetCount() > 0) return std::string();
    } catch (const design::HostError&) {
        return std::string();
    }
    return kStrictNoOutlineMessage;
}

}  // namespace

bool RunExport(ExportContext& ctx, const ExportSections& sections) {
    ExportRun& run = ctx.run;
    std::string problem = StrictUnitProblem(ctx.options);
    if (problem.empty()) problem = StrictOutlineProblem(ctx);
    if (!problem.empty()) {
        // Refused before any file is touched.
        run.ContinueExport = false;
        ShowMessage(ctx, problem, kAppTitle, MsgIcon::Information);
        return false;
    }
    ComputeUnitDivisor(ctx);
    ctx.ui.SetPointer(kPointerHourglass);
    run.ContinueExport = true;
    run.NoPartCount = 0;
    run.InvalidNamesFound = false;
    ctx.heldReportLines.clear();
    std::string reported;  // the write failure already shown
    try {
        sections.OpenOutputFiles(ctx);
        if (run.ContinueExport) sections.WriteBoardOutline(ctx);
        if (run.ContinueExport) {
            if (ctx.options.chkAreas == 1) sections.WriteAreas(ctx);
            if (run.ContinueExport) sections.WritePlacement(ctx);
        }
        if (run.ContinueExport && ctx.options.Strict()) CheckOwnFiles(ctx);
    } catch (const WriteFailure& e) {
        // No section goes on after lines were lost: the driver stops at once and says so.
        run.ContinueExport = false;
        reported = e.what();
        ShowMessage(ctx, reported, kWriteErrorTitle, MsgIcon::Critical);
    } catch (const std::exception& e) {
        // A failure no section caught still ends the run cleanly: files closed, pointer restored.
        run.ContinueExport = false;
        ShowMessage(ctx, std::string("An unexpected error ended the export: ") + e.what(), kAppTitle,
                    MsgIcon::Critical);
    } catch (...) {
        run.ContinueExport = false;
        ShowMessage(ctx, "An unexpected error ended the export", kAppTitle, MsgIcon::Critical);
    }
    run.CurrentComponent = nullptr;
    // Every channel is closed, whichever fails; a failure to write its last lines is reported
    // even when the export had stopped for another reason, because the file is then incomplete.
    for (LineWriter* channel : {&ctx.out.board, &ctx.out.library, &ctx.out.report}) {
        if (channel->Close()) continue;
        run.ContinueExport = false;
        if (channel->Failure() == reported) continue;
        reported = channel->Failure();
        ShowMessage(ctx, reported, kWriteErrorTitle, MsgIcon::Critical);
    }
    ctx.ui.SetPointer(kPointerDefault);
    return run.ContinueExport;
}

}  // namespace corvane::driver
