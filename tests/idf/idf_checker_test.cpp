#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/cli_app.h"
#include "idf/idf_checker.h"
#include "idf/idf_reader.h"
#include "idf/idf_text.h"

namespace {

using corvane::idf::CheckIdfTexts;
using corvane::idf::CheckSummary;
using corvane::idf::FormatViolation;
using corvane::idf::Violation;

// A small board and library that a conforming reader accepts: an outline with a cut-out, a
// keep-out, a hole, one placement; a library entry with an arc and properties, and a circle.
const std::vector<std::string> kBoard = {
    ".HEADER",                                                   // 1
    "BOARD_FILE 3.0 \"Corvane test\" 2026/12/13.09:05:07 1",     // 2
    "demo MM",                                                   // 3
    ".END_HEADER",                                               // 4
    ".BOARD_OUTLINE ECAD",                                       // 5
    "1.6",                                                       // 6
    "0 0 0 0",                                                   // 7
    "0 100 0 0",                                                 // 8
    "0 100 80 0",                                                // 9
    "0 0 80 0",                                                  // 10
    "0 0 0 0",                                                   // 11
    "1 20 20 0",                                                 // 12
    "1 20 30 0",                                                 // 13
    "1 30 30 0",                                                 // 14
    "1 30 20 0",                                                 // 15
    "1 20 20 0",                                                 // 16
    ".END_BOARD_OUTLINE",                                        // 17
    ".PLACE_KEEPOUT MCAD",                                       // 18
    "BOTH 5",                                                    // 19
    "0 50 50 0",                                                 // 20
    "0 60 50 0",                                                 // 21
    "0 60 60 0",                                                 // 22
    "0 50 50 0",                                                 // 23
    ".END_PLACE_KEEPOUT",                                        // 24
    ".DRILLED_HOLES",                                            // 25
    "3.2 5 5 NPTH BOARD MTG MCAD",                               // 26
    ".END_DRILLED_HOLES",                                        // 27
    ".PLACEMENT",                                                // 28
    "\"SO8\" \"LM358\" U1",                                      // 29
    "40.5 60 0 90 TOP PLACED",                                   // 30
    ".END_PLACEMENT",                                            // 31
};

const std::vector<std::string> kLibrary = {
    ".HEADER",                                                   // 1
    "LIBRARY_FILE 3.0 \"Corvane test\" 2026/12/13.09:05:07 1",   // 2
    ".END_HEADER",                                               // 3
    ".ELECTRICAL",                                               // 4
    "\"SO8\" \"LM358\" MM 1.75",                                 // 5
    "0 -2.5 -2 0",                                               // 6
    "0 2.5 -2 0",                                                // 7
    "0 2.5 2 0",                                                 // 8
    "0 2 2.5 90",                                                // 9
    "0 -2.5 2.5 0",                                              // 10
    "0 -2.5 -2 0",                                               // 11
    "PROP Value \"LM358 dual\"",                                 // 12
    ".END_ELECTRICAL",                                           // 13
    ".ELECTRICAL",                                               // 14
    "\"CAP\" \"C1\" THOU 40",                                    // 15
    "0 0 0 0",                                                   // 16
    "0 20 0 360",                                                // 17
    ".END_ELECTRICAL",                                           // 18
};

struct Edit {
    int line;          // 1-based line replaced
    std::string text;  // its new text; several lines with "\n"; empty deletes the line
};

std::string Join(std::vector<std::string> lines, std::vector<Edit> edits, const char* eol) {
    std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.line > b.line; });
    for (const Edit& e : edits) {
        auto at = lines.begin() + (e.line - 1);
        at = lines.erase(at);
        if (!e.text.empty()) {
            std::vector<std::string> parts;
            std::stringstream s(e.text);
            for (std::string part; std::getline(s, part);) parts.push_back(part);
            lines.insert(at, parts.begin(), parts.end());
        }
    }
    std::string out;
    for (const std::string& l : lines) out += l + eol;
    return out;
}

std::vector<Violation> Check(const std::vector<Edit>& board, const std::vector<Edit>& library,
                             const char* eol = "\r\n") {
    return CheckIdfTexts(Join(kBoard, board, eol), "b.emn", Join(kLibrary, library, eol), "l.emp");
}

std::string Listing(const std::vector<Violation>& vs) {
    std::string out;
    for (const Violation& v : vs) out += FormatViolation(v) + "\n";
    return out;
}

TEST(IdfChecker, ConformingFilesHaveNoViolationsWithEitherLineEnd) {
    for (const char* eol : {"\r\n", "\n"}) {
        const auto vs = Check({}, {}, eol);
        EXPECT_TRUE(vs.empty()) << Listing(vs);
        EXPECT_EQ(CheckSummary(vs), "IDF check: no violations");
    }
}

// Each row breaks one rule in one file; the checker names exactly that line and reason.
struct Row {
    const char* name;
    bool inLibrary;
    std::vector<Edit> edits;
    int line;
    const char* reason;
};

const std::string kHead = "BOARD_FILE 3.0 \"Corvane test\" ";
const std::string kLibHead = "LIBRARY_FILE 3.0 \"Corvane test\" ";

const Row kRows[] = {
    // header records
    {"date", false, {{2, kHead + "12/13/26 1"}}, 2, "date \"12/13/26\" is not yyyy/mm/dd.hh:mm:ss"},
    {"file type", false, {{2, "LIBRARY_FILE 3.0 x 2026/12/13.09:05:07 1"}}, 2,
     "file type \"LIBRARY_FILE\" is not BOARD_FILE or PANEL_FILE"},
    {"version", false, {{2, "BOARD_FILE 4.0 x 2026/12/13.09:05:07 1"}}, 2, "IDF version \"4.0\" is not 2.0 or 3.0"},
    {"file version", false, {{2, kHead + "2026/12/13.09:05:07 1.5"}}, 2, "file version \"1.5\" is not a whole number"},
    {"header fields", false, {{2, kHead + "2026/12/13.09:05:07"}}, 2,
     "header record needs 5 fields (file type, IDF version, system, date, file version), has 4"},
    {"inch", false, {{3, "demo INCH"}}, 3, "units \"INCH\" are not MM or THOU"},
    {"header records", false, {{3, ""}}, 1, ".HEADER needs 2 records, has 1"},
    {"library type", true, {{2, "BOARD_FILE 3.0 x 2026/12/13.09:05:07 1"}}, 2,
     "file type \"BOARD_FILE\" is not LIBRARY_FILE"},
    // sections
    {"after placement", false, {{31, ".END_PLACEMENT\n.NOTES\n1 1 2 10 \"x\"\n.END_NOTES"}}, 32,
     "section .NOTES after .PLACEMENT; placement is the last section"},
    {"line after placement", false, {{31, ".END_PLACEMENT\n0 0 0 0"}}, 32, "line after the placement section"},
    {"wrong end", false, {{17, ".END_PLACE_KEEPOUT"}}, 17, "section .BOARD_OUTLINE closed by .END_PLACE_KEEPOUT"},
    {"no end", false, {{17, ""}}, 17, "section .BOARD_OUTLINE not closed before .PLACE_KEEPOUT"},
    {"end of file", false, {{31, ""}}, 28, "section .PLACEMENT not closed at the end of the file"},
    {"stray end", false, {{31, ".END_PLACEMENT\n.END_NOTES"}}, 32, "\".END_NOTES\" outside a section"},
    {"unknown", false, {{25, ".FOO\n.END_FOO\n.DRILLED_HOLES"}}, 25, "unknown section .FOO"},
    {"comment inside", false, {{12, "# cut-out\n1 20 20 0"}}, 12, "comment line inside section .BOARD_OUTLINE"},
    {"outline not second", false, {{5, ".PLACE_KEEPOUT MCAD\nBOTH 5\n0 50 50 0\n0 60 50 0\n0 60 60 0\n0 50 50 0\n"
                                       ".END_PLACE_KEEPOUT\n.BOARD_OUTLINE ECAD"}},
     5, "section .PLACE_KEEPOUT before the board outline; the outline follows the header"},
    {"no owner", false, {{5, ".BOARD_OUTLINE"}}, 5, "section head .BOARD_OUTLINE has no owner (ECAD, MCAD or UNOWNED)"},
    {"bad owner", false, {{5, ".BOARD_OUTLINE ME"}}, 5, "owner \"ME\" is not ECAD, MCAD or UNOWNED"},
    {"keep-out head", false, {{19, "5"}}, 19, "placement head record needs 2 fields (board side, height), has 1"},
    {"keep-out side", false, {{19, "ALL 5"}}, 19, "board side \"ALL\" is not TOP, BOTTOM or BOTH"},
    // numbers
    {"decimal comma", false, {{6, "1,6"}}, 6, "thickness \"1,6\" has a decimal comma; IDF wants \".\""},
    {"not a number", false, {{8, "0 100 0mm 0"}}, 8, "y \"0mm\" is not a number"},
    {"height text", true, {{5, "\"SO8\" \"LM358\" MM 1.75mm"}}, 5, "height \"1.75mm\" is not a number"},
    {"point fields", false, {{21, "0 60 50"}}, 21, "point record needs 4 fields (loop, x, y, angle), has 3"},
    // loops
    {"not closed", false, {{11, "0 0 1 0"}}, 11, "loop 0 is not closed: its last point is not its first"},
    {"clockwise outline", false, {{8, "0 0 80 0"}, {10, "0 100 0 0"}}, 7,
     "loop 0 runs clockwise; IDF wants counter-clockwise"},
    {"counter-clockwise cut-out", false, {{13, "1 30 20 0"}, {15, "1 20 30 0"}}, 12,
     "loop 1 runs counter-clockwise; a cut-out runs clockwise"},
    {"clockwise by its arc", false, {{22, "0 60 51 0"}, {23, "0 50 50 -300"}}, 20,
     "loop 0 runs clockwise; IDF wants counter-clockwise"},
    {"loop label order", false,
     {{12, "2 20 20 0"}, {13, "2 20 30 0"}, {14, "2 30 30 0"}, {15, "2 30 20 0"}, {16, "2 20 20 0"}}, 12,
     "loop label 2 where 1 is expected"},
    {"loop label text", false, {{20, "x 50 50 0"}}, 20, "loop label \"x\" is not a whole number"},
    {"two points", false, {{22, "0 50 50 0"}}, 20, "loop 0 has fewer than three distinct points and is no full circle"},
    {"angle range", false, {{9, "0 100 80 -360"}}, 9, "arc angle -360 is outside (-360, 360]"},
    {"360 not a circle", false, {{9, "0 100 80 360"}}, 9, "arc angle 360 only makes a full circle of two points"},
    // placement
    {"fixed", false, {{30, "40.5 60 0 90 TOP FIXED"}}, 30,
     "placement status \"FIXED\" is not PLACED, UNPLACED, MCAD or ECAD"},
    {"side", false, {{30, "40.5 60 0 90 UP PLACED"}}, 30, "side \"UP\" is not TOP or BOTTOM"},
    {"placement fields", false, {{30, "40.5 60 90 TOP PLACED"}}, 30,
     "placement record needs 6 fields (x, y, mounting offset, rotation, side, status), has 5"},
    {"second record", false, {{30, ""}}, 29, "placement of U1 has no second record"},
    {"no entry", false, {{29, "\"SO8\" \"LM324\" U1"}}, 29, "no library entry for \"SO8\" \"LM324\" (placed as U1)"},
    {"quote", false, {{29, "\"SO8\" \"LM358\" \"U1"}}, 29, "quoted string not closed"},
    // drilled holes
    {"hole fields", false, {{26, "3.2 5 5 NPTH BOARD MTG"}}, 26,
     "drilled hole record needs 7 fields (diameter, x, y, plating, associated part, hole type, owner), has 6"},
    {"plating", false, {{26, "3.2 5 5 PLATED BOARD MTG MCAD"}}, 26, "plating \"PLATED\" is not PTH or NPTH"},
    {"hole owner", false, {{26, "3.2 5 5 NPTH BOARD MTG ME"}}, 26, "owner \"ME\" is not ECAD, MCAD or UNOWNED"},
    // library entries
    {"empty property", true, {{12, "PROP Value"}}, 12, "property \"Value\" has no value"},
    {"library units", true, {{5, "\"SO8\" \"LM358\" INCH 1.75"}}, 5, "units \"INCH\" are not MM or THOU"},
    {"duplicate entry", true, {{15, "\"SO8\" \"LM358\" THOU 40"}}, 14, "second library entry for \"SO8\" \"LM358\""},
    {"2.0 properties", true, {{2, "LIBRARY_FILE 2.0 x 2026/12/13.09:05:07 1"}}, 12, "property records are IDF 3.0 only"},
    {"no points", true, {{16, ""}, {17, ""}}, 14, "library entry has no point records"},
};

TEST(IdfChecker, EachBrokenRuleIsOneViolationOnItsLine) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        const auto vs = row.inLibrary ? Check({}, row.edits) : Check(row.edits, {});
        ASSERT_EQ(vs.size(), 1u) << Listing(vs);
        EXPECT_EQ(vs[0].file, row.inLibrary ? "l.emp" : "b.emn");
        EXPECT_EQ(vs[0].line, row.line);
        EXPECT_EQ(vs[0].reason, row.reason);
    }
}

TEST(IdfChecker, Idf20KnowsFixedAndHasNoOffsetOwnerOrProperties) {
    const std::vector<Edit> board = {{2, "BOARD_FILE 2.0 x 2026/12/13.09:05:07 1"},
                                     {5, ".BOARD_OUTLINE"},
                                     {18, ".PLACE_KEEPOUT"},
                                     {26, "3.2 5 5 NPTH BOARD MTG"},
                                     {30, "40.5 60 90 BOTTOM FIXED"}};
    const std::vector<Edit> library = {{2, "LIBRARY_FILE 2.0 x 2026/12/13.09:05:07 1"}, {12, ""}};
    const auto vs = Check(board, library);
    EXPECT_TRUE(vs.empty()) << Listing(vs);
}

TEST(IdfChecker, SummaryCountsAndQuotesTheFirst) {
    const auto vs = Check({{3, "demo INCH"}, {6, "1,6"}}, {});
    ASSERT_EQ(vs.size(), 2u);
    EXPECT_EQ(CheckSummary(vs), "IDF check: 2 violations, first b.emn:3: units \"INCH\" are not MM or THOU");
}

TEST(IdfReader, ModelHoldsTheRecordsWithCommaNumbersStillRead) {
    std::vector<Violation> vs;
    const auto board = corvane::idf::ReadBoardText(Join(kBoard, {{6, "1,6"}}, "\n"), "b", vs);
    ASSERT_EQ(board.outlines.size(), 2u);
    EXPECT_EQ(board.outlines[0].thickness, 1.6);
    EXPECT_EQ(board.outlines[0].points.size(), 10u);
    EXPECT_EQ(board.outlines[1].kind, corvane::idf::OutlineKind::PlaceKeepout);
    EXPECT_EQ(board.outlines[1].side, "BOTH");
    ASSERT_EQ(board.placements.size(), 1u);
    EXPECT_EQ(board.placements[0].x, 40.5);
    EXPECT_EQ(board.placements[0].rotation, 90);
    ASSERT_EQ(board.holes.size(), 1u);
    EXPECT_EQ(board.holes[0].plating, "NPTH");
    EXPECT_EQ(board.header.units, "MM");
}

// A file cut off in the middle of a record: every violation that can still be seen is reported,
// the section left open and the cut itself among them, whatever the cut line's own faults were.
TEST(IdfChecker, CutFileShowsTheCutAndWhatItLeftOpen) {
    struct Cut {
        const char* after;  // the board file ends right after the first occurrence of this text
        std::vector<std::string> expected;
    };
    const std::string kEnd = "the file ends in the middle of this line: it is cut off";
    const Cut cuts[] = {
        {"40.5 60",
         {"b.emn:28: section .PLACEMENT not closed at the end of the file",
          "b.emn:30: placement record needs 6 fields (x, y, mounting offset, rotation, side, status), has 2",
          "b.emn:30: " + kEnd}},
        {"\"SO8\" \"LM",
         {"b.emn:28: section .PLACEMENT not closed at the end of the file", "b.emn:29: quoted string not closed",
          "b.emn:29: placement record needs 3 fields (package, part number, reference designator), has 2",
          "b.emn:29: " + kEnd, "b.emn:29: placement of  has no second record",
          "b.emn:29: no library entry for \"SO8\" \"LM\" (placed as )"}},
        {"0 100 8",
         {"b.emn:5: section .BOARD_OUTLINE not closed at the end of the file",
          "b.emn:9: point record needs 4 fields (loop, x, y, angle), has 3", "b.emn:9: " + kEnd,
          "b.emn:9: loop 0 is not closed: its last point is not its first"}},
        // Cut at a line end: nothing shows the cut but the open section.
        {"TOP PLACED\n", {"b.emn:28: section .PLACEMENT not closed at the end of the file"}},
    };
    const std::string board = Join(kBoard, {}, "\n");
    for (const Cut& cut : cuts) {
        SCOPED_TRACE(cut.after);
        const size_t at = board.find(cut.after);
        ASSERT_NE(at, std::string::npos);
        const auto vs = CheckIdfTexts(board.substr(0, at + std::string(cut.after).size()), "b.emn",
                                      Join(kLibrary, {}, "\n"), "l.emp");
        std::vector<std::string> lines;
        for (const Violation& v : vs) lines.push_back(FormatViolation(v));
        EXPECT_EQ(lines, cut.expected);
    }
}

// Names are printed with their control characters and stray bytes escaped, so that a file cannot
// drive the terminal; well-formed UTF-8 and backslashes stay as they are.
TEST(IdfChecker, TerminalTextEscapesControlsAndStrayBytes) {
    const std::pair<std::string, std::string> rows[] = {
        {"R1 \xce\xa9 \xc2\xb5 a\\b", "R1 \xce\xa9 \xc2\xb5 a\\b"},   // plain, UTF-8, a backslash
        {"\x1b[2J\x1b]0;x\x07", "\\x1b[2J\\x1b]0;x\\x07"},                 // ESC, BEL
        {std::string("a\0b\rc\td\x7f", 8), "a\\x00b\\x0dc\\x09d\\x7f"},  // NUL, CR, TAB, DEL
        {"\x9b" "1m \xc2\x9b" "1m", "\\x9b1m \\xc2\\x9b1m"},               // C1 raw and in UTF-8
        {"\xb5 \xc0\xaf \xed\xa0\x80 \xe2\x82", "\\xb5 \\xc0\\xaf \\xed\\xa0\\x80 \\xe2\\x82"},  // not UTF-8
    };
    for (const auto& [in, out] : rows) EXPECT_EQ(corvane::idf::TerminalText(in), out);
    const Violation v{"b.emn", 29, "no library entry for \"\x1b[31mX\" \"P\" (placed as U\x9b)"};
    EXPECT_EQ(FormatViolation(v), "b.emn:29: no library entry for \"\\x1b[31mX\" \"P\" (placed as U\\x9b)");
}

// The command: one line per violation, a summary, and the exit status; the library defaults to the
// board's name with .emp.
TEST(CheckCommand, PrintsViolationsAndExitsByResult) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(testing::TempDir()) / "idf-check-command";
    fs::create_directories(dir);
    auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
        return (dir / name).string();
    };
    const std::string good = write("good.emn", Join(kBoard, {}, "\r\n"));
    write("good.emp", Join(kLibrary, {}, "\r\n"));
    const std::string bad = write("bad.emn", Join(kBoard, {{3, "demo INCH"}}, "\r\n"));
    const std::string lib = (dir / "good.emp").string();
    corvane::cli::CliEnvironment env;
    {
        std::ostringstream out, err;
        EXPECT_EQ(corvane::cli::RunCli({"check", good}, out, err, env), 0);
        EXPECT_EQ(out.str(), "IDF check: no violations\n");
    }
    {
        std::ostringstream out, err;
        EXPECT_EQ(corvane::cli::RunCli({"check", bad, lib}, out, err, env), 1);
        EXPECT_EQ(out.str(), bad + ":3: units \"INCH\" are not MM or THOU\nIDF check: 1 violation, first " + bad +
                                 ":3: units \"INCH\" are not MM or THOU\n");
    }
    {
        std::ostringstream out, err;
        EXPECT_EQ(corvane::cli::RunCli({"check", bad}, out, err, env), 3);  // no bad.emp
        EXPECT_EQ(err.str(), "corvane-idf: cannot open " + (dir / "bad.emp").string() + ": No such file or directory\n");
    }
    {
        std::ostringstream out, err;
        EXPECT_EQ(corvane::cli::RunCli({"check"}, out, err, env), 2);
        EXPECT_EQ(corvane::cli::RunCli({"check", good, lib, lib}, out, err, env), 2);
    }
}

}  // namespace
