#include "base/output_files.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>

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

// The name with each control character shown as "?", so that a message can print it.
std::string Printable(std::string name) {
    for (char& c : name)
        if (IsControlChar(c)) c = '?';
    return name;
}

bool HoldsControlChar(const std::string& name) {
    return std::any_of(name.begin(), name.end(), IsControlChar);
}

bool SameFile(const std::string& a, const std::string& b) {
    namespace fs = std::filesystem;
    std::error_code ec, ecA, ecB;
    // Existing files are the same when they are one inode: hard links and symbolic links included.
    if (fs::exists(a, ecA) && fs::exists(b, ecB)) return fs::equivalent(a, b, ec) && !ec;
    const fs::path left = fs::weakly_canonical(fs::absolute(a, ec), ec);
    const fs::path right = fs::weakly_canonical(fs::absolute(b, ec), ec);
    return left == right;
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::exists(path, ec);
}

// The choosing rule: an existing file is overwritten only when the user says so; otherwise the
// save dialog gives a new name, and a cancelled dialog ends the stage.
void ChooseFile(ExportContext& ctx, const std::string& word, const std::string& title, const std::string& filter,
                std::string& heldName) {
    if (!FileExists(heldName)) return;
    MsgResult answer = ctx.ui.MessageBox(word + heldName + " already exists, overwrite?", "Verify Output file",
                                         MsgIcon::None, MsgButtons::YesNo);
    if (answer == MsgResult::Yes) return;
    FileDialogRequest request;
    request.title = title;
    request.filter = filter;
    request.initialName = heldName;
    std::string chosen = ctx.ui.SaveFileDialog(request);
    if (chosen.empty()) throw SectionStop("no file chosen");
    heldName = chosen;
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
    out.EndLine();
    for (const std::string& line : ctx.heldReportLines) out.Line(line);
    ctx.heldReportLines.clear();
}

}  // namespace

bool IdfVersionNumber(const std::string& text, char separator, double& version) {
    return GeneralRead(text, '.', version) || GeneralRead(text, separator, version);
}

std::string OutputNamesProblem(const ExportContext& ctx) {
    const std::pair<const char*, const std::string*> outputs[] = {{kBoardRole, &ctx.files.BoardFileName},
                                                                    {kLibraryRole, &ctx.files.LibraryFileName},
                                                                    {kReportRole, &ctx.files.ReportFileName}};
    for (const auto& [role, name] : outputs) {
        // A NUL would cut the name short and several outputs could land in one file.
        if (HoldsControlChar(*name))
            return std::string("The ") + role + " name holds a control character: " + Printable(*name);
    }
    for (size_t i = 0; i < 3; ++i) {
        for (size_t j = i + 1; j < 3; ++j) {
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

    const bool chosen = CompletesOrStops([&] {
        const DateTime now = ctx.regional.Now();
        date = !solidWorks && o.ReplaceOutlineCommas() ? FormatDateTime("yyyy/mm/dd", now) : ctx.regional.ShortDate(now);

        ChooseFile(ctx, "Layout file ", "Select IDF Design file for output",
                   solidWorks ? "IDF Layout files (*.EMN) |*.EMN" : "IDF Layout files (*.BRD) |*.BRD",
                   ctx.files.BoardFileName);
        OpenChannel(ctx.out.board, ctx.files.BoardFileName, fact);
        WriteBoardHeader(ctx, date);

        // Without member 3 the group has no member 1 either, so the .LIB filter is the one offered.
        ChooseFile(ctx, "Library file ", "Select IDF Library file for output",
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
        ChooseFile(ctx, "Report file ", "Select or type Report file name", "Report files (*.irp) |*.irp",
                   ctx.files.ReportFileName);
        OpenChannel(ctx.out.report, ctx.files.ReportFileName, fact);
        WriteReportOpening(ctx, date);
    });
    if (!opened) {
        ctx.run.ContinueExport = false;
        ShowMessage(ctx, WithFact(kBadFile, fact), kAppTitle, MsgIcon::Critical);
    }
}

}  // namespace

void OpenOutputFiles(ExportContext& ctx) {
    ctx.out.CloseAll();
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
