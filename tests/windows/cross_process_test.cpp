// corvane-idf.exe attached to the test server running as a process of its own, through the
// running object table: every host call is marshalled between the two. These tests share the one
// ProgID and never run in parallel.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "cli/cli_app.h"
#include "design/snapshot_loader.h"
#include "fail_switch.h"
#include "golden_case.h"
#include "served_design.h"

namespace {

using namespace corvane;
using namespace corvane::testing_support;
namespace fs = std::filesystem;

// The snapshot every failure row and the snapshot test start from; Variant edits a copy of its
// text, never this file.
const fs::path kSmallDesign = fs::path(CORVANE_TEST_DIR) / "windows" / "small-design.json";

// The golden case's export by corvane-idf.exe attached to the running server (no snapshot
// argument), with the clock and decimal separator of the goldens.
GoldenOutput ExportWithProgram(const std::string& name) {
    // Each case gets its own folder under golden-out, emptied first so that AddWrittenFiles
    // collects only what this run wrote and nothing left by an earlier run.
    const fs::path out = fs::path("golden-out") / name;
    fs::remove_all(out);
    fs::create_directories(out);
    std::vector<std::string> args = {"export", "--board-file", (out / "board.emn").generic_string(), "--library-file",
                                     (out / "library.emp").generic_string(), "--report-file",
                                     (out / "report.irp").generic_string()};
    // The case's args file adds one argument per line after the three output files; trailing
    // carriage returns and blanks are cut, so a file saved with CRLF ends gives the same
    // arguments, and empty lines and lines starting with # are skipped.
    std::istringstream lines(ReadWholeFile(GoldenRoot() / name / "args"));
    for (std::string line; std::getline(lines, line);) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (!line.empty() && line[0] != '#') args.push_back(line);
    }
    std::string separator = ".";
    // A separator file, when present, gives the decimal separator by its first character; for
    // example, a file holding ",\n" gives ",". Without the file the point is used.
    if (fs::exists(GoldenRoot() / name / "separator")) separator = ReadWholeFile(GoldenRoot() / name / "separator").substr(0, 1);
    // The variable is set only around the run: the child inherits the separator and the fixed
    // clock, and the unset afterwards keeps them from reaching anything later in this process.
    SetEnvironmentVariableA("CORVANE_FIXED_REGIONAL", (separator + " 2026-12-13 09:05:07").c_str());
    ProcessResult run = RunProgram(CORVANE_IDF_EXE, args);
    SetEnvironmentVariableA("CORVANE_FIXED_REGIONAL", nullptr);
    // run.log holds the exit code and the error stream, so the golden comparison checks them along
    // with the written files.
    GoldenOutput actual = {{"run.log", "exit " + std::to_string(run.exitCode) + "\n" + run.errors}};
    AddWrittenFiles(out, actual);
    return actual;
}

class CrossProcessGolden : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override { EnterScratchDirectory(); }
};

TEST_P(CrossProcessGolden, ProgramAttachedToTheRunningServerWritesTheExpectedFiles) {
    // The server must be ready before the program starts, because the program gets no snapshot
    // argument and exports whatever design the running server holds.
    HostProcess host(GoldenDesign(GetParam()));
    ASSERT_TRUE(host.Ready());
    ExpectGolden(GetParam(), ExportWithProgram(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Cases, CrossProcessGolden, testing::ValuesIn(ListGoldenCases()),
                         [](const testing::TestParamInfo<std::string>& param) { return GoldenTestName(param.param); });

// A snapshot variant of the small design, written for one case of the failure table.
fs::path Variant(const std::string& name, const std::string& from, const std::string& to) {
    std::string text = ReadWholeFile(kSmallDesign);
    // Only the first occurrence of from is replaced; if it is not found, the variant is the small
    // design unchanged.
    size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    fs::path path = fs::path("rot-variants") / (name + ".json");
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    // The variants are written while the suite is instantiated, before SetUp enters a scratch
    // directory, so the absolute path keeps them reachable from there.
    return fs::absolute(path);
}

struct FailureCase {
    std::string name;
    fs::path design;                   // empty: no server runs
    std::vector<std::string> options;  // for the server
    std::vector<std::string> exportArgs;
    int exitCode;
    std::string message;  // a line the messages must hold; empty: they must be those of the same
                          // failures in the in-memory design
};

// Lets gtest print a failing row by its name rather than by its bytes.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

GoldenOutput OutputFiles(const fs::path& dir) {
    GoldenOutput files;
    std::error_code ec;
    // With the error_code overload, a missing folder gives an empty map instead of an exception,
    // so a run that wrote nothing compares as writing no files.
    for (const auto& entry : fs::directory_iterator(dir, ec)) files[entry.path().filename().string()] = ReadWholeFile(entry.path());
    return files;
}

class FailureTable : public testing::TestWithParam<FailureCase> {
protected:
    void SetUp() override { EnterScratchDirectory(); }
};

TEST_P(FailureTable, ReportsTheFailureAsTheInMemoryDesignDoesAndEndsCleanly) {
    const FailureCase& c = GetParam();
    std::vector<std::string> args = {"export", "--out-dir", "out"};
    args.insert(args.end(), c.exportArgs.begin(), c.exportArgs.end());

    GoldenOutput reference;
    std::string referenceErrors;
    int referenceExit = -1;
    // Rows with a message are checked against it alone; rows without one build their expected
    // result by running the same export in this process.
    if (c.message.empty()) {
        // The same failures switched on in the in-memory design, exported in this process.
        auto memory = design::LoadSnapshot(c.design.string());
        // Options are read in pairs, and only --fail pairs are switched on here; the i + 1 bound
        // skips a trailing option that has no value.
        for (size_t i = 0; i + 1 < c.options.size(); i += 2)
            if (c.options[i] == "--fail") {
                ASSERT_TRUE(testhost::FailEverywhere(*memory, c.options[i + 1]));
            }
        // The same separator and clock that the environment variable gives the child, so the two
        // runs can match byte for byte.
        base::FixedRegional regional('.', base::DateTime{2026, 12, 13, 9, 5, 7});
        cli::CliEnvironment env;
        env.regional = &regional;
        // The lambda moves the design out, so only its first call returns it; any later call
        // returns null.
        env.attachToHost = [&] { return std::unique_ptr<design::Application>(std::move(memory)); };
        std::ostringstream out, err;
        referenceExit = cli::RunCli(args, out, err, env);
        referenceErrors = err.str();
        reference = OutputFiles("out");
        // The folder is moved aside so that "out" is absent when the child starts, and the later
        // OutputFiles call sees only the child's files.
        fs::rename("out", "out-in-memory");
    }

    std::unique_ptr<HostProcess> host;
    // An empty design path starts no server, which is how host_not_running finds none.
    if (!c.design.empty()) {
        host = std::make_unique<HostProcess>(c.design, c.options);
        ASSERT_TRUE(host->Ready());
    }
    SetEnvironmentVariableA("CORVANE_FIXED_REGIONAL", ". 2026-12-13 09:05:07");
    ProcessResult run = RunProgram(CORVANE_IDF_EXE, args, 120);
    SetEnvironmentVariableA("CORVANE_FIXED_REGIONAL", nullptr);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.errors;
    if (c.message.empty()) {
        EXPECT_EQ(run.exitCode, referenceExit);
        EXPECT_EQ(run.errors, referenceErrors);
        EXPECT_EQ(OutputFiles("out"), reference);
    } else {
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
    }
}

// The first four rows fail before any export and expect exit 3 with a fixed message; the --fail
// rows expect 0 or 1 and must match the in-memory run; host_exits_mid_run has no in-memory
// counterpart, so it carries a message instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, FailureTable,
    testing::Values(
        FailureCase{"host_not_running", {}, {}, {}, 3, "The Cadstar OLE Server could not be found"},
        FailureCase{"no_design", Variant("no-design", "\"design\": {", "\"design\": null, \"unused\": {"), {}, {}, 3,
                    "Please ensure Cadstar is running and a PCB Design is loaded"},
        FailureCase{"not_a_pcb_design", Variant("schematic", "\"type\": 1,", "\"type\": 2,"), {}, {}, 3,
                    "Please ensure Cadstar is running and a PCB Design is loaded"},
        FailureCase{"old_host", Variant("old-host", "\"5.1.23\"", "\"2.5.4\""), {}, {}, 3,
                    "You are currently running Version 2.5.4"},
        FailureCase{"layers", kSmallDesign, {"--fail", "layer:Type"}, {}, 0, ""},
        FailureCase{"board_outline", kSmallDesign, {"--fail", "point:GetPtType"}, {}, 1, ""},
        FailureCase{"placement", kSmallDesign, {"--fail", "component:GetPositionX"}, {}, 1, ""},
        FailureCase{"drilled_holes", kSmallDesign, {"--fail", "pin:GetSide"}, {}, 0, ""},
        FailureCase{"library", kSmallDesign, {"--fail", "outline:NextPt"}, {}, 1, ""},
        FailureCase{"areas", kSmallDesign, {"--fail", "area:GetType"}, {"--areas"}, 1, ""},
        FailureCase{"host_exits_mid_run", kSmallDesign, {"--exit-on", "GetPins"}, {}, 1, "Read Error"}),
    [](const testing::TestParamInfo<FailureCase>& param) { return param.param.name; });

// corvane-idf.exe snapshot against the running server writes what the in-memory writer writes.
TEST(CrossProcessSnapshot, ProgramWritesTheLiveDesignAsASnapshot) {
    EnterScratchDirectory();
    HostProcess host(kSmallDesign);
    ASSERT_TRUE(host.Ready());
    const std::string written = "rot-snapshot.json";
    ProcessResult run = RunProgram(CORVANE_IDF_EXE, {"snapshot", written});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    // The second run also names the first file as its last argument; the two written files must
    // then be equal byte for byte.
    ProcessResult again = RunProgram(CORVANE_IDF_EXE, {"snapshot", "rot-snapshot-2.json", written});
    ASSERT_EQ(again.exitCode, 0) << again.errors;
    EXPECT_EQ(ReadWholeFile(written), ReadWholeFile("rot-snapshot-2.json"));
}

}  // namespace
