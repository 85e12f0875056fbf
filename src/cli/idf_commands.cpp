#include "cli/idf_commands.h"

#include <filesystem>
#include <new>
#include <string_view>

#include "base/export_options.h"
#include "base/file_output.h"
#include "cli/cli_app.h"
#include "idf/idf_checker.h"
#include "idf/idf_preview.h"
#include "idf/idf_reader.h"
#include "idf/step_writer.h"
#include "text/file_path.h"

namespace corvane::cli {

namespace {

struct IdfArgs {
    std::string board, library, output;
};

// Returns an error text, or empty on success. `output` names the -o argument the command needs
// ("OUT.svg"), or is null for a command that writes no file.
std::string ParseIdfArgs(const std::vector<std::string>& args, const char* output, IdfArgs& a) {
    const bool wantsOutput = output != nullptr;
    std::vector<std::string> files;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& s = args[i];
        if (wantsOutput && (s == "-o" || s == "--output")) {
            if (i + 1 >= args.size()) return s + " needs a file name";
            a.output = args[++i];
        } else if (s.size() > 1 && s[0] == '-') {
            return "unknown option " + s;
        } else {
            files.push_back(s);
        }
    }
    if (files.empty()) return args[0] + " needs a board file";
    if (files.size() > 2) return "unexpected argument " + files[2];
    if (wantsOutput && a.output.empty()) return args[0] + " needs -o " + output;
    a.board = files[0];
    a.library = files.size() > 1 ? files[1] : idf::DefaultLibraryPath(a.board);
    return std::string();
}

int Usage(const std::string& problem, std::ostream& err) {
    err << "corvane-idf: " << problem << "\n" << "Try 'corvane-idf --help'.\n";
    return kExitUsage;
}


// An output never takes the place of the files it is made from; true after saying so.
bool OutputIsAnInput(const IdfArgs& a, std::ostream& err) {
    for (const std::string* input : {&a.board, &a.library}) {
        if (base::SameFile(a.output, *input)) {
            err << "corvane-idf: " << a.output << " is the same file as the input " << *input
                << "; nothing was written\n";
            return true;
        }
    }
    return false;
}

// Writes a finished output the one way every file goes out; false after saying why it failed.
bool WriteOutput(const std::string& path, std::string_view bytes, std::ostream& err) {
    int error = 0;
    if (base::WriteWholeFile(path, bytes, error)) return true;
    err << "corvane-idf: cannot write " << path << ": " << base::SystemReason(error) << '\n';
    return false;
}

}  // namespace

int RunCheckCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    IdfArgs a;
    std::string problem = ParseIdfArgs(args, nullptr, a);
    if (!problem.empty()) return Usage(problem, err);
    idf::CheckResult result;
    try {
        idf::IdfInput board = idf::IdfInput::FromFile(a.board);
        idf::IdfInput library = idf::IdfInput::FromFile(a.library);
        result = idf::CheckIdf(board, library, idf::kListedViolations);
    } catch (const idf::IdfReadError& e) {
        err << "corvane-idf: " << e.what() << '\n';
        return kExitNoDesign;
    } catch (const std::bad_alloc&) {
        err << "corvane-idf: not enough memory to check " << a.board << '\n';
        return kExitNoDesign;
    }
    // A hostile file may hold millions of violations: past the listed ones only their number helps.
    for (const idf::Violation& v : result.listed) out << idf::FormatViolation(v) << '\n';
    if (result.total > result.listed.size())
        out << "... and " << result.total - result.listed.size() << " more violations, not listed\n";
    out << idf::CheckSummary(result) << '\n';
    return result.total == 0 ? kExitOk : kExitStopped;
}

int RunPreviewCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    IdfArgs a;
    std::string problem = ParseIdfArgs(args, "OUT.svg", a);
    if (!problem.empty()) return Usage(problem, err);
    if (OutputIsAnInput(a, err)) return kExitUsage;
    std::string svg;
    try {
        svg = idf::PreviewSvgFromFiles(a.board, a.library);
    } catch (const idf::IdfReadError& e) {
        err << "corvane-idf: " << e.what() << '\n';
        return kExitNoDesign;
    } catch (const std::bad_alloc&) {
        err << "corvane-idf: not enough memory to draw the preview of " << a.board << '\n';
        return kExitNoDesign;
    }
    if (!WriteOutput(a.output, svg, err)) return kExitNotWritten;
    out << "Preview: " << a.output << '\n';
    return kExitOk;
}

int RunStepCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    IdfArgs a;
    std::string problem = ParseIdfArgs(args, "BOARD.step", a);
    if (!problem.empty()) return Usage(problem, err);
    if (OutputIsAnInput(a, err)) return kExitUsage;
    idf::StepModel model;
    try {
        const idf::StepOptions options{text::Utf8FromPath(text::PathFromUtf8(a.output).filename()),
                                       std::string("Drisko IDF Generator ") + base::kProgramVersion};
        model = idf::StepModelFromFiles(a.board, a.library, options);
    } catch (const idf::IdfReadError& e) {
        err << "corvane-idf: " << e.what() << '\n';
        return kExitNoDesign;
    } catch (const std::bad_alloc&) {
        err << "corvane-idf: not enough memory to make the 3D model of " << a.board << '\n';
        return kExitNoDesign;
    }
    if (!WriteOutput(a.output, model.text, err)) return kExitNotWritten;
    for (const idf::StepNote& note : model.notes) err << idf::FormatStepNote(note) << '\n';
    out << idf::StepSummary(model) << '\n';
    return kExitOk;
}

}  // namespace corvane::cli
