// corvane-idf step: what it prints, its exit status, and that it never writes over its inputs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_app.h"
#include "idf/idf_reader.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int status;
    std::string out, err;
};

Outcome Step(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    corvane::cli::CliEnvironment env;
    std::vector<std::string> all = {"step"};
    all.insert(all.end(), args.begin(), args.end());
    const int status = corvane::cli::RunCli(all, out, err, env);
    return {status, out.str(), err.str()};
}

class StepCommand : public testing::Test {
protected:
    void SetUp() override {
        // Each test has a folder of its own: CTest runs them side by side.
        dir_ = fs::path(testing::TempDir()) /
               (std::string("step-command-") + testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        const fs::path source = fs::path(CORVANE_TEST_DIR) / "step";
        fs::copy_file(source / "handmade.emn", dir_ / "board.emn");
        fs::copy_file(source / "handmade.emp", dir_ / "board.emp");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    fs::path dir_;
};

TEST_F(StepCommand, WritesTheModelAndSaysWhatItLeftOut) {
    const Outcome r = Step({Path("board.emn"), "-o", Path("board.step")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "3D model: 8 solids written (the board and 6 of 7 parts); 2 left out or changed\n");
    EXPECT_EQ(r.err, Path("board.emn") + ":38: placement of X1 left out: no library entry \"MISSING\" \"P9\"\n" +
                         Path("board.emp") + ":27: library entry \"ROUND\" \"P3\" has height 0: made 0.01 mm high\n");
    EXPECT_EQ(corvane::idf::ReadWholeFile(Path("board.step")).rfind("ISO-10303-21;\nHEADER;\n", 0), 0u);
    // A second run replaces the file and leaves nothing else behind.
    EXPECT_EQ(Step({Path("board.emn"), Path("board.emp"), "-o", Path("board.step")}).status, 0);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"board.emn", "board.emp", "board.step"}));
}

TEST_F(StepCommand, RefusesWhatItCannotDo) {
    const std::string board = Path("board.emn");
    const std::string before = corvane::idf::ReadWholeFile(board);
    struct Row {
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    const Row rows[] = {
        {{}, 2, "corvane-idf: step needs a board file\nTry 'corvane-idf --help'.\n"},
        {{board}, 2, "corvane-idf: step needs -o BOARD.step\nTry 'corvane-idf --help'.\n"},
        {{board, "-o", board}, 2,
         "corvane-idf: " + board + " is the same file as the input " + board + "; nothing was written\n"},
        {{board, "-o", Path("board.emp")}, 2,
         "corvane-idf: " + Path("board.emp") + " is the same file as the input " + Path("board.emp") +
             "; nothing was written\n"},
        {{Path("none.emn"), "-o", Path("x.step")}, 3,
         "corvane-idf: cannot open " + Path("none.emn") + ": " + std::strerror(ENOENT) + "\n"},
        {{board, "-o", dir_.string()}, 4,
         "corvane-idf: cannot write " + dir_.string() + ": " + std::strerror(EISDIR) + "\n"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.err);
        const Outcome run = Step(r.args);
        EXPECT_EQ(run.status, r.status);
        EXPECT_EQ(run.err, r.err);
        EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(corvane::idf::ReadWholeFile(board), before);
    EXPECT_FALSE(fs::exists(Path("x.step")));
}

}  // namespace
