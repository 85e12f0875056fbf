#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../preview/preview_cases.h"
#include "cli/cli_app.h"
#include "file_size_limit.h"
#include "idf/idf_model.h"
#include "idf/idf_preview.h"
#include "idf/idf_reader.h"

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
    // The library in THOU is drawn in the board's MM; the bottom part is mirrored after turning.
    EXPECT_NE(svg.find("M-1.524 -0.508L1.524 -0.508"), std::string::npos);
    EXPECT_NE(svg.find("transform=\"translate(30 20) rotate(30)\""), std::string::npos);
    EXPECT_NE(svg.find("transform=\"translate(30 20) rotate(30) scale(-1 1)\""), std::string::npos);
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
