#pragma once
// One golden case of tests/golden/: runs the command line on it and compares the outputs with its
// expected files. Shared by the snapshot goldens and the goldens against a live host.
//
// Each folder of tests/golden/ is one case:
//   design.json   the snapshot (or a file "design" holding a path relative to the repository root)
//   args          command-line flags, one per line (blank lines and lines starting with # skipped)
//   separator     optional: the decimal separator of the injected regional settings (default ".")
//   expected/     run.log (exit status, then the messages) and every file the run left in its output
//                 folder: board.emn, library.emp and report.irp, or for a run that stopped their
//                 NAME.partial files
// The export runs with a fixed clock and injected regional settings. To accept a deliberate change,
// run the tests with CORVANE_UPDATE_GOLDEN=1 and review the diff of expected/.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "design/design_model.h"

namespace corvane::testing_support {

std::filesystem::path GoldenRoot();
std::vector<std::string> ListGoldenCases();
// The case's snapshot file.
std::filesystem::path GoldenDesign(const std::string& name);
std::string ReadWholeFile(const std::filesystem::path& path);

// The files one run wrote, by expected name (board.emn, library.emp, report.irp, run.log).
using GoldenOutput = std::map<std::string, std::string>;

// Every file the run left in its output folder out, by its name: a stray file fails the case.
void AddWrittenFiles(const std::filesystem::path& out, GoldenOutput& actual);

// Exports the case into outRoot/NAME. With `attach` the design comes from the host it gives, and
// the command line names no snapshot; without it the case's snapshot is named.
GoldenOutput RunGoldenCase(const std::string& name, const std::string& outRoot,
                           std::function<std::unique_ptr<design::Application>()> attach = {});

// Expects the output to be the case's expected files, byte for byte.
void ExpectGolden(const std::string& name, const GoldenOutput& actual);

// Makes a folder of the running test's own the current directory: ctest runs tests side by side,
// and the goldens write their files under fixed relative names.
void EnterScratchDirectory();

// gtest's name for a case folder.
std::string GoldenTestName(const std::string& name);

}  // namespace corvane::testing_support
