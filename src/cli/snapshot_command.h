#pragma once
// corvane-idf snapshot OUT.json [DESIGN.json]: writes the design open in the running host (or the
// one of the snapshot DESIGN.json) as a design snapshot.

#include <ostream>
#include <string>
#include <vector>

#include "cli/cli_app.h"

namespace corvane::cli {

// args[0] is "snapshot". Returns the exit status.
int RunSnapshotCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                       const CliEnvironment& env);

// The host an export or a snapshot reads: the snapshot file when one is named (null when it does
// not exist), else the running host. Throws design::SnapshotError for a snapshot that cannot be read.
std::unique_ptr<design::Application> OpenHost(const std::string& snapshot, const CliEnvironment& env);

}  // namespace corvane::cli
