#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "base/file_output.h"
#include "cli/cli_app.h"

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

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    corvane::cli::CliEnvironment env;
    auto fixedRegional = FixedRegionalFromEnvironment();
    if (fixedRegional) env.regional = &*fixedRegional;
#ifdef _WIN32
    wchar_t exe[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, exe, MAX_PATH);
    env.programDirectory = length == 0 || length == MAX_PATH ? std::string(".")
                                                             : std::filesystem::path(exe).parent_path().string();
    env.progressOnTerminal = _isatty(_fileno(stderr)) != 0;
#else
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    env.programDirectory = ec ? std::string(".") : exe.parent_path().string();
    env.progressOnTerminal = isatty(STDERR_FILENO) == 1;
#endif
    // The standard output goes out the way every output does, so that a write it loses (a full
    // disk, a closed pipe) is known, with the system's reason, before the exit status is given.
    corvane::base::SinkStreamBuf standardOutput(corvane::base::StandardOutputSink());
    std::ostream out(&standardOutput);
    return corvane::cli::RunCli(args, out, std::cerr, env);
}
