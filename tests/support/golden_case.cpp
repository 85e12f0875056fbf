/*
 * Runs each golden case folder through the command-line export and compares what it writes with
 * the folder's expected files. ListGoldenCases finds the cases. RunGoldenCase builds the argument
 * list from the snapshot, three output paths under outRoot/NAME and the lines of args, then runs
 * it with a fixed clock and separator. It collects run.log plus every file left in the output
 * folder. ExpectGolden checks that map against expected/ in both directions, or rewrites expected/
 * when asked.
 */
#include "golden_case.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "cli/cli_app.h"

namespace fs = std::filesystem;

namespace corvane::testing_support {

namespace {

// Only trailing CR, LF and spaces go, so a file saved with CRLF endings or a final newline gives
// the same value; leading blanks stay.
std::string Trim(std::string s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

}  // namespace

fs::path GoldenRoot() { return fs::path(CORVANE_TEST_DIR) / "golden"; }

std::vector<std::string> ListGoldenCases() {
    std::vector<std::string> cases;
    std::error_code ec;
    // Passing ec makes a missing golden root give an empty list instead of throwing; sorting keeps
    // the test order the same on every system.
    for (const auto& entry : fs::directory_iterator(GoldenRoot(), ec))
        if (entry.is_directory() && fs::exists(entry.path() / "args")) cases.push_back(entry.path().filename().string());
    std::sort(cases.begin(), cases.end());
    return cases;
}

std::string ReadWholeFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

fs::path GoldenDesign(const std::string& name) {
    const fs::path dir = GoldenRoot() / name;
    // The design file's trimmed text is taken relative to the source root, not to the case folder.
    if (fs::exists(dir / "design")) return fs::path(CORVANE_SOURCE_DIR) / Trim(ReadWholeFile(dir / "design"));
    return dir / "design.json";
}

GoldenOutput RunGoldenCase(const std::string& name, const std::string& outRoot,
                           std::function<std::unique_ptr<design::Application>()> attach) {
    const fs::path dir = GoldenRoot() / name;
    // Relative output names, written with "/" on every system, keep the report's file name lines
    // the same on every machine.
    const fs::path out = fs::path(outRoot) / name;
    // Clearing first keeps files from an earlier run out of AddWrittenFiles, which would report
    // them as written.
    fs::remove_all(out);
    fs::create_directories(out);
    std::vector<std::string> args = {"export"};
    if (!attach) args.push_back(GoldenDesign(name).string());
    for (auto [flag, file] : {std::pair{"--board-file", "board.emn"}, std::pair{"--library-file", "library.emp"},
                              std::pair{"--report-file", "report.irp"}}) {
        args.push_back(flag);
        args.push_back((out / file).generic_string());
    }
    std::istringstream lines(ReadWholeFile(dir / "args"));
    for (std::string line; std::getline(lines, line);) {
        line = Trim(line);
        if (!line.empty() && line[0] != '#') args.push_back(line);
    }
    char separator = '.';
    // at(0) throws on an empty separator file.
    if (fs::exists(dir / "separator")) separator = Trim(ReadWholeFile(dir / "separator")).at(0);
    base::FixedRegional regional(separator, base::DateTime{2026, 12, 13, 9, 5, 7});
    cli::CliEnvironment env;
    env.regional = &regional;
    env.attachToHost = std::move(attach);
    std::ostringstream stdoutText, stderrText;
    int status = cli::RunCli(args, stdoutText, stderrText, env);
    // run.log is "exit N", a newline, then stderr, e.g. "exit 0\n" for a quiet success; stdout is
    // not kept.
    GoldenOutput actual = {{"run.log", "exit " + std::to_string(status) + "\n" + stderrText.str()}};
    AddWrittenFiles(out, actual);
    return actual;
}

void AddWrittenFiles(const fs::path& out, GoldenOutput& actual) {
    for (const auto& entry : fs::directory_iterator(out))
        actual[entry.path().filename().string()] = ReadWholeFile(entry.path());
}

void ExpectGolden(const std::string& name, const GoldenOutput& actual) {
    const fs::path expected = GoldenRoot() / name / "expected";
    // Any value of the variable, even empty, switches to rewriting, and the test then skips
    // instead of comparing.
    if (std::getenv("CORVANE_UPDATE_GOLDEN")) {
        fs::remove_all(expected);
        fs::create_directories(expected);
        for (const auto& [file, text] : actual) std::ofstream(expected / file, std::ios::binary) << text;
        GTEST_SKIP() << "expected files rewritten";
    }
    for (const auto& [file, text] : actual) {
        ASSERT_TRUE(fs::exists(expected / file)) << "missing expected/" << file;
        EXPECT_EQ(text, ReadWholeFile(expected / file)) << name << "/" << file;
    }
    // This reverse check catches an expected file that the run no longer writes.
    for (const auto& entry : fs::directory_iterator(expected))
        EXPECT_TRUE(actual.count(entry.path().filename().string())) << "not written: " << entry.path();
}

void EnterScratchDirectory() {
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    for (char& c : name)
        if (c == '/' || c == '\\') c = '_';
    // The static is computed on the first call, before any test has changed directory, so later
    // tests do not nest inside an earlier scratch folder.
    static const std::filesystem::path root = std::filesystem::current_path() / "scratch";
    std::filesystem::path dir = root / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
}

std::string GoldenTestName(const std::string& name) {
    std::string out = name;
    // For example, "demo-idf3-thou-areas" becomes "demo_idf3_thou_areas". The unsigned char cast
    // keeps isalnum defined for bytes above 127.
    for (char& c : out)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return out;
}

}  // namespace corvane::testing_support
