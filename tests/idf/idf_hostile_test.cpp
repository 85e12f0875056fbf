// The reader on files made to hurt it: many sections, millions of violations, endless lines and
// endless inputs, a machine out of memory. The inputs are generated here; the tests count what
// comes out, they do not time it.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/cli_app.h"
#include "idf/idf_checker.h"
#include "idf/idf_input.h"
#include "idf/idf_reader.h"

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;
using namespace corvane;

namespace {

const std::string kHeader = ".HEADER\nBOARD_FILE 3.0 \"gen\" 2026/12/13.09:05:07 1\nhostile MM\n.END_HEADER\n";
const std::string kLibrary = ".HEADER\nLIBRARY_FILE 3.0 \"gen\" 2026/12/13.09:05:07 1\n.END_HEADER\n";
const std::string kOutline = ".BOARD_OUTLINE ECAD\n1.6\n0 0 0 0\n0 100 0 0\n0 100 80 0\n0 0 0 0\n.END_BOARD_OUTLINE\n";

std::string Write(const std::string& name, const std::string& text) {
    const fs::path dir = fs::path(testing::TempDir()) / "idf-hostile";
    fs::create_directories(dir);
    std::ofstream(dir / name, std::ios::binary) << text;
    return (dir / name).string();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream s(text);
    for (std::string line; std::getline(s, line);) lines.push_back(line);
    return lines;
}

// 80,000 board outline sections after a via keep-out: every outline is in the model, the file's
// first board outline leads and the rest keep the file's order; each further board outline is one
// violation, and `check` lists the first 1000 of them and counts the rest.
TEST(HostileFiles, EightyThousandBoardOutlines) {
    constexpr int kSections = 80000;
    std::string text = kHeader + ".VIA_KEEPOUT ECAD\n0 0 0 0\n0 1 0 0\n0 1 1 0\n0 0 0 0\n.END_VIA_KEEPOUT\n";
    for (int i = 0; i < kSections; ++i) text += kOutline;
    const int firstOutline = 11;  // line of the first .BOARD_OUTLINE; each section is 7 lines

    std::vector<idf::Violation> violations;
    const idf::BoardModel board = idf::ReadBoardText(text, "many.emn", violations);
    ASSERT_EQ(board.outlines.size(), size_t{kSections} + 1);
    EXPECT_EQ(board.outlines[0].line, firstOutline);
    EXPECT_EQ(board.outlines[1].kind, idf::OutlineKind::ViaKeepout);
    for (size_t i = 2; i < board.outlines.size(); ++i)
        ASSERT_EQ(board.outlines[i].line, firstOutline + 7 * static_cast<int>(i - 1));
    EXPECT_EQ(violations.size(), size_t{kSections});  // the keep-out before the outline, every second outline

    const std::string boardPath = Write("many.emn", text);
    const std::string libraryPath = Write("many.emp", kLibrary);
    std::ostringstream out, err;
    cli::CliEnvironment env;
    EXPECT_EQ(cli::RunCli({"check", boardPath, libraryPath}, out, err, env), 1);
    const std::vector<std::string> lines = Lines(out.str());
    ASSERT_EQ(lines.size(), idf::kListedViolations + 2);
    EXPECT_EQ(lines[0], boardPath + ":5: section .VIA_KEEPOUT before the board outline; the outline follows the header");
    EXPECT_EQ(lines[1], boardPath + ":18: second board outline section");
    EXPECT_EQ(lines[999], boardPath + ":" + std::to_string(firstOutline + 7 * 999) + ": second board outline section");
    EXPECT_EQ(lines[1000], "... and 79000 more violations, not listed");
    EXPECT_EQ(lines[1001], "IDF check: 80000 violations, first " + lines[0]);
}

// A million lines of junk: the reader hands every violation on as it finds it, the check keeps
// only as many as it lists, and the board file's come before the library file's.
TEST(HostileFiles, ViolationsGoToTheSinkAndOnlyTheListedAreKept) {
    std::string junk;
    for (int i = 0; i < 1000000; ++i) junk += "x\n";
    idf::IdfInput board = idf::IdfInput::FromText(junk, "junk.emn");
    size_t found = 0;
    idf::ReadBoard(board, [&](idf::Violation&&) { ++found; });
    // One per line, then the missing header and board outline, both said of line 1.
    EXPECT_EQ(found, 1000002u);

    idf::IdfInput again = idf::IdfInput::FromText(junk, "junk.emn");
    idf::IdfInput library = idf::IdfInput::FromText("x\n", "junk.emp");
    const idf::CheckResult result = idf::CheckIdf(again, library, 3);
    EXPECT_EQ(result.total, 1000002u + 2u);  // and the library's line and its missing header
    ASSERT_EQ(result.listed.size(), 3u);
    EXPECT_EQ(idf::FormatViolation(result.listed[0]), "junk.emn:1: line outside a section");
    EXPECT_EQ(idf::FormatViolation(result.listed[1]), "junk.emn:1: no .HEADER section");
    EXPECT_EQ(idf::FormatViolation(result.listed[2]), "junk.emn:1: no .BOARD_OUTLINE section");
}

// The same lines, however the file is cut into the pieces it is read in: CR LF and LF ends, a CR
// alone inside a line, blank lines, a line just at the limit and one past it, and a last line
// without its end.
TEST(HostileFiles, FileReadInPiecesGivesTheTextsLines) {
    const std::string atLimit(idf::kMaxLineBytes, 'a');
    const std::string past = std::string(idf::kMaxLineBytes, 'b') + "tail";
    const std::string text = "one\r\ntwo\n\r\n\nthr\ree\r\n" + atLimit + "\r\n" + past + "\n" + past + "\r\nlast";
    const std::string path = Write("pieces.emn", text);
    struct Line {
        std::string text;
        bool tooLong;
        bool operator==(const Line&) const = default;
    };
    auto collect = [](idf::IdfInput& input, bool& endsMidLine) {
        std::vector<Line> lines;
        endsMidLine = input.ForEachLine([&](std::string_view l, bool tooLong) { lines.push_back({std::string(l), tooLong}); });
        return lines;
    };
    idf::IdfInput whole = idf::IdfInput::FromText(text, "t");
    bool wholeEnds = false;
    const std::vector<Line> expected = collect(whole, wholeEnds);
    ASSERT_EQ(expected.size(), 9u);
    EXPECT_EQ(expected[4].text, "thr\ree");
    EXPECT_EQ(expected[5], (Line{atLimit, false}));
    EXPECT_EQ(expected[6], (Line{std::string(idf::kMaxLineBytes, 'b'), true}));
    EXPECT_EQ(expected[7], expected[6]);
    EXPECT_EQ(expected[8], (Line{"last", false}));
    EXPECT_TRUE(wholeEnds);
    for (size_t chunk : {size_t{1}, size_t{2}, size_t{3}, size_t{7}, idf::kMaxLineBytes + 1, size_t{1} << 20}) {
        SCOPED_TRACE(chunk);
        idf::IdfInput file = idf::IdfInput::FromFile(path, {idf::kMaxInputBytes, chunk});
        bool fileEnds = false;
        EXPECT_TRUE(collect(file, fileEnds) == expected);
        EXPECT_TRUE(fileEnds);
    }
}

// A line past the limit is one violation; what it opens or counts is still taken, so the
// placement whose first record it is keeps its second record, and the open quote the cut leaves is
// no further fault.
TEST(HostileFiles, OverlongLineIsOneViolationAndKeepsTheRecordsInStep) {
    const std::string name(70000, 'N');
    const std::string text = kHeader + kOutline + ".PLACEMENT\n\"" + name + "\" P U1\n1 2 0 0 TOP PLACED\n.END_PLACEMENT\n";
    std::vector<idf::Violation> violations;
    const idf::BoardModel board = idf::ReadBoardText(text, "long.emn", violations);
    ASSERT_EQ(violations.size(), 1u);
    EXPECT_EQ(idf::FormatViolation(violations[0]), "long.emn:13: line longer than 65536 bytes; only its first 65536 are read");
    ASSERT_EQ(board.placements.size(), 1u);
    EXPECT_EQ(board.placements[0].package, std::string(idf::kMaxLineBytes - 1, 'N'));
    EXPECT_EQ(board.placements[0].x, 1);
}

TEST(HostileFiles, InputPastTheLimitStopsWithAMessage) {
    // A regular file is refused before it is read.
    const std::string path = Write("big.emn", std::string(200, '\n'));
    try {
        idf::IdfInput::FromFile(path, {100, 64});
        ADD_FAILURE() << "no error";
    } catch (const idf::IdfReadError& e) {
        EXPECT_EQ(std::string(e.what()), path + ": the file holds 200 bytes; the IDF reader takes at most 100 bytes");
    }
#ifndef _WIN32
    // A pipe that never ends stops at the limit.
    const std::string fifo = (fs::path(testing::TempDir()) / "idf-hostile-fifo").string();
    fs::remove(fifo);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    signal(SIGPIPE, SIG_IGN);
    std::thread writer([&] {
        const int fd = open(fifo.c_str(), O_WRONLY);
        const std::string block(4096, '0');
        while (write(fd, block.data(), block.size()) > 0) {
        }
        close(fd);
    });
    try {
        idf::IdfInput input = idf::IdfInput::FromFile(fifo, {std::uint64_t{1} << 20, 4096});
        idf::ReadBoard(input, {});
        ADD_FAILURE() << "no error";
    } catch (const idf::IdfReadError& e) {
        EXPECT_EQ(std::string(e.what()), fifo + ": reading stopped after 1 MiB, the most the IDF reader takes");
    }
    writer.join();
    fs::remove(fifo);

    // The command line on a device that never ends: an error exit with the message.
    if (fs::exists("/dev/zero")) {
        std::ostringstream out, err;
        cli::CliEnvironment env;
        EXPECT_EQ(cli::RunCli({"check", "/dev/zero", Write("zero.emp", kLibrary)}, out, err, env), 3);
        EXPECT_EQ(err.str(), "corvane-idf: /dev/zero: reading stopped after 1 GiB, the most the IDF reader takes\n");
        EXPECT_EQ(out.str(), "");
    }
#endif
}

// A damaged file of many short records would make a model many times its size: the preview
// refuses it with a message, while the check, which keeps no model, reads it to its end.
TEST(HostileFiles, ModelFarLargerThanItsFileIsRefused) {
    std::string text = kHeader + ".DRILLED_HOLES\n";
    for (int i = 0; i < 400000; ++i) text += "1\n";  // 800 kB; 160 bytes a hole in the model
    text += ".END_DRILLED_HOLES\n";
    const std::string board = Write("holes.emn", text);
    const std::string library = Write("holes.emp", kLibrary);
    cli::CliEnvironment env;
    std::ostringstream out, err;
    const std::string svg = (fs::path(testing::TempDir()) / "idf-hostile" / "holes.svg").string();
    EXPECT_EQ(cli::RunCli({"preview", board, library, "-o", svg}, out, err, env), 3);
    EXPECT_EQ(err.str(), "corvane-idf: " + board +
                             ": holding its records would take 61 MiB, more than 8 times the file's size; a file of so "
                             "many short records is damaged\n");
    std::ostringstream checkOut, checkErr;
    EXPECT_EQ(cli::RunCli({"check", board, library}, checkOut, checkErr, env), 1);
    EXPECT_NE(checkOut.str().find("\nIDF check: 400001 violations, first "), std::string::npos);
}

#ifndef _WIN32
#if defined(__SANITIZE_ADDRESS__)
#define CORVANE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CORVANE_ASAN 1
#endif
#endif

#ifndef CORVANE_ASAN
// Address space for what the process holds now and `more` bytes beside it.
void LimitMemory(size_t more) {
    long pages = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
        std::fclose(f);
    }
    const rlim_t now = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
    const rlimit limit{now + more, now + more};
    setrlimit(RLIMIT_AS, &limit);
}
#endif

// Out of memory is an error exit with a message, never an abort.
TEST(HostileFilesDeathTest, AllocationFailureIsAnErrorExit) {
#ifdef CORVANE_ASAN
    GTEST_SKIP() << "the sanitizer's own memory needs an unlimited address space";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::string text = kHeader + kOutline + ".ROUTE_KEEPOUT ECAD\nALL\n";
    for (int i = 0; i < 250000; ++i) text += "0 1 2 0\n";  // 2 MB, a model of 10 MB
    text += ".END_ROUTE_KEEPOUT\n";
    const std::string board = Write("memory.emn", text);
    const std::string library = Write("memory.emp", kLibrary);
    const std::string svg = Write("memory.svg", "");
    auto run = [&](const std::vector<std::string>& args, size_t room) {
        LimitMemory(room);
        cli::CliEnvironment env;
        std::exit(cli::RunCli(args, std::cout, std::cerr, env));
    };
    EXPECT_EXIT(run({"preview", board, library, "-o", svg}, size_t{4} << 20), testing::ExitedWithCode(3),
                "corvane-idf: not enough memory to draw the preview of .*memory.emn");
    EXPECT_EXIT(run({"check", board, library}, size_t{512} << 10), testing::ExitedWithCode(3),
                "corvane-idf: not enough memory to check .*memory.emn");
#endif
}
#endif

}  // namespace
