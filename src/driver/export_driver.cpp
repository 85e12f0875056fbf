#include "driver/export_driver.h"

#include <exception>

#include "base/output_units.h"
#include "board/areas.h"
#include "board/board_outline.h"
#include "board/completion.h"
#include "board/placement.h"
#include "base/output_files.h"
#include "driver/design_defaults.h"
#include "driver/output_commit.h"
#include "idf/idf_checker.h"
#include "idf/idf_reader.h"
#include "idf/step_writer.h"
#include "text/file_path.h"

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

// The text of a closed channel, read where it lies before it takes its target's place (a channel
// written directly, a device, is read where it went).
std::string WrittenText(const LineWriter& channel) {
    const std::string working = channel.WorkingName();
    return idf::ReadWholeFile(working.empty() ? channel.Name() : working);
}

// Strict IDF proves its own files before they take their targets' places: the board and library
// files are completed beside their targets, read back from there and checked under the targets'
// names, and the report, still open, gets the check's one line. Files the check finds fault
// with, or cannot read, are no strict export: the run stops and says why, one line per violation as
// the check command prints them, and what was written is kept as NAME.partial.
// A file that fails to close is not checked; the driver reports the failure with its own closing.
// Returns whether the files may go on to take their places.
bool CheckOwnFiles(ExportContext& ctx) {
    const bool boardClosed = ctx.out.board.Close();
    const bool libraryClosed = ctx.out.library.Close();
    if (!boardClosed || !libraryClosed) return true;
    std::string summary, problem;
    try {
        const std::string boardText = WrittenText(ctx.out.board);
        const std::string libraryText = WrittenText(ctx.out.library);
        idf::IdfInput board = idf::IdfInput::FromText(boardText, ctx.files.BoardFileName);
        idf::IdfInput library = idf::IdfInput::FromText(libraryText, ctx.files.LibraryFileName);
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
    if (problem.empty()) return true;
    ShowMessage(ctx, problem, kStrictCheckTitle, MsgIcon::Critical);
    return false;
}

// The 3D model is made from the board and library files just written, read back as a reader
// would get them, under their targets' names; it goes to its own channel, which the run settles
// with the others. The report, still open, ends with the model's summary line and a line for each
// thing left out or changed, after the strict check's line. Files that cannot be read give no
// model: the run stops and says why, as the strict check does, and keeps what was written.
// Returns whether the run may go on.
bool WriteStepModel(ExportContext& ctx) {
    const bool boardClosed = ctx.out.board.Close();
    const bool libraryClosed = ctx.out.library.Close();
    if (!boardClosed || !libraryClosed) return true;  // the driver reports the failure
    idf::StepModel model;
    try {
        const idf::StepOptions options{text::Utf8FromPath(text::PathFromUtf8(ctx.files.StepFileName).filename()),
                                       std::string("Drisko IDF Generator ") + kProgramVersion};
        model = idf::StepModelFromTexts(WrittenText(ctx.out.board), ctx.files.BoardFileName,
                                        WrittenText(ctx.out.library), ctx.files.LibraryFileName, options);
    } catch (const idf::IdfReadError& e) {
        if (ctx.out.report.IsOpen()) ctx.out.report.Line(std::string("3D model: files not read: ") + e.what());
        ShowMessage(ctx,
                    std::string("The 3D model could not be made from the files just written, and the export "
                                "stopped: ") + e.what(),
                    kAppTitle, MsgIcon::Critical);
        return false;
    }
    ctx.out.step.Text(model.text);
    if (ctx.out.report.IsOpen()) {
        ctx.out.report.Line(idf::StepSummary(model));
        for (const idf::StepNote& note : model.notes) ctx.out.report.Line(idf::FormatStepNote(note));
    }
    return true;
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
    // The completion message is shown once the files are in place; a count left from an earlier
    // run must not show it for a run whose placement never started.
    run.GeneratedShapeCount = 0;
    ctx.heldReportLines.clear();
    // Names that differ from the design's own get their reason in the report.
    if (std::string note = DeviceNameReportLine(ctx.host, ctx.files); !note.empty())
        ctx.heldReportLines.push_back(std::move(note));
    bool opened = false;   // the files were opened and headed: from here a stop keeps what was written
    std::string reported;  // the write failure already shown
    try {
        sections.OpenOutputFiles(ctx);
        opened = run.ContinueExport;
        if (run.ContinueExport) {
            ctx.ui.ShowProgressStep({"Board outline"});
            sections.WriteBoardOutline(ctx);
        }
        if (run.ContinueExport) {
            if (ctx.options.chkAreas == 1) {
                ctx.ui.ShowProgressStep({"Areas"});
                sections.WriteAreas(ctx);
            }
            if (run.ContinueExport) {
                ctx.ui.ShowProgressStep({"Placement"});
                sections.WritePlacement(ctx);
            }
        }
        if (run.ContinueExport && ctx.options.Strict()) {
            ctx.ui.ShowProgressStep({"IDF check"});
            if (!CheckOwnFiles(ctx)) run.ContinueExport = false;
        }
        if (run.ContinueExport && ctx.out.step.IsOpen()) {
            ctx.ui.ShowProgressStep({"3D model"});
            if (!WriteStepModel(ctx)) run.ContinueExport = false;
        }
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
    ctx.ui.ShowProgressStep({});
    // Every channel is closed, whichever fails; a failure to write its last lines is reported
    // even when the export had stopped for another reason, because the file is then incomplete.
    for (LineWriter* channel : {&ctx.out.board, &ctx.out.library, &ctx.out.report, &ctx.out.step}) {
        if (channel->Close()) continue;
        run.ContinueExport = false;
        if (channel->Failure() == reported) continue;
        reported = channel->Failure();
        ShowMessage(ctx, reported, kWriteErrorTitle, MsgIcon::Critical);
    }
    // Only a run that reached its end replaces anything; a stopped one leaves the targets as they
    // were, and one that stopped while choosing its files leaves nothing at all.
    if (run.ContinueExport) {
        if (!PutOutputsInPlace(ctx)) run.ContinueExport = false;
    } else if (opened) {
        KeepWhatWasWritten(ctx);
    } else {
        DropOutputs(ctx);
    }
    // The message sends the user to the report, which is now where it says.
    if (run.ContinueExport) board::ShowCompletionMessage(ctx);
    ctx.ui.SetPointer(kPointerDefault);
    return run.ContinueExport;
}

}  // namespace corvane::driver
