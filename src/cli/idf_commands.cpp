#include "cli/idf_commands.h"

#include "base/file_output.h"
#include "cli/cli_app.h"
#include "idf/idf_checker.h"
#include "idf/idf_preview.h"
#include "idf/idf_reader.h"

namespace corvane::cli {

namespace {

struct IdfArgs {
    std::string board, library, output;
};

// Returns an error text, or empty on success.
std::string ParseIdfArgs(const std::vector<std::string>& args, bool wantsOutput, IdfArgs& a) {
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
    if (wantsOutput && a.output.empty()) return args[0] + " needs -o OUT.svg";
    a.board = files[0];
    a.library = files.size() > 1 ? files[1] : idf::DefaultLibraryPath(a.board);
    return std::string();
}

int Usage(const std::string& problem, std::ostream& err) {
    err << "corvane-idf: " << problem << "\n" << "Try 'corvane-idf --help'.\n";
    return kExitUsage;
}

}  // namespace

int RunCheckCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    IdfArgs a;
    std::string problem = ParseIdfArgs(args, false, a);
    if (!problem.empty()) return Usage(problem, err);
    std::vector<idf::Violation> violations;
    try {
        violations = idf::CheckIdfFiles(a.board, a.library);
    } catch (const idf::IdfReadError& e) {
        err << "corvane-idf: " << e.what() << '\n';
        return kExitNoDesign;
    }
    for (const idf::Violation& v : violations) out << idf::FormatViolation(v) << '\n';
    out << idf::CheckSummary(violations) << '\n';
    return violations.empty() ? kExitOk : kExitStopped;
}

int RunPreviewCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    IdfArgs a;
    std::string problem = ParseIdfArgs(args, true, a);
    if (!problem.empty()) return Usage(problem, err);
    // The picture never takes the place of the files it is drawn from.
    for (const std::string* input : {&a.board, &a.library}) {
        if (base::SameFile(a.output, *input)) {
            err << "corvane-idf: " << a.output << " is the same file as the input " << *input
                << "; nothing was written\n";
            return kExitUsage;
        }
    }
    std::string svg;
    try {
        svg = idf::PreviewSvgFromTexts(idf::ReadWholeFile(a.board), idf::ReadWholeFile(a.library));
    } catch (const idf::IdfReadError& e) {
        err << "corvane-idf: " << e.what() << '\n';
        return kExitNoDesign;
    }
    int error = 0;
    if (!base::WriteWholeFile(a.output, svg, error)) {
        err << "corvane-idf: cannot write " << a.output << ": " << base::SystemReason(error) << '\n';
        return kExitNotWritten;
    }
    out << "Preview: " << a.output << '\n';
    return kExitOk;
}

}  // namespace corvane::cli
