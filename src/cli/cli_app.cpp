#include "cli/cli_app.h"

#include <filesystem>
#include <functional>
#include <map>
#include <optional>

#include "base/file_output.h"
#include "base/number_format.h"
#include "cli/console_interaction.h"
#include "cli/idf_commands.h"
#include "cli/snapshot_command.h"
#include "design/snapshot_loader.h"
#include "driver/design_defaults.h"
#include "driver/export_driver.h"
#include "driver/host_connection.h"
#include "base/output_files.h"
#include "settings/settings_file.h"
#include "text/file_path.h"

namespace corvane::cli {

namespace {

const char* const kUsage =
    "Usage: corvane-idf export DESIGN.json [options]\n"
    "       corvane-idf check BOARD.emn [LIBRARY.emp]\n"
    "       corvane-idf preview BOARD.emn [LIBRARY.emp] -o OUT.svg\n"
    "       corvane-idf step BOARD.emn [LIBRARY.emp] -o BOARD.step\n"
    "       corvane-idf export [options]             (Windows: the design open in the running host)\n"
    "       corvane-idf snapshot OUT.json [DESIGN.json]\n"
    "       corvane-idf --help | --version\n"
    "\n"
    "Exports the PCB design of a design snapshot as an IDF board file (.emn), library file (.emp)\n"
    "and report (.irp). The snapshot stands in for the running design system. Every option is a\n"
    "choice of the main window; without options the window's start values are used.\n"
    "\n"
    "Output files (default: the design's directory and base name with emn, emp, irp):\n"
    "  --out-dir D              place the three default file names in directory D\n"
    "  --board-file F           board file name\n"
    "  --library-file F         library file name\n"
    "  --report-file F          report file name\n"
    "  --overwrite              overwrite existing files (without it the export stops at the\n"
    "                           first existing file)\n"
    "Format:\n"
    "  --idf TEXT               IDF version, 2.0 (default) or 3.0\n"
    "  --units mm|thou|inch     output unit (default mm); sets the thickness to 1.6, 62 or 0.062\n"
    "  --thickness T            board thickness in output units, written as given\n"
    "Component outlines:\n"
    "  --min-layer NAME         first layer whose outlines give part shapes\n"
    "  --max-layer NAME         second such layer\n"
    "  --no-autogen             no generated shape where no outline is found\n"
    "Report:\n"
    "  --no-report-details      leave out the per-component report lines\n"
    "Drilled holes:\n"
    "  --no-holes               write an empty drilled holes section\n"
    "  --no-single-pin-holes    single-pin components give no drilled hole\n"
    "  --pins                   every through-hole pin gives a drilled hole\n"
    "Exclusions:\n"
    "  --no-name-stems          do not leave out components by name stem\n"
    "  --stems A,B,C,D          the four name stems (default TP,H,,)\n"
    "  --exclude-hole-parts     leave out parts with a 'hole' attribute and single-pin parts\n"
    "Height:\n"
    "  --height-attribute NAME  attribute that holds the height (default: settings file, height)\n"
    "  --default-height H       height for parts without one, in output units\n"
    "Advanced:\n"
    "  --areas                  also write the design's areas (outlines and keep-outs)\n"
    "  --strict                 IDF strict: files every conforming IDF reader accepts, checked\n"
    "                           at the end (mm or thou only)\n"
    "  --no-properties          no property (PROP) lines in the library file\n"
    "  --step                   also write the board's 3D model as STEP: the board file's name\n"
    "                           with .step; the report says what it holds and what was left out\n"
    "\n"
    "The settings file quadrill.ini beside the program is read when present, never written.\n"
    "Exit status: 0 done, 1 the export stopped (also when standard output cannot be written),\n"
    "2 usage error, 3 no snapshot or no PCB design.\n"
    "\n"
    "check reads an IDF board file and its library file (default: the board's name with .emp) and\n"
    "prints one line per violation of IDF as FILE:LINE: reason, then a summary. Exit status: 0 no\n"
    "violations, 1 violations, 2 usage error, 3 a file cannot be read, 4 the standard output\n"
    "cannot be written.\n"
    "preview draws what the two files hold as an SVG picture. Exit status: 0 written, 2 usage\n"
    "error (also OUT naming an input), 3 a file cannot be read, 4 OUT or the standard output\n"
    "cannot be written.\n"
    "step writes the 3D model of the two files as STEP (AP214, millimetres): the board with its\n"
    "cut-outs and holes, and every placed part's library outline extruded by its height. It prints\n"
    "what it left out, one line each, then the number of solids written. Exit status: 0 written,\n"
    "2 usage error (also OUT naming an input), 3 a file cannot be read, 4 OUT or the standard output\n"
    "cannot be written.\n";

struct Flags {
    std::string design;
    std::map<std::string, std::string> values;  // flags that take a value
    std::vector<std::string> switches;          // flags without a value, in order
    bool Has(const std::string& name) const {
        for (const auto& s : switches)
            if (s == name) return true;
        return false;
    }
    const std::string* Value(const std::string& name) const {
        auto it = values.find(name);
        return it == values.end() ? nullptr : &it->second;
    }
};

const std::vector<std::string> kValueFlags = {
    "--idf", "--units", "--thickness", "--min-layer", "--max-layer", "--board-file", "--library-file",
    "--report-file", "--out-dir", "--stems", "--height-attribute", "--default-height"};
const std::vector<std::string> kSwitchFlags = {
    "--no-autogen", "--no-report-details", "--no-holes", "--no-single-pin-holes", "--pins",
    "--no-name-stems", "--exclude-hole-parts", "--overwrite", "--areas", "--strict",
    "--no-properties", "--step"};

bool Contains(const std::vector<std::string>& list, const std::string& s) {
    for (const auto& x : list)
        if (x == s) return true;
    return false;
}

// Returns an error text, or empty on success.
std::string ParseExportFlags(const std::vector<std::string>& args, Flags& flags) {
    for (size_t i = 1; i < args.size(); ++i) {
        std::string a = args[i];
        std::string value;
        bool inlineValue = false;
        if (a.rfind("--", 0) == 0) {
            size_t eq = a.find('=');
            if (eq != std::string::npos) {
                value = a.substr(eq + 1);
                a = a.substr(0, eq);
                inlineValue = true;
            }
            if (Contains(kValueFlags, a)) {
                if (!inlineValue) {
                    if (i + 1 >= args.size()) return a + " needs a value";
                    value = args[++i];
                }
                flags.values[a] = value;
            } else if (Contains(kSwitchFlags, a)) {
                if (inlineValue) return a + " takes no value";
                flags.switches.push_back(a);
            } else {
                return "unknown option " + a;
            }
        } else if (flags.design.empty()) {
            flags.design = a;
        } else {
            return "unexpected argument " + a;
        }
    }
    return std::string();
}

std::string JoinPath(const std::string& dir, const std::string& name) {
    return text::Utf8FromPath(text::PathFromUtf8(dir) / text::PathFromUtf8(name));
}

// Applies the flags as the same choices made in the window. Returns an error text or empty.
std::string ApplyFlags(const Flags& flags, base::ExportOptions& o, base::HostConnection& host,
                       base::OutputFileNames& files, const driver::LayerLists& layers, char separator,
                       std::ostream& err) {
    if (const std::string* v = flags.Value("--idf")) {
        // The window takes any text, but text that is no number cannot head a file.
        double version = 0;
        if (!base::IdfVersionNumber(*v, separator, version)) return "--idf takes a version number such as 2.0 or 3.0";
        o.IDFSyntax = *v;
    }
    if (const std::string* v = flags.Value("--units")) {
        if (*v == "mm") o.IDFUnits = base::kUnitsMm;
        else if (*v == "thou") o.IDFUnits = base::kUnitsThou;
        else if (*v == "inch") o.IDFUnits = base::kUnitsInch;
        else return "--units takes mm, thou or inch";
        try {
            driver::UnitsChanged(o, host, layers, separator);
        } catch (const std::exception& e) {
            err << "Warning: the board layer's thickness could not be read: " << e.what() << '\n';
        }
    }
    if (const std::string* v = flags.Value("--thickness")) o.BoardThickness = *v;
    if (const std::string* v = flags.Value("--min-layer")) o.IDFLayer = *v;
    if (const std::string* v = flags.Value("--max-layer")) o.BotIDFLayer = *v;
    if (flags.Has("--no-autogen")) o.chkAutoGen = 0;
    if (flags.Has("--no-report-details")) o.chkExportIDFReport = 0;
    if (flags.Has("--no-holes")) o.chkOutputDrilledHoles = 0;
    if (flags.Has("--no-single-pin-holes")) o.blnSinglePinCompToHole = 0;
    if (flags.Has("--pins")) o.chkExportPins = 1;
    if (flags.Has("--no-name-stems")) o.chkExcludeNames = 0;
    if (const std::string* v = flags.Value("--stems")) {
        std::string* stems[] = {&o.Exclusion1, &o.Exclusion2, &o.Exclusion3, &o.Exclusion4};
        for (auto* s : stems) s->clear();
        size_t start = 0;
        for (int k = 0; k < 4; ++k) {
            size_t comma = v->find(',', start);
            *stems[k] = v->substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            if (comma == std::string::npos) break;
            start = comma + 1;
            if (k == 3) return "--stems takes at most four stems";
        }
    }
    if (flags.Has("--exclude-hole-parts")) o.chkExcludeHoleParts = 1;
    if (const std::string* v = flags.Value("--height-attribute")) o.HeightAttribName = *v;
    if (const std::string* v = flags.Value("--default-height")) {
        o.chkDefaultHeight = 1;
        o.DefaultHeight = *v;
    }
    if (flags.Has("--areas")) o.chkAreas = 1;
    if (flags.Has("--strict")) o.chkStrictIdf = 1;
    if (flags.Has("--no-properties")) o.chkOmitProperties = 1;
    if (flags.Has("--step")) o.chkStepModel = 1;
    if (std::string problem = base::StrictUnitProblem(o); !problem.empty()) return problem;
    if (const std::string* v = flags.Value("--out-dir")) {
        std::error_code ec;
        std::filesystem::create_directories(text::PathFromUtf8(*v), ec);
        files.BoardFileName = JoinPath(*v, driver::LeafName(files.BoardFileName));
        files.LibraryFileName = JoinPath(*v, driver::LeafName(files.LibraryFileName));
        files.ReportFileName = JoinPath(*v, driver::LeafName(files.ReportFileName));
    }
    if (const std::string* v = flags.Value("--board-file")) files.BoardFileName = *v;
    if (const std::string* v = flags.Value("--library-file")) files.LibraryFileName = *v;
    if (const std::string* v = flags.Value("--report-file")) files.ReportFileName = *v;
    return std::string();
}

// The settings file is read first here (the window reads it after connecting) because the All
// Sheets setting it holds is the one the connection asks for. A missing file is no fault.
settings::Settings ReadSettingsBesideProgram(const CliEnvironment& env, base::UserInteraction& ui,
                                             const base::Regional& regional) {
    settings::Settings settings;
    const std::string path = settings::SettingsFilePath(env.programDirectory);
    std::error_code ec;
    if (!env.programDirectory.empty() && std::filesystem::exists(text::PathFromUtf8(path), ec))
        settings::ReadSettings(settings, path, ui, regional, false);
    return settings;
}

// The snapshot that plays the host (or, without one, the running host). A missing snapshot is a
// host that is not running, which the connection reports; an unreadable one gets its own message.
// Either way the file and the system's reason come first. False when the design cannot be read.
bool OpenDesign(const std::string& snapshot, const CliEnvironment& env, std::ostream& err,
                std::unique_ptr<design::Application>& app) {
    if (!snapshot.empty()) {
        std::error_code ec;
        const std::filesystem::file_status status = std::filesystem::status(text::PathFromUtf8(snapshot), ec);
        if (ec && ec != std::errc::no_such_file_or_directory) {
            err << "corvane-idf: " << snapshot << ": cannot open the file: " << ec.message() << '\n';
            return false;
        }
        if (!std::filesystem::exists(status)) err << "corvane-idf: " << snapshot << ": no such file\n";
    }
    try {
        app = OpenHost(snapshot, env);
    } catch (const design::SnapshotError& e) {
        err << "corvane-idf: " << e.what() << '\n';
        return false;
    }
    return true;
}

// The window's start-up on the connected host: the defaults of a PCB design, or the same message
// as the window when there is none (the export is possible only when the type was read as PCB).
bool LoadPcbDefaults(base::HostConnection& host, base::ExportOptions& options, base::OutputFileNames& files,
                     driver::LayerLists& layers, char separator, base::UserInteraction& ui) {
    bool pcb = false;
    try {
        if (!host.CurrentDesign) throw design::HostError("no design");
        pcb = host.CurrentDesign->GetType() == design::kPcbDesignType;
        if (pcb) driver::LoadDesignDefaults(options, host, files, layers, separator);
    } catch (const std::exception&) {
        // what was read before the failure stays; the type decides
    }
    if (pcb && host.CurrentDesign) return true;
    ui.MessageBox("Please ensure Cadstar is running and a PCB Design is loaded", "Check Cadstar",
                  base::MsgIcon::Information, base::MsgButtons::Ok);
    return false;
}

int Export(const Flags& flags, std::ostream& out, std::ostream& err, const CliEnvironment& env) {
    base::SystemRegional systemRegional;
    const base::Regional& regional = env.regional ? *env.regional : systemRegional;
    const char sep = regional.DecimalSeparator();
    ConsoleInteraction ui(err, flags.Has("--overwrite"), env.progressOnTerminal);
    settings::Settings settings = ReadSettingsBesideProgram(env, ui, regional);

    std::unique_ptr<design::Application> app;
    if (!OpenDesign(flags.design, env, err, app)) return kExitNoDesign;
    base::HostConnection host;
    driver::ConnectToHost(host, app.get(), ui, settings.AllSheets);
    if (!host.HostConnected) return kExitNoDesign;

    base::ExportOptions options;
    base::OutputFileNames files;
    driver::LayerLists layers;
    if (!LoadPcbDefaults(host, options, files, layers, sep, ui)) return kExitNoDesign;
    driver::ApplyFormatDefaults(options, host, files);
    settings::ApplySettings(settings, options);

    // The default names only; names given on the command line stand as they are.
    const bool allGiven = flags.Value("--board-file") && flags.Value("--library-file") && flags.Value("--report-file");
    if (!flags.Value("--out-dir") && !allGiven) {
        const std::string folder = driver::RelocateDefaultOutputs(host, files, flags.design);
        if (!folder.empty())
            err << "corvane-idf: the design's folder " << host.DesignDirectory << " does not exist here; the output "
                << "files go " << (flags.design.empty() ? "to the current folder, " : "beside the snapshot in ")
                << folder << "\n";
    }

    std::string problem = ApplyFlags(flags, options, host, files, layers, sep, err);
    if (!problem.empty()) {
        err << "corvane-idf: " << problem << "\n";
        return kExitUsage;
    }

    base::ExportRun runState;
    base::OutputChannels channels;
    base::ExportContext ctx{options, runState, host, files, channels, ui, regional, {}};
    ctx.designFile = flags.design;
    bool finished = driver::RunExport(ctx);
    if (!finished) return kExitStopped;
    out << "Board file:   " << files.BoardFileName << '\n'
        << "Library file: " << files.LibraryFileName << '\n'
        << "Report file:  " << files.ReportFileName << '\n';
    if (!files.StepFileName.empty()) out << "STEP file:    " << files.StepFileName << '\n';
    return kExitOk;
}

int RunCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               const CliEnvironment& env) {
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        (args.empty() ? err : out) << kUsage;
        return args.empty() ? kExitUsage : kExitOk;
    }
    if (args[0] == "--version") {
        out << base::kProgramVersion << '\n';
        return kExitOk;
    }
    if (args[0] == "check") return RunCheckCommand(args, out, err);
    if (args[0] == "preview") return RunPreviewCommand(args, out, err);
    if (args[0] == "step") return RunStepCommand(args, out, err);
    if (args[0] == "snapshot") return RunSnapshotCommand(args, out, err, env);
    if (args[0] != "export") {
        err << "corvane-idf: unknown command " << args[0] << "\n" << "Try 'corvane-idf --help'.\n";
        return kExitUsage;
    }
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--help" || args[i] == "-h") {
            out << kUsage;
            return kExitOk;
        }
    }
    Flags flags;
    std::string problem = ParseExportFlags(args, flags);
#ifndef _WIN32
    if (problem.empty() && flags.design.empty() && !env.attachToHost) problem = "export needs a design snapshot file";
#endif
    if (!problem.empty()) {
        err << "corvane-idf: " << problem << "\n" << "Try 'corvane-idf --help'.\n";
        return kExitUsage;
    }
    return Export(flags, out, err, env);
}

}  // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const CliEnvironment& env) {
    const int status = RunCommand(args, out, err, env);
    // What a command printed counts only once it has arrived: a full disk or a closed pipe on the
    // standard output is never success.
    const std::string failure = base::StreamFailure(out);
    if (failure.empty()) return status;
    err << "corvane-idf: cannot write standard output: " << failure << '\n';
    const bool reader = !args.empty() && (args[0] == "check" || args[0] == "preview");
    if (reader) return kExitNotWritten;
    return status != kExitOk ? status : kExitStopped;
}

}  // namespace corvane::cli
