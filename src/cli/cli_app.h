#pragma once
// corvane-idf: exports a design snapshot to IDF from a script, with the main window's choices as
// flags. Exit status: 0 the export ran to its end, 1 it stopped, 2 usage error, 3 no host (missing
// or unreadable snapshot) or no PCB design; 4 (check and preview) an output or the standard output
// could not be written.

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "base/regional.h"
#include "design/design_model.h"

namespace corvane::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitStopped = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitNoDesign = 3;
// check and preview only: what they write (the picture, the standard output) did not all arrive.
// The export and snapshot stop with 1 for it.
inline constexpr int kExitNotWritten = 4;

struct CliEnvironment {
    const base::Regional* regional = nullptr;  // null: the process locale and the system clock
    std::string programDirectory;             // where the settings file is looked for
    bool progressOnTerminal = false;          // draw a progress line on the error stream
    // How a command without a snapshot reaches the running host; empty: the platform's own way
    // (on Windows the host's automation server; elsewhere there is none).
    std::function<std::unique_ptr<design::Application>()> attachToHost;
};

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const CliEnvironment& env);

}  // namespace corvane::cli
