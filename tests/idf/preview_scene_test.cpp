// What both pictures of a board draw: arcs with their centres, extents that hold an arc's bulge,
// and each part's outline placed by the placement rule.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "idf/idf_reader.h"
#include "idf/preview_scene.h"

namespace {

using corvane::idf::LoopPoint;
using corvane::idf::PathStep;
using corvane::idf::PreviewInk;

// One arc per row: from a point to the next with an included angle; its centre and start angle.
TEST(PreviewScene, ArcsKnowTheirCentres) {
    struct Row {
        const char* name;
        double fromX, fromY, toX, toY, angle;
        double cx, cy, r, start;
    };
    const Row rows[] = {
        {"quarter counter-clockwise", 60, 30, 45, 45, 90, 45, 30, 15, 0},
        {"quarter clockwise", 10, 20, 20, 20, -90, 15, 15, 7.0710678, 135},
        {"three quarters", 1, 0, 0, -1, 270, 0, 0, 1, 0},
        {"half turn", -2, 5, 2, 5, 180, 0, 5, 2, 180},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const std::vector<LoopPoint> loop = {{0, r.fromX, r.fromY, 0, 1}, {0, r.toX, r.toY, r.angle, 2}};
        std::vector<PathStep> steps;
        corvane::idf::ForEachPathStep(loop, 1, [&](const PathStep& s) { steps.push_back(s); });
        ASSERT_EQ(steps.size(), 3u);
        const PathStep& arc = steps[1];
        ASSERT_EQ(arc.kind, PathStep::Kind::Arc);
        EXPECT_NEAR(arc.cx, r.cx, 1e-9);
        EXPECT_NEAR(arc.cy, r.cy, 1e-9);
        EXPECT_NEAR(arc.r, r.r, 1e-7);
        EXPECT_NEAR(arc.startDegrees, r.start, 1e-9);
        EXPECT_EQ(arc.sweepDegrees, r.angle);
        EXPECT_EQ(steps[2].kind, PathStep::Kind::Close);
    }
}

// An arc's bulge counts, not only its end points; a circle by its radius.
TEST(PreviewScene, ExtentHoldsArcBulgesAndCircles) {
    const std::vector<LoopPoint> cutOut = {{1, 10, 10, 0, 1}, {1, 10, 20, 0, 2}, {1, 20, 20, -90, 3},
                                           {1, 20, 10, 0, 4}, {1, 10, 10, 0, 5}, {2, 45, 15, 0, 6},
                                           {2, 49, 15, 360, 7}};
    const auto box = corvane::idf::LoopsExtent(cutOut, 2);
    EXPECT_DOUBLE_EQ(box.minX, 20);
    EXPECT_DOUBLE_EQ(box.maxX, 98);
    EXPECT_DOUBLE_EQ(box.minY, 20);
    EXPECT_NEAR(box.maxY, 2 * (15 + 7.0710678), 1e-6);
}

// Each placement finds its entry by package and part number; its outline lands where the
// placement rule puts it (a bottom part turned first, then mirrored about its own y axis), in the
// board's units; one without entry is a point and a legend line.
TEST(PreviewScene, PlacesEveryPartByThePlacementRule) {
    const std::string board =
        ".HEADER\nBOARD_FILE 3.0 x 2026/12/13.09:05:07 1\nscene MM\n.END_HEADER\n"
        ".BOARD_OUTLINE ECAD\n1.6\n0 0 0 0\n0 200 0 0\n0 200 100 0\n0 0 100 0\n0 0 0 0\n.END_BOARD_OUTLINE\n"
        ".PLACEMENT\nBAR P1 T1\n100 50 0 90 TOP PLACED\nBAR P1 B1\n100 50 0 90 BOTTOM PLACED\n"
        "BAR P1 B2\n100 50 0 0 BOTTOM PLACED\nMIL P2 M1\n10 10 0 0 TOP PLACED\nBAR P9 X1\n30 40 0 0 TOP PLACED\n"
        ".END_PLACEMENT\n";
    const std::string library =
        ".HEADER\nLIBRARY_FILE 3.0 x 2026/12/13.09:05:07 1\n.END_HEADER\n"
        ".ELECTRICAL\nBAR P1 MM 1\n0 10 0 0\n0 20 0 0\n0 20 2 0\n0 10 2 0\n0 10 0 0\n.END_ELECTRICAL\n"
        ".ELECTRICAL\nMIL P2 THOU 1\n0 0 0 0\n0 1000 0 0\n0 1000 500 0\n0 0 0 0\n.END_ELECTRICAL\n";
    std::vector<corvane::idf::Violation> violations;
    const auto b = corvane::idf::ReadBoardText(board, "b", violations);
    const auto l = corvane::idf::ReadLibraryText(library, "l", violations);
    ASSERT_TRUE(violations.empty()) << violations[0].reason;
    const auto scene = corvane::idf::MakePreviewScene(b, l);

    struct Expected {
        bool bottom;
        double minX, minY, maxX, maxY;
    };
    const Expected expected[] = {
        {false, 98, 60, 100, 70},    // turned a quarter: x 10..20 becomes y 10..20, y 0..2 becomes x -2..0
        {true, 100, 60, 102, 70},    // the same turn, then x negated
        {true, 80, 50, 90, 52},      // unturned bottom: x 10..20 becomes -20..-10
        {false, 10, 10, 35.4, 22.7},  // THOU into MM
        {false, 30, 40, 30, 40},     // no entry: its position
    };
    ASSERT_EQ(scene.parts.size(), 5u);
    for (size_t i = 0; i < scene.parts.size(); ++i) {
        SCOPED_TRACE(b.placements[i].refdes);
        const auto& part = scene.parts[i];
        EXPECT_EQ(part.bottom, expected[i].bottom);
        EXPECT_NEAR(part.box.minX, expected[i].minX, 1e-9);
        EXPECT_NEAR(part.box.minY, expected[i].minY, 1e-9);
        EXPECT_NEAR(part.box.maxX, expected[i].maxX, 1e-9);
        EXPECT_NEAR(part.box.maxY, expected[i].maxY, 1e-9);
    }
    EXPECT_EQ(scene.parts[4].entry, corvane::idf::PlacedPart::kNoEntry);
    EXPECT_EQ(scene.missing, 1u);
    EXPECT_EQ(scene.legend, (std::vector<PreviewInk>{PreviewInk::Board, PreviewInk::TopPart, PreviewInk::BottomPart,
                                                    PreviewInk::MissingEntry}));
    EXPECT_EQ(scene.boardOutline, &b.outlines[0]);
}

// Files from other exporters, and the translator's own outside strict IDF: a side in other letter
// case is still the bottom, and an entry in inches or centimetres is scaled into the board's unit,
// as the 3D model takes them. The reader flags both; the picture still shows them where they are.
TEST(PreviewScene, ReadsOtherSideSpellingsAndEveryUnit) {
    const std::string board =
        ".HEADER\nBOARD_FILE 3.0 x 2026/12/13.09:05:07 1\nscene MM\n.END_HEADER\n"
        ".PLACEMENT\nINB P1 B1\n0 0 0 0 Bottom PLACED\nCMB P2 T1\n0 0 0 0 TOP PLACED\n.END_PLACEMENT\n";
    const std::string library =
        ".HEADER\nLIBRARY_FILE 3.0 x 2026/12/13.09:05:07 1\n.END_HEADER\n"
        ".ELECTRICAL\nINB P1 INCH 1\n0 0 0 0\n0 1 0 0\n0 1 0.5 0\n0 0 0 0\n.END_ELECTRICAL\n"
        ".ELECTRICAL\nCMB P2 CM 1\n0 0 0 0\n0 2 0 0\n0 2 1 0\n0 0 0 0\n.END_ELECTRICAL\n";
    std::vector<corvane::idf::Violation> violations;
    const auto b = corvane::idf::ReadBoardText(board, "b", violations);
    const auto l = corvane::idf::ReadLibraryText(library, "l", violations);
    const auto scene = corvane::idf::MakePreviewScene(b, l);
    ASSERT_EQ(scene.parts.size(), 2u);
    EXPECT_TRUE(scene.parts[0].bottom);
    EXPECT_NEAR(scene.parts[0].box.minX, -25.4, 1e-9);  // mirrored: x 0..1 inch becomes -25.4..0 mm
    EXPECT_NEAR(scene.parts[0].box.maxY, 12.7, 1e-9);
    EXPECT_FALSE(scene.parts[1].bottom);
    EXPECT_NEAR(scene.parts[1].box.maxX, 20, 1e-9);
    EXPECT_NEAR(scene.parts[1].box.maxY, 10, 1e-9);
}

}  // namespace
