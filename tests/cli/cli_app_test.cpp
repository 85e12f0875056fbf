#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <thread>

#ifndef _WIN32
#include <sys/wait.h>
#endif

#include "cli/cli_app.h"
#include "cli/console_interaction.h"
#include "design/snapshot_loader.h"

namespace fs = std::filesystem;
using corvane::cli::RunCli;

namespace {

struct Result {
    int status = -1;
    std::string out, err;
};

Result Cli(std::vector<std::string> args) {
    corvane::base::FixedRegional regional('.', corvane::base::DateTime{2026, 12, 13, 9, 5, 7});
    corvane::cli::CliEnvironment env;
    env.regional = &regional;
    std::ostringstream out, err;
    int status = RunCli(args, out, err, env);
    return {status, out.str(), err.str()};
}

fs::path Scratch(const std::string& name) {
    fs::path dir = fs::path(testing::TempDir()) / ("cli_" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::string Write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

const char* const kMinimalDesign = R"({"host": {"version": "5.1.23"},
  "design": {"name": "/boards/mini.pcb", "board": [[0,0,0],[1000000,0,0],[1000000,500000,0],[0,0,1]]}})";

TEST(CommandLine, UsageAndVersion) {
    EXPECT_EQ(Cli({"--version"}).out, "5.1.2\n");
    Result help = Cli({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* flag : {"--idf", "--units", "--thickness", "--min-layer", "--max-layer", "--no-autogen",
                             "--board-file", "--library-file", "--report-file", "--out-dir", "--no-report-details",
                             "--no-holes", "--no-single-pin-holes", "--pins", "--no-name-stems", "--stems",
                             "--exclude-hole-parts", "--height-attribute", "--default-height", "--overwrite",
                             "--areas", "--strict", "--no-properties"})
        EXPECT_NE(help.out.find(flag), std::string::npos) << flag;
    EXPECT_EQ(Cli({}).status, 2);
    EXPECT_EQ(Cli({"frobnicate"}).status, 2);
#ifndef _WIN32
    EXPECT_EQ(Cli({"export"}).status, 2);  // on Windows the running host is asked instead
#endif
    EXPECT_EQ(Cli({"export", "a.json", "--bogus"}).status, 2);
    EXPECT_EQ(Cli({"export", "a.json", "--idf"}).status, 2);
}

TEST(CommandLine, MissingSnapshotIsNoRunningHost) {
    const std::string missing = (Scratch("missing") / "none.json").string();
    Result r = Cli({"export", missing});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "corvane-idf: " + missing + ": no such file\n"
                     "Cadstar OLE Server Not Found: The Cadstar OLE Server could not be found\n"
                     "Please check that Cadstar 3.0.1 or later is running\n");
}

// A snapshot that exists but cannot be examined is no missing host: the file and the reason.
TEST(CommandLine, SnapshotThatCannotBeExaminedSaysWhy) {
    fs::path dir = Scratch("unexaminable");
#ifdef _WIN32
    GTEST_SKIP() << "symbolic links and chmod-denied reading need privileges Windows does not give a test";
#endif
    fs::create_symlink(dir / "loop", dir / "loop");
    const std::string loop = (dir / "loop").string();
    Result r = Cli({"export", loop});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "corvane-idf: " + loop + ": cannot open the file: Too many levels of symbolic links\n");

    const std::string locked = Write(dir / "locked.json", kMinimalDesign);
    fs::permissions(locked, fs::perms::none);
    if (std::ifstream(locked).good()) GTEST_SKIP() << "running with permission to read anything";
    r = Cli({"export", locked});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "corvane-idf: " + locked + ": cannot open the file: Permission denied\n");
}

TEST(CommandLine, MalformedSnapshotGivesOneLine) {
    fs::path dir = Scratch("malformed");
    std::string path = Write(dir / "bad.json", "{\"host\": {\"version\": \"5.1.23\"},\n  \"design\": [1, }\n");
    Result r = Cli({"export", path});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find(path), std::string::npos) << r.err;
}

TEST(CommandLine, NotAPcbDesign) {
    fs::path dir = Scratch("schematic");
    std::string path = Write(dir / "sch.json", R"({"host": {"version": "5.1.23"}, "design": {"type": 2}})");
    Result r = Cli({"export", path});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "Check Cadstar: Please ensure Cadstar is running and a PCB Design is loaded\n");
}

TEST(CommandLine, ExportWritesTheThreeFilesAndRefusesToOverwriteWithoutConsent) {
    fs::path dir = Scratch("export");
    std::string path = Write(dir / "mini.json", kMinimalDesign);
    fs::path out = dir / "out";
    Result first = Cli({"export", path, "--out-dir", out.string()});
    ASSERT_EQ(first.status, 0) << first.err;
    for (const char* name : {"mini.emn", "mini.emp", "mini.irp"}) EXPECT_TRUE(fs::exists(out / name)) << name;
    EXPECT_NE(first.out.find((out / "mini.emn").string()), std::string::npos);

    Result again = Cli({"export", path, "--out-dir", out.string()});
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.err.find("No output file, processing cancelled"), std::string::npos) << again.err;

    Result overwrite = Cli({"export", path, "--out-dir", out.string(), "--overwrite", "--units", "thou"});
    EXPECT_EQ(overwrite.status, 0) << overwrite.err;
}

}  // namespace

namespace {

// Snapshots past the system's 16-bit limits load; the export then stops with its own message.
TEST(CommandLine, SixteenBitLimitsStopTheExportNotTheLoader) {
    fs::path dir = Scratch("limits");
    std::string components;
    for (int i = 0; i < 40000; ++i) {
        if (i) components += ",";
        components += R"({"name": "R)" + std::to_string(i) +
                      R"(", "refName": "0805", "partName": "RES", "x": 0, "y": 0})";
    }
    std::string many = Write(dir / "many.json", R"({"host": {"version": "5.1.23"}, "design": {"name": "/b/many.pcb",
        "board": [[0,0,0],[100,0,0],[0,0,1]], "components": [)" + components + "]}}");
    const fs::path out = dir / "out";
    // What the stopped run wrote stays beside the targets, named on the lines after the stop.
    auto kept = [&](const std::string& base) {
        return "Corvane Cadstar-IDF Translator: Nothing was replaced. What the export wrote is kept as:\n" +
               (out / (base + ".emn.partial")).string() + "\n" + (out / (base + ".emp.partial")).string() + "\n" +
               (out / (base + ".irp.partial")).string() + "\n";
    };
    Result r = Cli({"export", many, "--out-dir", out.string(), "--no-autogen"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "OLE Read Error: An error occurred  reading component information\n" + kept("many"));

    std::string points;
    for (int i = 0; i < 40000; ++i) points += (i ? ",[" : "[") + std::to_string(i) + ",0,0]";
    std::string big = Write(dir / "big.json", R"({"host": {"version": "5.1.23"}, "design": {"name": "/b/big.pcb",
        "board": [)" + points + "]}}");
    r = Cli({"export", big, "--out-dir", out.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Read Error: An error occured reading the Board Outline\n" + kept("big"));
    EXPECT_FALSE(fs::exists(out / "big.emn"));
}

}  // namespace

namespace {

// A full disk is a write failure, not a read error: the run says which file and why, on a line of
// its own, and exits 1. The device took what it took; the other two files stay beside their
// targets.
TEST(CommandLine, WriteFailureNamesTheFileAndTheReason) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
    fs::path dir = Scratch("full");
    std::string path = Write(dir / "mini.json", kMinimalDesign);
    Result r = Cli({"export", path, "--board-file", "/dev/full", "--library-file", (dir / "m.emp").string(),
                    "--report-file", (dir / "m.irp").string(), "--overwrite"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Verify Output file: Layout file /dev/full already exists, overwrite? Yes (--overwrite)\n"
                     "No Components: No components in design\n"
                     "Write Error: An error occurred writing /dev/full: No space left on device\n"
                     "Corvane Cadstar-IDF Translator: Nothing was replaced. What the export wrote is kept as:\n" +
                         (dir / "m.emp.partial").string() + "\n" + (dir / "m.irp.partial").string() + "\n");
    EXPECT_FALSE(fs::exists(dir / "m.emp"));
}

}  // namespace

namespace {

// The snapshot is never an output, and a design name whose derived output names would be cut short
// by a NUL is refused before anything is written.
TEST(CommandLine, OutputsThatWouldDestroyOrMixFilesAreRefused) {
    fs::path dir = Scratch("refused");
    std::string snap = Write(dir / "snap.json", kMinimalDesign);
    Result r = Cli({"export", snap, "--board-file", snap, "--out-dir", dir.string(), "--overwrite"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Corvane Cadstar-IDF Translator: The Layout file is the design snapshot itself: " + snap + "\n");
    std::ifstream in(snap, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), kMinimalDesign);

    // Not "nul.json": on Windows that name is the null device.
    std::string nul = Write(dir / "cut.json", R"({"host": {"version": "5.1.23"},
      "design": {"name": "/boards/x\u0000y.pcb", "board": [[0,0,0],[1000000,0,0],[0,0,1]]}})");
    fs::path out = dir / "out";
    fs::create_directories(out);
    r = Cli({"export", nul, "--out-dir", out.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Corvane Cadstar-IDF Translator: The Layout file name holds a control character: " +
                         (out / "x?y.emn").string() + "\n");
    EXPECT_TRUE(fs::is_empty(out));
}

}  // namespace

namespace {

// A snapshot of count components named after the same design, so that two of them derive the same
// output names. tag makes each run's text its own.
std::string ManyComponents(const std::string& tag, int count) {
    std::string components;
    for (int i = 0; i < count; ++i) {
        if (i) components += ",";
        components += R"({"name": ")" + tag + std::to_string(i) + R"(", "refName": "0805", "partName": "RES)" +
                      tag + std::to_string(i % 50) + R"(", "x": )" + std::to_string(i * 1000) + R"(, "y": 0})";
    }
    return R"({"host": {"version": "5.1.23"}, "design": {"name": "/b/same.pcb",
        "board": [[0,0,0],[100,0,0],[0,0,1]], "components": [)" + components + "]}}";
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Two exports at once to the same outputs: each file afterwards is one whole run's output, never
// one run's text with the other's tail.
TEST(CommandLine, TwoRunsToTheSameOutputsNeverMixTheirFiles) {
    fs::path dir = Scratch("concurrent");
    const std::string a = Write(dir / "a.json", ManyComponents("A", 4000));
    const std::string b = Write(dir / "b.json", ManyComponents("B", 2500));
    std::map<std::string, std::string> alone[2];
    int k = 0;
    for (const std::string& snap : {a, b}) {
        fs::path out = dir / ("alone" + std::to_string(k));
        ASSERT_EQ(Cli({"export", snap, "--out-dir", out.string(), "--no-autogen"}).status, 0);
        for (const char* name : {"same.emn", "same.emp"}) alone[k][name] = ReadAll(out / name);
        ++k;
    }

    const fs::path shared = dir / "shared";
    fs::create_directories(shared);
    for (int round = 0; round < 6; ++round) {
        std::atomic<int> ready{0};
        Result result[2];
        auto run = [&](int i, const std::string& snap) {
            ++ready;
            while (ready < 2) std::this_thread::yield();
            result[i] = Cli({"export", snap, "--out-dir", shared.string(), "--no-autogen", "--overwrite"});
        };
        std::thread first(run, 0, a), second(run, 1, b);
        first.join();
        second.join();
        EXPECT_EQ(result[0].status, 0) << result[0].err;
        EXPECT_EQ(result[1].status, 0) << result[1].err;
        for (const char* name : {"same.emn", "same.emp"}) {
            const std::string text = ReadAll(shared / name);
            EXPECT_TRUE(text == alone[0][name] || text == alone[1][name]) << name << " mixes the two runs";
        }
    }
    // No temporary file is left behind.
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(shared)) ++files;
    EXPECT_EQ(files, 3u);
}

}  // namespace

namespace {

// Version text that is no number is a usage error before anything is written; help is help after
// the command too.
TEST(CommandLine, VersionThatIsNoNumberIsAUsageErrorAndExportHelpHelps) {
    fs::path dir = Scratch("usage");
    std::string path = Write(dir / "mini.json", kMinimalDesign);
    Result r = Cli({"export", path, "--idf", "abc", "--out-dir", (dir / "out").string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "corvane-idf: --idf takes a version number such as 2.0 or 3.0\n");
    EXPECT_FALSE(fs::exists(dir / "out" / "mini.emn"));
    EXPECT_EQ(Cli({"export", path, "--idf", "3.0", "--out-dir", (dir / "out").string()}).status, 0);

    Result help = Cli({"export", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, Cli({"--help"}).out);
}

// What a terminal shows of text: a carriage return goes back to the start of the line and what
// follows overwrites it; blanks at a line's end do not show.
std::vector<std::string> Screen(const std::string& text) {
    std::vector<std::string> lines(1);
    size_t column = 0;
    for (char c : text) {
        if (c == '\n') {
            lines.emplace_back();
            column = 0;
        } else if (c == '\r') {
            column = 0;
        } else {
            std::string& line = lines.back();
            if (column < line.size()) line[column] = c;
            else line.push_back(c);
            ++column;
        }
    }
    for (std::string& line : lines) line.erase(line.find_last_not_of(' ') + 1);
    if (lines.back().empty()) lines.pop_back();
    return lines;
}

// One line on the error stream, rewritten in place: a new section shows at once, a step within a
// section once the line has stood a tenth of a second; a message and the run's end take it away,
// so that it never stands between messages. Not on a console: nothing of it at all.
TEST(ConsoleProgress, OneLineRewrittenInPlaceAndTakenAwayBeforeEveryMessage) {
    using namespace std::chrono;
    for (const bool console : {true, false}) {
        SCOPED_TRACE(console ? "console" : "redirected");
        steady_clock::time_point now;
        std::ostringstream err;
        corvane::cli::ConsoleInteraction ui(err, false, console, [&] { return now; });
        const auto at = [&](int ms, corvane::base::ProgressStep step) {
            now = steady_clock::time_point(milliseconds(ms));
            ui.ShowProgressStep(step);
        };
        at(0, {"Board outline"});
        at(5, {"Placement"});
        at(6, {"Placement", "components", 1, 3});    // too soon after the last
        at(110, {"Placement", "components", 2, 3});
        ui.MessageBox("Careful", "Title", corvane::base::MsgIcon::Information, corvane::base::MsgButtons::Ok);
        at(111, {"Placement", "components", 3, 3});  // the line comes back at once after a message
        at(112, {"Vias", "nets", 1, 1});
        at(200, {});
        at(300, {});
        const std::string blank = "\r" + std::string(28, ' ') + "\r";
        const std::string expected = console ? "\rBoard outline\rPlacement    \rPlacement: 2 of 3 components" + blank +
                                                   "Title: Careful\n\rPlacement: 3 of 3 components\rVias: 1 of 1 nets" +
                                                   std::string(11, ' ') + blank
                                             : "Title: Careful\n";
        EXPECT_EQ(err.str(), expected);
    }
}

// A whole export on a console: what stays on the screen is what the same export says without the
// line, nothing of the line itself.
TEST(CommandLine, ProgressLineLeavesOnlyTheMessagesOnTheScreen) {
    fs::path dir = Scratch("progress");
    std::string path = Write(dir / "many.json", ManyComponents("P", 300));
    corvane::base::FixedRegional regional('.', corvane::base::DateTime{2026, 12, 13, 9, 5, 7});
    corvane::cli::CliEnvironment env;
    env.regional = &regional;
    const std::vector<std::string> args = {"export", path, "--out-dir", (dir / "out").string(), "--no-autogen"};
    std::ostringstream out, quiet;
    ASSERT_EQ(RunCli(args, out, quiet, env), 0);
    fs::remove_all(dir / "out");
    env.progressOnTerminal = true;
    std::ostringstream err;
    ASSERT_EQ(RunCli(args, out, err, env), 0);
    EXPECT_NE(err.str().find("\rPlacement"), std::string::npos) << err.str();
    EXPECT_EQ(Screen(err.str()), Screen(quiet.str())) << quiet.str();
}

}  // namespace

namespace {

// A design whose folder is not on this machine (a snapshot from a Windows host names its design
// C:\pcb\board.rev.pcb; a live design may lie on a drive not mounted here) gets its default
// names beside the snapshot, or without one in the current folder, as full paths; the run says
// where. A design named like a Windows device gets file names with an underscore, and its report
// says why.
TEST(CommandLine, DefaultNamesThatCannotBeUsedAsTheyAreGoWhereTheRunSays) {
    const fs::path dir = fs::absolute(Scratch("foreign"));
    const fs::path work = dir / "current";
    fs::create_directories(work);
    const auto design = [&](const std::string& name) {
        return Write(dir / "snap.json", R"({"host": {"version": "5.1.23"}, "design": {"name": ")" + name +
                                            R"(", "board": [[0,0,0],[1000000,0,0],[0,0,1]]}})");
    };
    struct Row {
        const char* name;
        std::string designName;  // as JSON text
        bool live;               // attached to a host rather than named on the command line
        fs::path folder;         // where the files go
        std::string message;     // the first line of the error stream
        std::string base;        // the files' base name
    } rows[] = {
        {"snapshot", "C:\\\\pcb\\\\board.rev.pcb", false, dir,
         "the design's folder C:\\pcb\\ does not exist here; the output files go beside the snapshot in " + dir.string(),
         "board"},
        {"live host", "C:\\\\pcb\\\\board.rev.pcb", true, work,
         "the design's folder C:\\pcb\\ does not exist here; the output files go to the current folder, " +
             work.string(),
         "board"},
        {"device name", "C:\\\\boards\\\\NUL.pcb", false, dir,
         "the design's folder C:\\boards\\ does not exist here; the output files go beside the snapshot in " +
             dir.string(),
         "NUL_"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string snapshot = design(row.designName);
        corvane::base::FixedRegional regional('.', corvane::base::DateTime{2026, 12, 13, 9, 5, 7});
        corvane::cli::CliEnvironment env;
        env.regional = &regional;
        std::vector<std::string> args = {"export", "--overwrite"};
        if (row.live)
            env.attachToHost = [&] { return std::unique_ptr<corvane::design::Application>(corvane::design::LoadSnapshot(snapshot)); };
        else
            args.push_back(snapshot);
        const fs::path previous = fs::current_path();
        fs::current_path(work);
        std::ostringstream out, err;
        const int status = RunCli(args, out, err, env);
        fs::current_path(previous);
        ASSERT_EQ(status, 0) << err.str();
        EXPECT_EQ(err.str().substr(0, err.str().find('\n')), "corvane-idf: " + row.message);
        const fs::path board = row.folder / (row.base + ".emn");
        EXPECT_EQ(out.str(), "Board file:   " + board.string() + "\nLibrary file: " + (row.folder / (row.base + ".emp")).string() +
                                 "\nReport file:  " + (row.folder / (row.base + ".irp")).string() + "\n");
        EXPECT_TRUE(fs::exists(board));
        const std::string report = ReadAll(row.folder / (row.base + ".irp"));
        const bool explained = report.find("Design name NUL.pcb is the Windows device name NUL, which cannot hold a "
                                           "file: the default output names are NUL_.emn, NUL_.emp and NUL_.irp\r\n") !=
                               std::string::npos;
        EXPECT_EQ(explained, row.base == "NUL_") << report;
    }
}

// Strict IDF stops where it cannot keep its promise, with the export's stop status: a design without
// a board outline before any file is written; files its own check finds fault with after they are
// written, each violation on a line of its own as `check` prints it.
TEST(CommandLine, StrictStopsWithoutAnOutlineOrWhenItsFilesFailTheCheck) {
    const fs::path dir = Scratch("strict_stop");
    const std::string outline = "[[0,0,0],[1000000,0,0],[1000000,500000,0],[0,500000,0],[0,0,1]]";
    const auto design = [&](const std::string& board) {
        // A fiducial with neither outline nor extent: nothing a library entry could be made of.
        return R"({"host": {"version": "5.1.23"}, "design": {"name": "/boards/fid.pcb", "board": )" + board +
               R"(, "components": [{"name": "FID1", "refName": "FID", "partName": "FIDUCIAL", "x": 0, "y": 0}]}})";
    };
    const std::string noOutline = Write(dir / "no-outline.json", design("[]"));
    Result refused = Cli({"export", noOutline, "--out-dir", (dir / "refused").string(), "--strict"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "Corvane Cadstar-IDF Translator: IDF strict needs a board outline, and this design has "
                           "none: a board file without one is not what a conforming IDF reader accepts. Draw the "
                           "board outline, or turn IDF strict off.\n");
    EXPECT_TRUE(fs::is_empty(dir / "refused"));

    const std::string fiducial = Write(dir / "fid.json", design(outline));
    const fs::path out = dir / "stopped";
    Result stopped = Cli({"export", fiducial, "--out-dir", out.string(), "--strict"});
    EXPECT_EQ(stopped.status, 1);
    const std::string board = (out / "fid.emn").string();
    EXPECT_NE(stopped.err.find("IDF Check Error: The IDF check of the files just written found 1 violation: they are "
                               "not what a conforming IDF reader accepts, and the export stopped.\n" +
                               board + ":17: no library entry for \"FIDUCIAL\" \"FID\" (placed as FID1)\n"
                               "Corvane Cadstar-IDF Translator: Nothing was replaced. What the export wrote is kept as:\n" + board +
                                   ".partial\n"),
              std::string::npos)
        << stopped.err;
    EXPECT_EQ(stopped.out, "");
    EXPECT_FALSE(fs::exists(out / "fid.emn"));
    EXPECT_TRUE(fs::exists(out / "fid.emn.partial"));
}

// --no-properties leaves every PROP line out of the library file, strict or not.
TEST(CommandLine, NoPropertiesLeavesOutEveryPropertyLine) {
    const std::string design = (fs::path(CORVANE_SOURCE_DIR) / "examples" / "demo-board.json").string();
    for (const bool strict : {false, true}) {
        const fs::path out = Scratch(strict ? "no_properties_strict" : "no_properties");
        std::vector<std::string> args = {"export", design, "--out-dir", out.string(), "--idf", "3.0"};
        if (strict) args.push_back("--strict");
        Result with = Cli(args);
        ASSERT_EQ(with.status, 0) << with.err;
        EXPECT_NE(ReadAll(out / "demo-board.emp").find("\r\nPROP "), std::string::npos);
        args.push_back("--no-properties");
        args.push_back("--overwrite");
        Result without = Cli(args);
        ASSERT_EQ(without.status, 0) << without.err;
        EXPECT_EQ(ReadAll(out / "demo-board.emp").find("PROP"), std::string::npos);
    }
}

// --step writes the 3D model as a fourth file, the board file's name with .step: the model the step
// command makes of the board and library files the run wrote, and the report ends with what the
// step command prints of it.
TEST(CommandLine, StepWritesTheModelOfTheFilesJustWritten) {
    const std::string design = (fs::path(CORVANE_SOURCE_DIR) / "examples" / "demo-board.json").string();
    for (const bool strict : {false, true}) {
        SCOPED_TRACE(strict ? "strict" : "default");
        const fs::path out = Scratch(strict ? "step_strict" : "step");
        std::vector<std::string> args = {"export", design, "--out-dir", out.string(), "--step"};
        if (strict) args.insert(args.end(), {"--strict", "--idf", "3.0"});
        Result run = Cli(args);
        ASSERT_EQ(run.status, 0) << run.err;
        const fs::path step = out / "demo-board.step";
        EXPECT_NE(run.out.find("STEP file:    " + step.string() + "\n"), std::string::npos) << run.out;

        fs::create_directories(out / "again");
        const fs::path again = out / "again" / "demo-board.step";
        Result command = Cli({"step", (out / "demo-board.emn").string(), "-o", again.string()});
        ASSERT_EQ(command.status, 0) << command.err;
        EXPECT_EQ(ReadAll(step), ReadAll(again));
        std::string lines = command.out;  // the summary, then what was left out, as the report has them
        std::stringstream notes(command.err);
        for (std::string note; std::getline(notes, note);) lines += note + "\n";
        std::string expected;
        for (char c : lines) expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
        const std::string report = ReadAll(out / "demo-board.irp");
        ASSERT_GE(report.size(), expected.size());
        EXPECT_EQ(report.substr(report.size() - expected.size()), expected);
    }
}

}  // namespace

#ifdef CORVANE_IDF_PROGRAM
namespace {

// What a command prints counts only once it has arrived: a standard output that cannot take it is
// never success. check and preview say so with a status of their own, the export with its stop.
TEST(CommandLine, AStandardOutputThatCannotBeWrittenIsNoSuccess) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
    fs::path dir = Scratch("stdout");
    const std::string snap = Write(dir / "mini.json", kMinimalDesign);
    ASSERT_EQ(Cli({"export", snap, "--out-dir", dir.string()}).status, 0);
    const std::string board = (dir / "mini.emn").string();
    const struct Row {
        std::string args;
        int status;
    } rows[] = {
        {"check '" + board + "'", 4},
        {"preview '" + board + "' -o '" + (dir / "mini.svg").string() + "'", 4},
        {"export '" + snap + "' --out-dir '" + dir.string() + "' --overwrite", 1},
        {"--version", 1},
    };
    const std::string errors = (dir / "errors.txt").string();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.args);
        const int result =
            std::system(("'" CORVANE_IDF_PROGRAM "' " + row.args + " > /dev/full 2> '" + errors + "'").c_str());
        ASSERT_TRUE(WIFEXITED(result));
        EXPECT_EQ(WEXITSTATUS(result), row.status);
        const std::string text = ReadAll(errors);
        EXPECT_NE(text.find("corvane-idf: cannot write standard output: No space left on device\n"), std::string::npos)
            << text;
    }
}

// The program itself decides whether its error stream is a terminal: on one (a pseudo-terminal
// made by script(1)) the line shows and goes; redirected to a file, no byte of it is written.
TEST(CommandLine, TheProgramDrawsItsProgressLineOnlyOnATerminal) {
    if (std::system("script --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no script(1) to make a terminal";
    fs::path dir = Scratch("terminal");
    const std::string snap = Write(dir / "many.json", ManyComponents("T", 300));
    const std::string command = "'" CORVANE_IDF_PROGRAM "' export '" + snap + "' --out-dir '" + (dir / "out").string() +
                                "' --no-autogen";
    const std::string redirected = (dir / "redirected.txt").string();
    ASSERT_EQ(std::system((command + " > /dev/null 2> '" + redirected + "'").c_str()), 0);
    EXPECT_EQ(ReadAll(redirected).find('\r'), std::string::npos) << ReadAll(redirected);
    fs::remove_all(dir / "out");

    const std::string terminal = (dir / "terminal.txt").string();
    ASSERT_EQ(std::system(("script -qec \"" + command + " > /dev/null\" /dev/null > '" + terminal + "'").c_str()), 0);
    const std::string shown = ReadAll(terminal);
    EXPECT_NE(shown.find("\rBoard outline"), std::string::npos) << shown;
    EXPECT_EQ(Screen(shown), Screen(ReadAll(redirected))) << shown;
}

}  // namespace
#endif
