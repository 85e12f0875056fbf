#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "base/file_output.h"
#include "cli/cli_app.h"
#include "text/file_path.h"
#include "text/utf16.h"

namespace {

// CORVANE_FIXED_REGIONAL="SEPARATOR YYYY-MM-DD hh:mm:ss" fixes the decimal separator and the clock,
// so that a test run of the program writes the same files on every machine.
std::optional<corvane::base::FixedRegional> FixedRegionalFromEnvironment() {
    const char* text = std::getenv("CORVANE_FIXED_REGIONAL");
    corvane::base::DateTime t;
    char separator = 0;
    if (!text || std::sscanf(text, "%c %d-%d-%d %d:%d:%d", &separator, &t.year, &t.month, &t.day, &t.hour,
                             &t.minute, &t.second) != 7)
        return std::nullopt;
    return corvane::base::FixedRegional(separator, t);
}

// The folder of the running program, where the settings file is looked for; "." when the system
// cannot say.
std::string ProgramDirectory() {
#ifdef _WIN32
    // A path may be longer than MAX_PATH: the buffer grows until the whole name fits.
    std::wstring exe(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size()));
        if (length == 0) return ".";
        if (length < exe.size()) {
            exe.resize(length);
            break;
        }
        if (exe.size() >= 32768) return ".";
        exe.resize(exe.size() * 2);
    }
    return corvane::text::Utf8FromPath(std::filesystem::path(exe).parent_path());
#else
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : corvane::text::Utf8FromPath(exe.parent_path());
#endif
}

int Run(const std::vector<std::string>& args) {
    corvane::cli::CliEnvironment env;
    auto fixedRegional = FixedRegionalFromEnvironment();
    if (fixedRegional) env.regional = &*fixedRegional;
    env.programDirectory = ProgramDirectory();
    // The progress line is for a person at a console; a file, a pipe or NUL gets none, so that
    // scripts and logs stay clean.
    env.progressOnTerminal = corvane::base::IsConsole(stderr);
    // Both streams go out the way every output does: a write the standard output loses (a full
    // disk, a closed pipe) is known, with the system's reason, before the exit status is given, and
    // a Windows console shows every name as it is.
    corvane::base::SinkStreamBuf standardOutput(corvane::base::StandardOutputSink());
    corvane::base::SinkStreamBuf standardError(corvane::base::StandardErrorSink());
    std::ostream out(&standardOutput);
    std::ostream err(&standardError);
    err.setf(std::ios::unitbuf);  // messages show as they come, as the error stream's always did
    return corvane::cli::RunCli(args, out, err, env);
}

}  // namespace

#ifdef _WIN32
// The wide entry point (linked with -municode): the narrow arguments would come in the ANSI code
// page, which turns most names into "?".
int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(corvane::text::Utf8(std::wstring_view(argv[i])));
    return Run(args);
}
#else
int main(int argc, char** argv) { return Run(std::vector<std::string>(argv + 1, argv + argc)); }
#endif
