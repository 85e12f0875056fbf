#pragma once
// The commands that read IDF files back: `check` (is every line what a conforming IDF reader
// accepts), `preview` (an SVG picture of what the files hold) and `step` (a 3D model of the board
// as STEP). Exit status: 0 done and clean, 1 violations found (check), 2 usage error (also an
// output that is one of the inputs), 3 a file cannot be read, is larger than the reader takes, or
// memory ran out, 4 the output file or the standard output cannot be written.

#include <ostream>
#include <string>
#include <vector>

namespace corvane::cli {

// args[0] is the command name.
int RunCheckCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunPreviewCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// Prints one line per thing left out of the model on `err`, then the summary on `out`.
int RunStepCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace corvane::cli
