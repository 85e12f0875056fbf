#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli_app.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    corvane::cli::CliEnvironment env;
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    env.programDirectory = ec ? std::string(".") : exe.parent_path().string();
    env.progressOnTerminal = isatty(STDERR_FILENO) == 1;
    return corvane::cli::RunCli(args, std::cout, std::cerr, env);
}
