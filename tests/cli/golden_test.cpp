// Whole exports compared byte for byte with checked-in expected files.
//
// Each folder of tests/golden/ is one case:
//   design.json   the snapshot (or a file "design" holding a path relative to the repository root)
//   args          command-line flags, one per line (blank lines and lines starting with # skipped)
//   separator     optional: the decimal separator of the injected regional settings (default ".")
//   expected/     board.emn, library.emp, report.irp and run.log (exit status, then the messages)
// The export runs with a fixed clock and injected regional settings. To accept a deliberate change,
// run the tests with CORVANE_UPDATE_GOLDEN=1 and review the diff of expected/.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/cli_app.h"

namespace fs = std::filesystem;

namespace {

fs::path GoldenRoot() { return fs::path(CORVANE_TEST_DIR) / "golden"; }

std::vector<std::string> ListCases() {
    std::vector<std::string> cases;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(GoldenRoot(), ec))
        if (entry.is_directory() && fs::exists(entry.path() / "args")) cases.push_back(entry.path().filename().string());
    std::sort(cases.begin(), cases.end());
    return cases;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Trim(std::string s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

// Makes folder the current one for its lifetime; removes it afterwards.
class ScratchFolder {
public:
    explicit ScratchFolder(fs::path folder) : folder_(std::move(folder)), previous_(fs::current_path()) {
        fs::current_path(folder_);
    }
    ~ScratchFolder() {
        std::error_code ec;
        fs::current_path(previous_, ec);
        fs::remove_all(folder_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

private:
    fs::path folder_, previous_;
};

class Golden : public testing::TestWithParam<std::string> {};

TEST_P(Golden, ExportMatchesExpectedFiles) {
    const fs::path dir = GoldenRoot() / GetParam();
    fs::path design = dir / "design.json";
    if (fs::exists(dir / "design")) design = fs::path(CORVANE_SOURCE_DIR) / Trim(ReadFile(dir / "design"));

    // The outputs go to a scratch folder of their own, never into the build tree; the export runs
    // there with relative output names, which keeps the report's file name lines the same on every
    // machine.
    const fs::path scratch = fs::path(testing::TempDir()) / ("corvane-golden-" + GetParam());
    const fs::path out = fs::path("golden-out") / GetParam();
    fs::remove_all(scratch);
    fs::create_directories(scratch / out);
    const ScratchFolder inScratch(scratch);
    std::vector<std::string> args = {"export", design.string(),
                                     "--board-file", (out / "board.emn").string(),
                                     "--library-file", (out / "library.emp").string(),
                                     "--report-file", (out / "report.irp").string()};
    std::istringstream lines(ReadFile(dir / "args"));
    for (std::string line; std::getline(lines, line);) {
        line = Trim(line);
        if (!line.empty() && line[0] != '#') args.push_back(line);
    }
    char separator = '.';
    if (fs::exists(dir / "separator")) separator = Trim(ReadFile(dir / "separator")).at(0);
    corvane::run::FixedRegional regional(separator, corvane::run::DateTime{2026, 12, 13, 9, 5, 7});
    corvane::cli::CliEnvironment env;
    env.regional = &regional;
    std::ostringstream stdoutText, stderrText;
    int status = corvane::cli::RunCli(args, stdoutText, stderrText, env);
    std::string log = "exit " + std::to_string(status) + "\n" + stderrText.str();
    std::map<std::string, std::string> actual = {{"run.log", log}};
    for (const char* name : {"board.emn", "library.emp", "report.irp"})
        if (fs::exists(out / name)) actual[name] = ReadFile(out / name);

    const fs::path expected = dir / "expected";
    if (std::getenv("CORVANE_UPDATE_GOLDEN")) {
        fs::remove_all(expected);
        fs::create_directories(expected);
        for (const auto& [name, text] : actual) std::ofstream(expected / name, std::ios::binary) << text;
        GTEST_SKIP() << "expected files rewritten";
    }
    for (const auto& [name, text] : actual) {
        ASSERT_TRUE(fs::exists(expected / name)) << "missing expected/" << name;
        EXPECT_EQ(text, ReadFile(expected / name)) << GetParam() << "/" << name;
    }
    for (const auto& entry : fs::directory_iterator(expected))
        EXPECT_TRUE(actual.count(entry.path().filename().string())) << "not written: " << entry.path();
}

INSTANTIATE_TEST_SUITE_P(Cases, Golden, testing::ValuesIn(ListCases()),
                         [](const testing::TestParamInfo<std::string>& param) {
                             std::string name = param.param;
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Golden);

}  // namespace
