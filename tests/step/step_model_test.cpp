// What the 3D model leaves out, and why, on small boards and libraries: each row a fault a solid
// cannot hold, with the exact note the command prints and the solids still written.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "idf/idf_reader.h"
#include "idf/step_writer.h"

namespace {

using corvane::idf::FormatStepNote;
using corvane::idf::MakeStepModel;
using corvane::idf::StepModel;

using Lines = std::vector<std::string>;

const Lines kRectangle = {"0 0 0 0", "0 100 0 0", "0 100 80 0", "0 0 80 0", "0 0 0 0"};

// A board of IDF 3.0 in mm, 1.6 thick. The outline's points start on line 7; the holes' records
// follow .DRILLED_HOLES, two lines after the last outline point.
std::string BoardText(const Lines& outline, const Lines& holes, const Lines& placements) {
    std::string s = ".HEADER\nBOARD_FILE 3.0 \"test\" 2026/12/13.09:05:07 1\nt MM\n.END_HEADER\n.BOARD_OUTLINE ECAD\n1.6\n";
    for (const auto& l : outline) s += l + "\n";
    s += ".END_BOARD_OUTLINE\n.DRILLED_HOLES\n";
    for (const auto& l : holes) s += l + "\n";
    s += ".END_DRILLED_HOLES\n.PLACEMENT\n";
    for (const auto& l : placements) s += l + "\n";
    return s + ".END_PLACEMENT\n";
}

// One library entry "G" "P", its section opening on line 4.
std::string LibraryText(const std::string& height, const Lines& points) {
    std::string s = ".HEADER\nLIBRARY_FILE 3.0 \"test\" 2026/12/13.09:05:07 1\n.END_HEADER\n.ELECTRICAL\nG P MM " + height + "\n";
    for (const auto& l : points) s += l + "\n";
    return s + ".END_ELECTRICAL\n";
}

const Lines kBody = {"0 -2 -1 0", "0 2 -1 0", "0 2 1 0", "0 -2 1 0", "0 -2 -1 0"};
const Lines kTwoParts = {"G P U1", "20 20 0 0 TOP PLACED", "G P U2", "60 20 0 90 BOTTOM PLACED"};

StepModel Model(const std::string& board, const std::string& library) {
    std::vector<corvane::idf::Violation> ignored;
    return MakeStepModel(corvane::idf::ReadBoardText(board, "b.emn", ignored), "b.emn",
                         corvane::idf::ReadLibraryText(library, "l.emp", ignored), "l.emp", {"t.step", "test"});
}

Lines Notes(const StepModel& m) {
    Lines out;
    for (const auto& n : m.notes) out.push_back(FormatStepNote(n));
    return out;
}

Lines Plus(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct BoardRow {
    const char* name;
    Lines outline;
    Lines holes;
    Lines notes;
    bool board;  // the board solid still written
};

const BoardRow kBoardRows[] = {
    {"cut-out over the edge", Plus(kRectangle, {"1 90 10 0", "1 90 20 0", "1 110 20 0", "1 110 10 0", "1 90 10 0"}), {},
     {"b.emn:12: cut-out (loop 1) left out: crosses the board outline"}, true},
    {"cut-out off the board", Plus(kRectangle, {"1 120 10 0", "1 120 20 0", "1 130 20 0", "1 130 10 0", "1 120 10 0"}), {},
     {"b.emn:12: cut-out (loop 1) left out: lies outside the board outline"}, true},
    {"cut-outs crossing",
     Plus(kRectangle, {"1 10 10 0", "1 10 30 0", "1 30 30 0", "1 30 10 0", "1 10 10 0", "2 20 20 0", "2 20 40 0",
                       "2 40 40 0", "2 40 20 0", "2 20 20 0"}),
     {}, {"b.emn:17: cut-out (loop 2) left out: crosses cut-out (loop 1)"}, true},
    {"cut-out in a cut-out",
     Plus(kRectangle, {"1 10 10 0", "1 10 40 0", "1 40 40 0", "1 40 10 0", "1 10 10 0", "2 20 20 0", "2 20 30 0",
                       "2 30 30 0", "2 30 20 0", "2 20 20 0"}),
     {}, {"b.emn:17: cut-out (loop 2) left out: lies inside cut-out (loop 1)"}, true},
    {"cut-out around a cut-out",
     Plus(kRectangle, {"1 20 20 0", "1 20 30 0", "1 30 30 0", "1 30 20 0", "1 20 20 0", "2 10 10 0", "2 10 40 0",
                       "2 40 40 0", "2 40 10 0", "2 10 10 0"}),
     {}, {"b.emn:17: cut-out (loop 2) left out: holds cut-out (loop 1)"}, true},
    {"open cut-out", Plus(kRectangle, {"1 10 10 0", "1 10 20 0", "1 20 20 0", "1 20 10 0"}), {},
     {"b.emn:12: cut-out (loop 1) left out: does not close"}, true},
    {"hole over the edge", kRectangle, {"4 1 40 PTH BOARD MTG ECAD"},
     {"b.emn:14: drilled hole left out: crosses the board outline"}, true},
    {"hole off the board", kRectangle, {"4 150 40 PTH BOARD MTG ECAD"},
     {"b.emn:14: drilled hole left out: lies outside the board outline"}, true},
    {"hole over a round cut-out", Plus(kRectangle, {"1 50 40 0", "1 60 40 360"}), {"4 60 40 PTH BOARD MTG ECAD"},
     {"b.emn:16: drilled hole left out: crosses cut-out (loop 1)"}, true},
    {"hole in a cut-out", Plus(kRectangle, {"1 50 40 0", "1 60 40 360"}), {"2 50 40 PTH BOARD MTG ECAD"},
     {"b.emn:16: drilled hole left out: lies inside cut-out (loop 1)"}, true},
    {"hole around a cut-out", Plus(kRectangle, {"1 50 40 0", "1 51 40 360"}), {"10 50 40 PTH BOARD MTG ECAD"},
     {"b.emn:16: drilled hole left out: holds cut-out (loop 1)"}, true},
    {"holes overlapping", kRectangle, {"4 50 40 PTH BOARD MTG ECAD", "4 52 40 PTH BOARD MTG ECAD"},
     {"b.emn:15: drilled hole left out: crosses the drilled hole on line 14"}, true},
    {"hole twice", kRectangle, {"4 50 40 PTH BOARD MTG ECAD", "4 50 40 PTH U1 PIN ECAD"},
     {"b.emn:15: drilled hole left out: repeats the drilled hole on line 14"}, true},
    {"hole of no size", kRectangle, {"0 50 40 PTH BOARD MTG ECAD"},
     {"b.emn:14: drilled hole left out: its diameter is not above 0"}, true},
    {"hole far away", kRectangle, {"4 1e300 40 PTH BOARD MTG ECAD"}, {"b.emn:14: drilled hole left out: out of range"}, true},
    {"holes apart, arcs and a round cut-out",
     {"0 0 0 0", "0 100 0 0", "0 100 60 0", "0 80 80 90", "0 0 80 0", "0 0 0 0", "1 50 40 0", "1 60 40 360"},
     {"4 70 40 PTH BOARD MTG ECAD", "4 76 40 PTH BOARD MTG ECAD", "3 96 64 NPTH BOARD TOOL ECAD"}, {}, true},
    {"open outline", {"0 0 0 0", "0 100 0 0", "0 100 80 0", "0 0 80 0"}, {"4 50 40 PTH BOARD MTG ECAD"},
     {"b.emn:7: board left out: its outline (loop 0) does not close"}, false},
    {"outline crossing itself", {"0 0 0 0", "0 100 80 0", "0 100 0 0", "0 0 60 0", "0 0 0 0"}, {},
     {"b.emn:7: board left out: its outline (loop 0) crosses itself"}, false},
};

TEST(StepModel, LeavesOutWhatTheBoardSolidCannotHold) {
    for (const BoardRow& r : kBoardRows) {
        SCOPED_TRACE(r.name);
        const StepModel m = Model(BoardText(r.outline, r.holes, kTwoParts), LibraryText("2", kBody));
        EXPECT_EQ(Notes(m), r.notes);
        EXPECT_EQ(m.board, r.board);
        EXPECT_EQ(m.parts, 2u);
        EXPECT_EQ(m.solids, r.board ? 3u : 2u);
    }
}

struct LibraryRow {
    const char* name;
    std::string height;
    Lines points;
    Lines notes;
    size_t solids;  // the board's included
};

const LibraryRow kLibraryRows[] = {
    {"open outline", "2", {"0 -2 -1 0", "0 2 -1 0", "0 2 1 0", "0 -2 1 0"},
     {"l.emp:4: library entry \"G\" \"P\" left out with its 2 placements: its outline (loop 0) does not close"}, 1},
    {"bow tie", "2", {"0 -2 -1 0", "0 2 1 0", "0 2 -1 0", "0 -2 0.5 0", "0 -2 -1 0"},
     {"l.emp:4: library entry \"G\" \"P\" left out with its 2 placements: its outline (loop 0) crosses itself"}, 1},
    {"loops crossing", "2", Plus(kBody, {"1 0 0 0", "1 1.5 0 360"}),
     {"l.emp:4: library entry \"G\" \"P\" left out with its 2 placements: its outline loops 0 and 1 cross"}, 1},
    {"point far away", "2", {"0 -2 -1 0", "0 1e300 -1 0", "0 2 1 0", "0 -2 -1 0"},
     {"l.emp:4: library entry \"G\" \"P\" left out with its 2 placements: its outline (loop 0) has a point out of range"}, 1},
    {"below the board", "-1", kBody,
     {"l.emp:4: library entry \"G\" \"P\" left out with its 2 placements: its height -1 is below 0"}, 1},
    {"flat", "0", kBody, {"l.emp:4: library entry \"G\" \"P\" has height 0: made 0.01 mm high"}, 3},
    // A hole through the body, and a second body beside it: two solids a placement.
    {"body with a hole and a second body", "2",
     Plus(kBody, {"1 0 0 0", "1 0.5 0 360", "2 3 -1 0", "2 5 -1 0", "2 5 1 0", "2 3 1 0", "2 3 -1 0"}), {}, 5},
    // Points along an edge that run past the corner's arc and back, as some exporters write
    // them: the same area, one body.
    {"edge running back", "2",
     {"0 -2 -1 0", "0 1.5 -1 0", "0 1 -1 0", "0 2 0 90", "0 2 1 0", "0 -2 1 0", "0 -2 -1 0"}, {}, 3},
};

TEST(StepModel, LeavesOutLibraryEntriesNoSolidCanHold) {
    for (const LibraryRow& r : kLibraryRows) {
        SCOPED_TRACE(r.name);
        const StepModel m = Model(BoardText(kRectangle, {}, kTwoParts), LibraryText(r.height, r.points));
        EXPECT_EQ(Notes(m), r.notes);
        EXPECT_EQ(m.solids, r.solids);
    }
}

TEST(StepModel, PlacementWithoutLibraryEntryIsLeftOutAlone) {
    const StepModel m = Model(BoardText(kRectangle, {}, Plus(kTwoParts, {"H Q X1", "50 50 0 0 TOP PLACED"})),
                              LibraryText("2", kBody));
    EXPECT_EQ(Notes(m), Lines{"b.emn:20: placement of X1 left out: no library entry \"H\" \"Q\""});
    EXPECT_EQ(m.parts, 2u);
    EXPECT_EQ(m.placements, 3u);
    EXPECT_EQ(corvane::idf::StepSummary(m), "3D model: 3 solids written (the board and 2 of 3 parts); 1 left out or changed");
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// One shape per library entry, a few entities per placement: the file grows with the library's
// points plus a constant per placement, never with placements times points.
TEST(StepModel, EachShapeIsWrittenOnceAndPlacedPerDesignator) {
    const Lines round = {"0 0 0 0", "0 1.5 0 360"};
    auto placements = [](int n) {
        Lines l;
        for (int i = 0; i < n; ++i) {
            l.push_back("G P R" + std::to_string(i));
            l.push_back(std::to_string(5 + i) + " 40 0 " + std::to_string(i * 10) + (i % 2 ? " BOTTOM" : " TOP") + " PLACED");
        }
        return l;
    };
    const StepModel ten = Model(BoardText(kRectangle, {}, placements(10)), LibraryText("2", kBody));
    const StepModel twenty = Model(BoardText(kRectangle, {}, placements(20)), LibraryText("2", kBody));
    EXPECT_EQ(Count(ten.text, "MANIFOLD_SOLID_BREP"), 2u);
    EXPECT_EQ(Count(twenty.text, "MANIFOLD_SOLID_BREP"), 2u);
    EXPECT_EQ(Count(twenty.text, "=NEXT_ASSEMBLY_USAGE_OCCURRENCE('R19','R19'"), 1u);
    EXPECT_EQ(Count(twenty.text, "=NEXT_ASSEMBLY_USAGE_OCCURRENCE("), 21u);
    const size_t perPlacement = (twenty.text.size() - ten.text.size()) / 10;
    EXPECT_LT(perPlacement, 800u);
    // A round body of many more points costs the same per placement.
    const StepModel roundTen = Model(BoardText(kRectangle, {}, placements(10)), LibraryText("2", round));
    const StepModel roundTwenty = Model(BoardText(kRectangle, {}, placements(20)), LibraryText("2", round));
    EXPECT_NEAR(static_cast<double>(roundTwenty.text.size() - roundTen.text.size()) / 10,
                static_cast<double>(perPlacement), 40);
}

TEST(StepModel, NamesAndTextsAreWrittenAsStepStrings) {
    const std::string board = BoardText(kRectangle, {}, {"G P Q'1\\\xe9", "20 20 0 0 TOP PLACED"});
    const StepModel m = Model(board, LibraryText("2", kBody));
    EXPECT_EQ(Count(m.text, "NEXT_ASSEMBLY_USAGE_OCCURRENCE('Q''1\\\\\\X\\E9','Q''1\\\\\\X\\E9'"), 1u);
    EXPECT_EQ(Count(m.text, "FILE_NAME('t.step','2026-12-13T09:05:07'"), 1u);
    EXPECT_EQ(m.text.rfind("ENDSEC;\nEND-ISO-10303-21;\n"), m.text.size() - 26);
}

}  // namespace
