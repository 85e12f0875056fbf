#include "base/output_files.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/file_output.h"
#include "base/invalid_chars.h"
#include "base/number_format.h"
#include "base/output_units.h"
#include "base/section_stop.h"

namespace corvane::base {

namespace {

const char* const kCancelled = "No output file, processing cancelled";
const char* const kBadFile = "Error: Bad file name or Path";

// An output name that must not be used; what() is the message.
struct OutputNameRefused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

const char* const kBoardRole = "Layout file";
const char* const kLibraryRole = "Library file";
const char* const kReportRole = "Report file";
const char* const kStepRole = "STEP file";

// The name with each control character shown as "?", so that a message can print it.
std::string Printable(std::string name) {
    for (char& c : name)
        if (IsControlChar(c)) c = '?';
    return name;
}

bool HoldsControlChar(const std::string& name) {
    return std::any_of(name.begin(), name.end(), IsControlChar);
}

// The user cancelled a save dialog: not a fault of any name, so whichever stage it ends, it ends
// with the choosing stage's message.
struct ChoiceCancelled : SectionStop {
    ChoiceCancelled() : SectionStop("no file chosen") {}
};

// The 3D model's name, held from the board file's; none when the run writes no model.
void FollowBoardFile(ExportContext& ctx) {
    ctx.files.StepFileName = ctx.options.StepModel() ? StepFileNameFor(ctx.files.BoardFileName) : std::string();
}

// The choosing rule: an existing file is overwritten only when the user says so; otherwise the
// save dialog gives a new name, and a cancelled dialog ends the run.
void ChooseFile(ExportContext& ctx, const std::string& word, const std::string& title, const std::string& filter,
                std::string& heldName) {
    if (!OutputExists(heldName)) return;
    MsgResult answer = ctx.ui.MessageBox(word + heldName + " already exists, overwrite?", "Verify Output file",
                                         MsgIcon::None, MsgButtons::YesNo);
    if (answer == MsgResult::Yes) return;
    FileDialogRequest request;
    request.title = title;
    request.filter = filter;
    request.initialName = heldName;
    std::string chosen = ctx.ui.SaveFileDialog(request);
    if (chosen.empty()) throw ChoiceCancelled();
    heldName = chosen;
    // The 3D model follows the board file wherever the user puts it.
    if (&heldName == &ctx.files.BoardFileName) FollowBoardFile(ctx);
    // A chosen name is checked as the given ones were, before anything is opened under it.
    const std::string problem = OutputNamesProblem(ctx);
    if (!problem.empty()) throw OutputNameRefused(problem);
}

// A file that cannot be created leaves its name and the system's reason in fact, for the stage's
// message.
void OpenChannel(LineWriter& channel, const std::string& path, std::string& fact) {
    if (channel.Open(path)) return;
    if (!path.empty()) fact = path + ": " + channel.OpenError();
    throw SectionStop("cannot open " + path);
}

// The stage's own message, with the fact beside it on a line of its own.
std::string WithFact(const char* message, const std::string& fact) {
    return fact.empty() ? std::string(message) : message + std::string("\r") + fact;
}

// The IDF version is a version, not a regional number: "3.0" must read as 3 in a comma locale too.
double HeaderVersion(const std::string& text, char separator) {
    double value = 0;
    if (IdfVersionNumber(text, separator, value)) return value;
    throw SectionStop("IDF version is no number");
}

std::string TimeText(const ExportContext& ctx) { return ctx.regional.LongTime(ctx.regional.Now()); }

// The date and time field of an IDF header: strict IDF takes yyyy/mm/dd.hh:mm:ss whatever the
// locale; otherwise the date as chosen and the user's long time.
std::string HeaderDateTime(const ExportContext& ctx, const std::string& date) {
    if (ctx.options.Strict()) return FormatDateTime("yyyy/mm/dd.hh:nn:ss", ctx.regional.Now());
    return date + "." + TimeText(ctx);
}

void WriteBoardHeader(ExportContext& ctx, const std::string& date) {
    LineWriter& out = ctx.out.board;
    const ExportOptions& o = ctx.options;
    out.Line(".HEADER");
    const double version = std::floor(HeaderVersion(o.IDFSyntax, ctx.Separator()));
    out.Line("BOARD_FILE " + o.IDFSyntax + " \"Drisko IDF Generator " + kProgramVersion + "\" " +
             HeaderDateTime(ctx, date) + " " + NumberItem(version, ctx.Separator()));
    out.Line(BoardName(ctx) + " " + SelectedUnit(o).boardKeyword);
    out.Line(".END_HEADER");
}

void WriteLibraryHeader(ExportContext& ctx, const std::string& date) {
    LineWriter& out = ctx.out.library;
    out.Line(".HEADER");
    // The library file's version field is 3 whatever IDF version the files are written in.
    out.Line("LIBRARY_FILE " + ctx.options.IDFSyntax + " \"Drisko Quadrill " + kProgramVersion + "\" " +
             HeaderDateTime(ctx, date) + " " + NumberItem(3, ctx.Separator()));
    out.Line(".END_HEADER");
}

void WriteReportOpening(ExportContext& ctx, const std::string& date) {
    LineWriter& out = ctx.out.report;
    out.Line("Report file for IDF Export");
    out.Line(std::string("Generated by Drisko IDF Generator ") + kProgramVersion + " on " + date + " at " +
             TimeText(ctx) + " from " + ctx.host.HostVersion);
    out.EndLine();
    out.Line("Cadstar design file   : " + ctx.Design().Name());
    out.Line("IDF Layout filename   : " + ctx.files.BoardFileName);
    out.Line("IDF Library filename  : " + ctx.files.LibraryFileName);
    if (!ctx.files.StepFileName.empty()) out.Line("STEP model filename   : " + ctx.files.StepFileName);
    out.EndLine();
    for (const std::string& line : ctx.heldReportLines) out.Line(line);
    ctx.heldReportLines.clear();
}

}  // namespace

bool IdfVersionNumber(const std::string& text, char separator, double& version) {
    return GeneralRead(text, '.', version) || GeneralRead(text, separator, version);
}

std::string StepFileNameFor(const std::string& boardFile) {
    const size_t leaf = boardFile.find_last_of("/\\");
    const size_t dot = boardFile.rfind('.');
    const bool hasExtension = dot != std::string::npos && (leaf == std::string::npos || dot > leaf + 1);
    return (hasExtension ? boardFile.substr(0, dot) : boardFile) + ".step";
}

std::string OutputNamesProblem(const ExportContext& ctx) {
    std::vector<std::pair<const char*, const std::string*>> outputs = {{kBoardRole, &ctx.files.BoardFileName},
                                                                         {kLibraryRole, &ctx.files.LibraryFileName},
                                                                         {kReportRole, &ctx.files.ReportFileName}};
    if (!ctx.files.StepFileName.empty()) outputs.push_back({kStepRole, &ctx.files.StepFileName});
    for (const auto& [role, name] : outputs) {
        // A NUL would cut the name short and several outputs could land in one file.
        if (HoldsControlChar(*name))
            return std::string("The ") + role + " name holds a control character: " + Printable(*name);
        // Refused before any question, which would offer to overwrite it.
        int error = 0;
        if (KindOfOutputPath(*name, error) == OutputPathKind::Folder)
            return std::string("The ") + role + " is a folder: " + *name;
    }
    for (size_t i = 0; i < outputs.size(); ++i) {
        for (size_t j = i + 1; j < outputs.size(); ++j) {
            if (SameFile(*outputs[i].second, *outputs[j].second))
                return std::string("The ") + outputs[i].first + " and the " + outputs[j].first +
                       " are the same file: " + *outputs[i].second;
        }
        if (!ctx.designFile.empty() && SameFile(*outputs[i].second, ctx.designFile))
            return std::string("The ") + outputs[i].first + " is the design snapshot itself: " + *outputs[i].second;
    }
    return std::string();
}

std::string BoardName(ExportContext& ctx) {
    const std::string& file = ctx.host.DesignFileName;
    std::string name = file.size() >= 5 ? file.substr(0, file.size() - 4) : std::string("Job_Title");
    CleanName(name);
    CheckInvalidChars(ctx, name);
    return ReplaceSpaces(std::move(name));
}

namespace {

// The stages of the choosing and opening, each ending with its own message when the user cancels a
// dialog or a file cannot be used.
void ChooseAndOpen(ExportContext& ctx) {
    const ExportOptions& o = ctx.options;
    const bool solidWorks = o.SolidWorksFormat();
    std::string date;
    std::string fact;
    bool cancelled = false;
    auto choose = [&](const std::string& word, const std::string& title, const std::string& filter,
                      std::string& heldName) {
        try {
            ChooseFile(ctx, word, title, filter, heldName);
        } catch (const ChoiceCancelled&) {
            cancelled = true;
            throw;
        }
    };

    const bool chosen = CompletesOrStops([&] {
        const DateTime now = ctx.regional.Now();
        date = !solidWorks && o.ReplaceOutlineCommas() ? FormatDateTime("yyyy/mm/dd", now) : ctx.regional.ShortDate(now);

        choose("Layout file ", "Select IDF Design file for output",
               solidWorks ? "IDF Layout files (*.EMN) |*.EMN" : "IDF Layout files (*.BRD) |*.BRD",
               ctx.files.BoardFileName);
        OpenChannel(ctx.out.board, ctx.files.BoardFileName, fact);
        WriteBoardHeader(ctx, date);

        // Without member 3 the group has no member 1 either, so the .LIB filter is the one offered.
        choose("Library file ", "Select IDF Library file for output",
               solidWorks ? "IDF Library files (*.EMP) |*.EMP" : "IDF Library files (*.LIB) |*.LIB",
               ctx.files.LibraryFileName);
    });
    if (!chosen) {
        ctx.run.ContinueExport = false;
        ShowMessage(ctx, WithFact(kCancelled, fact), kAppTitle, MsgIcon::None);
        return;
    }

    const bool opened = CompletesOrStops([&] {
        OpenChannel(ctx.out.library, ctx.files.LibraryFileName, fact);
        WriteLibraryHeader(ctx, date);
        choose("Report file ", "Select or type Report file name", "Report files (*.irp) |*.irp",
               ctx.files.ReportFileName);
        // The 3D model's question comes after the three of the IDF files; it is asked before the
        // report is headed, which names the file the model goes to.
        if (!ctx.files.StepFileName.empty())
            choose("STEP file ", "Select STEP file for output", "STEP files (*.step) |*.step", ctx.files.StepFileName);
        OpenChannel(ctx.out.report, ctx.files.ReportFileName, fact);
        WriteReportOpening(ctx, date);
        if (!ctx.files.StepFileName.empty()) OpenChannel(ctx.out.step, ctx.files.StepFileName, fact);
    });
    if (!opened) {
        ctx.run.ContinueExport = false;
        if (cancelled) ShowMessage(ctx, kCancelled, kAppTitle, MsgIcon::None);
        else ShowMessage(ctx, WithFact(kBadFile, fact), kAppTitle, MsgIcon::Critical);
    }
}

}  // namespace

void OpenOutputFiles(ExportContext& ctx) {
    ctx.out.CloseAll();
    FollowBoardFile(ctx);
    // Every name is checked before any file is opened: no output may overwrite another or the
    // design's own file. A name chosen in a dialog on the way is checked the same way.
    try {
        const std::string problem = OutputNamesProblem(ctx);
        if (!problem.empty()) throw OutputNameRefused(problem);
        ChooseAndOpen(ctx);
    } catch (const OutputNameRefused& e) {
        ctx.run.ContinueExport = false;
        ShowMessage(ctx, e.what(), kAppTitle, MsgIcon::Critical);
    }
}

}  // namespace corvane::base
