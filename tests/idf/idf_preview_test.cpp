#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../preview/preview_cases.h"
#include "cli/cli_app.h"
#include "file_size_limit.h"
#include "idf/idf_model.h"
#include "idf/idf_preview.h"
#include "idf/idf_reader.h"
#include "idf/idf_text.h"

namespace {

namespace test = corvane::test;
using corvane::idf::ReadWholeFile;

// The picture of each case equals its golden SVG byte for byte. With CORVANE_UPDATE_PREVIEW set the
// goldens are written instead, for a deliberate change reviewed in the diff.
TEST(PreviewSvg, EqualsTheGoldenPictures) {
    const bool update = std::getenv("CORVANE_UPDATE_PREVIEW") != nullptr;
    for (const auto& c : corvane::test::PreviewCases()) {
        SCOPED_TRACE(c.name);
        const std::string svg = corvane::idf::PreviewSvgFromTexts(ReadWholeFile(c.board), ReadWholeFile(c.library));
        if (update) std::ofstream(corvane::test::PreviewGoldenPath(c), std::ios::binary) << svg;
        EXPECT_EQ(svg, ReadWholeFile(corvane::test::PreviewGoldenPath(c)));
    }
}

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// What the hand-written board holds shows up as the elements that draw it.
TEST(PreviewSvg, DrawsArcsSidesHolesAndMissingEntries) {
    const auto c = corvane::test::PreviewCases().back();
    const std::string svg = corvane::idf::PreviewSvgFromTexts(ReadWholeFile(c.board), ReadWholeFile(c.library));
    // The board's corner arc (90, counter-clockwise), the cut-out's clockwise arc and the circle
    // cut-out (two half arcs around 45,15 with radius 4) are true arcs.
    EXPECT_NE(svg.find("L60 30A15 15 0 0 1 45 45"), std::string::npos);
    EXPECT_NE(svg.find("L10 20A7.071068 7.071068 0 0 0 20 20"), std::string::npos);
    EXPECT_NE(svg.find("M49 15A4 4 0 1 1 41 15A4 4 0 1 1 49 15Z"), std::string::npos);
    // The library in THOU is drawn in the board's MM. The bottom part is turned by its 30 degrees
    // and then mirrored about its own y axis: its x axis points to (-cos 30, sin 30).
    EXPECT_NE(svg.find("M-1.524 -0.508L1.524 -0.508"), std::string::npos);
    EXPECT_NE(svg.find("transform=\"matrix(0.8660254 0.5 -0.5 0.8660254 30 20)\""), std::string::npos);
    EXPECT_NE(svg.find("transform=\"matrix(-0.8660254 0.5 0.5 0.8660254 30 20)\""), std::string::npos);
    EXPECT_EQ(Count(svg, "<circle cx="), 3u);
    EXPECT_NE(svg.find(">unplated hole</text>"), std::string::npos);
    EXPECT_NE(svg.find(">plated hole</text>"), std::string::npos);
    EXPECT_NE(svg.find(">no library entry</text>"), std::string::npos);
    EXPECT_NE(svg.find(">route keep-out</text>"), std::string::npos);
    EXPECT_NE(svg.find(">X1</text>"), std::string::npos);
    EXPECT_NE(svg.find(">handmade - units MM, IDF 3.0</text>"), std::string::npos);
    EXPECT_NE(svg.find(">10 mm</text>"), std::string::npos);
}

// A board crowded with parts gets no labels (they would only be ink) and the legend says so.
TEST(PreviewSvg, CrowdedBoardLeavesOutTheLabelsAndSaysSo) {
    std::string board =
        ".HEADER\nBOARD_FILE 3.0 x 2026/12/13.09:05:07 1\ncrowded MM\n.END_HEADER\n.BOARD_OUTLINE ECAD\n1.6\n"
        "0 0 0 0\n0 10 0 0\n0 10 10 0\n0 0 10 0\n0 0 0 0\n.END_BOARD_OUTLINE\n.PLACEMENT\n";
    auto crowd = [&](int n) {
        std::string text = board;
        for (int i = 0; i < n; ++i)
            text += "\"G\" \"P\" R" + std::to_string(i) + "\n" + std::to_string(i % 10) + " 5 0 0 TOP PLACED\n";
        return corvane::idf::PreviewSvgFromTexts(text + ".END_PLACEMENT\n", "");
    };
    const std::string sparse = crowd(2500), dense = crowd(2501);
    EXPECT_EQ(Count(sparse, ">R"), 2500u);
    EXPECT_EQ(sparse.find("left out"), std::string::npos);
    EXPECT_EQ(Count(dense, ">R"), 0u);
    EXPECT_NE(dense.find(">reference designators left out: 2501 parts, too dense to read</text>"), std::string::npos);
}

// Text for the picture: well-formed UTF-8 as it is, other bytes as Windows-1252, what XML does not
// allow replaced, markup escaped.
TEST(PreviewSvg, XmlTextReadsStrayBytesAsWindows1252) {
    const std::pair<std::string, std::string> rows[] = {
        {"R1 \xce\xa9 \xf0\x9d\x84\x9e", "R1 \xce\xa9 \xf0\x9d\x84\x9e"},           // ASCII, U+03A9, U+1D11E
        {"&<>\"]]>'", "&amp;&lt;&gt;&quot;]]&gt;'"},
        {std::string("a\0b\x1b\tc\x7f\xc2\x85", 9), "a b  c  "},                         // C0, DEL, C1 as blanks
        {"\xb5\xe9\xff", "\xc2\xb5\xc3\xa9\xc3\xbf"},                                  // Latin-1 bytes: µéÿ
        {"\x80\x99\x9f", "\xe2\x82\xac\xe2\x84\xa2\xc5\xb8"},                        // 1252: €™Ÿ
        {"\x81\x8d", "\xef\xbf\xbd\xef\xbf\xbd"},                                       // unassigned in 1252
        {"\xef\xbf\xbe\xef\xbf\xbf", "\xef\xbf\xbd\xef\xbf\xbd"},                   // U+FFFE, U+FFFF
        {"\xed\xa0\x80", "\xc3\xad\xc2\xa0\xe2\x82\xac"},                             // a surrogate's bytes
        {"\xc0\xaf\xe2\x82", "\xc3\x80\xc2\xaf\xc3\xa2\xe2\x80\x9a"},              // overlong, cut short
    };
    for (const auto& [in, out] : rows) EXPECT_EQ(corvane::idf::XmlText(in), out) << in;
}

std::string HostileBoard(const std::string& name, const std::string& units, const std::string& coordinate) {
    return ".HEADER\nBOARD_FILE 3.0 x 2026/12/13.09:05:07 1\n" + name + " " + units +
           "\n.END_HEADER\n.BOARD_OUTLINE ECAD\n1.6\n0 0 0 0\n0 " + coordinate + " 0 0\n0 " + coordinate + " " +
           coordinate + " 90\n0 0 0 0\n1 5 5 0\n1 6 5 360\n.END_BOARD_OUTLINE\n.DRILLED_HOLES\n" + coordinate +
           " -" + coordinate + " 1 PTH " + name + " PIN ECAD\n.END_DRILLED_HOLES\n.PLACEMENT\nG P " + name + "\n-" +
           coordinate + " " + coordinate + " 0 1e308 BOTTOM PLACED\nG Q " + name + "\n1 1 0 0 TOP PLACED\n.END_PLACEMENT\n";
}

const std::string kHostileLibrary = ".HEADER\nLIBRARY_FILE 3.0 x 2026/12/13.09:05:07 1\n.END_HEADER\n.ELECTRICAL\n"
                                    "G P THOU 1\n0 -1e308 0 0\n0 1e308 0 0\n0 1e308 1e308 -90\n0 -1e308 0 0\n"
                                    ".END_ELECTRICAL\n";

// Every picture is well-formed XML, whatever bytes the names hold, as an XML parser of its own
// judges it (xmllint, from libxml2-utils).
TEST(PreviewSvg, HostileNamesGiveWellFormedXml) {
#ifdef _WIN32
    GTEST_SKIP() << "xmllint runs on the Linux build";
#else
    if (std::system("xmllint --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "xmllint not found (libxml2-utils)";
    const std::string names[] = {
        "plain",
        "\x1b[2J\x07\x0b\x0c\x01",            // terminal escapes and other C0 controls
        std::string("nul\0byte", 8),
        "caf\xe9_\xb5" "F_\x80_\x9d_\xff",  // Latin-1 and Windows-1252 bytes, one unassigned
        "\xef\xbf\xbe\xef\xbf\xbf",          // U+FFFE, U+FFFF
        "\xed\xa0\x80\xc0\xaf\xf4\x90\x80\x80\xe2\x82",  // surrogate, overlong, past U+10FFFF, cut short
        "<![CDATA[&amp;]]>&#0;&lt",
        "\xc2\x9b" "31m\x7f",                   // C1 control in UTF-8, DEL
    };
    const std::string dir = testing::TempDir();
    int n = 0;
    for (const std::string& name : names) {
        for (const std::string& units : {std::string("MM"), name}) {
            SCOPED_TRACE(name + " / " + units);
            const std::string svg = corvane::idf::PreviewSvgFromTexts(HostileBoard(name, units, "10"), kHostileLibrary);
            const std::string path = dir + "/hostile-" + std::to_string(n++) + ".svg";
            std::ofstream(path, std::ios::binary) << svg;
            EXPECT_EQ(std::system(("xmllint --noout " + path).c_str()), 0) << path;
        }
    }
#endif
}

// Coordinates as far out as a number goes still give finite numbers everywhere in the picture.
TEST(PreviewSvg, FarCoordinatesGiveFiniteNumbers) {
    for (const char* far : {"1e308", "1.7976931348623157e308"}) {
        SCOPED_TRACE(far);
        const std::string svg = corvane::idf::PreviewSvgFromTexts(HostileBoard("far", "MM", far), kHostileLibrary);
        for (const char* bad : {"inf", "nan", "INF", "NAN"}) EXPECT_EQ(svg.find(bad), std::string::npos) << bad;
        const size_t at = svg.find("viewBox=\"");
        ASSERT_NE(at, std::string::npos);
        std::istringstream box(svg.substr(at + 9, svg.find('"', at + 9) - at - 9));
        double x = 0, y = 0, w = 0, h = 0;
        ASSERT_TRUE(box >> x >> y >> w >> h);
        EXPECT_TRUE(std::isfinite(w) && w > 0 && std::isfinite(h) && h > 0) << w << " " << h;
    }
}

TEST(PreviewCommand, WritesTheSvgOrSaysWhyNot) {
    const auto c = corvane::test::PreviewCases().back();
    const std::string out = testing::TempDir() + "/preview-command.svg";
    corvane::cli::CliEnvironment env;
    std::ostringstream o, e;
    EXPECT_EQ(corvane::cli::RunCli({"preview", c.board, c.library, "-o", out}, o, e, env), 0);
    EXPECT_EQ(ReadWholeFile(out), ReadWholeFile(corvane::test::PreviewGoldenPath(c)));
    EXPECT_EQ(corvane::cli::RunCli({"preview", c.board, "-o", out}, o, e, env), 0);  // handmade.emp beside it
    EXPECT_EQ(corvane::cli::RunCli({"preview", c.board}, o, e, env), 2);
    EXPECT_EQ(corvane::cli::RunCli({"preview", c.board + ".none", "-o", out}, o, e, env), 3);
    EXPECT_EQ(corvane::cli::RunCli({"preview", c.board, "-o", "/nonexistent-dir/x.svg"}, o, e, env), 4);
}

// The picture never takes the place of a file it is drawn from, however that file is named; and a
// picture that cannot be written whole leaves the one before it, with its own exit status.
TEST(PreviewCommand, NeverReplacesItsInputsNorAPictureItCannotFinish) {
    namespace fs = std::filesystem;
    const auto c = corvane::test::PreviewCases().back();
    const fs::path dir = fs::path(testing::TempDir()) / "preview-inputs";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string board = (dir / "board.emn").string(), library = (dir / "board.emp").string();
    fs::copy_file(c.board, board);
    fs::copy_file(c.library, library);
    fs::create_hard_link(library, dir / "linked.svg");
    struct Row {
        std::string output, input;
    };
    std::vector<Row> rows = {{board, board}, {(dir / "." / "board.emp").string(), library},
                             {(dir / "linked.svg").string(), library}};
#ifndef _WIN32
    fs::create_symlink("board.emn", dir / "symlinked.svg");
    rows.push_back({(dir / "symlinked.svg").string(), board});
#endif
    corvane::cli::CliEnvironment env;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.output);
        std::ostringstream o, e;
        EXPECT_EQ(corvane::cli::RunCli({"preview", board, "-o", row.output}, o, e, env), 2);
        EXPECT_EQ(e.str(), "corvane-idf: " + row.output + " is the same file as the input " + row.input +
                               "; nothing was written\n");
        EXPECT_EQ(ReadWholeFile(board), ReadWholeFile(c.board));
        EXPECT_EQ(ReadWholeFile(library), ReadWholeFile(c.library));
    }
#ifndef _WIN32
    // A disk that fills on the way.
    const std::string picture = (dir / "picture.svg").string();
    std::ofstream(picture, std::ios::binary) << "the previous picture";
    std::ostringstream o, e;
    int status = 0;
    test::WithFileSizeLimit(1024, [&] { status = corvane::cli::RunCli({"preview", board, "-o", picture}, o, e, env); });
    EXPECT_EQ(status, 4);
    EXPECT_EQ(e.str(), "corvane-idf: cannot write " + picture + ": File too large\n");
    EXPECT_EQ(o.str(), "");
    EXPECT_EQ(ReadWholeFile(picture), "the previous picture");
#endif
}

}  // namespace
