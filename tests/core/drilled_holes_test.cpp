#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "board/completion.h"
#include "board/drilled_holes.h"
#include "base/number_format.h"
#include "board/placement.h"
#include "test_support.h"

namespace {

using corvane::board::AddThroughHolePins;
using corvane::board::AddViaHoles;
using corvane::board::CompletionText;
using corvane::board::HoleEntry;
using corvane::board::HoleList;
using corvane::board::ShowCompletionMessage;
using corvane::board::WriteDrilledHoles;
using corvane::board::WritePlacement;
using corvane::design::memory::MemAttribute;
using corvane::design::memory::MemComponent;
using corvane::design::memory::MemNet;
using corvane::design::memory::MemPin;
using corvane::design::memory::MemVia;
using corvane::base::MsgIcon;
using corvane::test::Cols;
using corvane::test::TestExport;

void AddPin(MemComponent& c, int16_t side, double drill, double x, double y) {
    MemPin& p = c.pins.emplace_back();
    p.side = side;
    p.assign.drill = drill;
    p.x = x;
    p.y = y;
}

MemNet& AddNet(TestExport& t, std::string name, std::vector<std::pair<double, double>> positions, double drill) {
    MemNet& n = t.design().nets.emplace_back();
    n.name = std::move(name);
    for (auto [x, y] : positions) {
        MemVia& v = n.vias.emplace_back();
        v.x = x;
        v.y = y;
        v.assign.drill = drill;
    }
    return n;
}

MemComponent& AddComp(TestExport& t, std::string name, std::string part, std::string ref, double x = 0) {
    MemComponent& c = t.design().components.emplace_back();
    c.name = std::move(name);
    c.partName = std::move(part);
    c.refName = std::move(ref);
    c.x = x;
    return c;
}

void AddAttr(MemComponent& c, std::string name, std::string value) {
    MemAttribute& a = c.attributes.emplace_back();
    a.name = std::move(name);
    a.value = std::move(value);
}

HoleList Holes(std::vector<HoleEntry> entries) {
    HoleList list;
    for (auto& e : entries) list.Add(std::move(e));
    return list;
}

TEST(DrilledHolesSection, LinesOfIdf30AndIdf20) {
    const HoleList holes = Holes({{0.8, 10, 5, "U1:Pin3"}, {3.2, -1.5, 0.25, "H1"}});
    TestExport t3;
    t3.options.IDFSyntax = "3.0";
    WriteDrilledHoles(t3.ctx, holes);
    EXPECT_EQ(t3.board(), ".DRILLED_HOLES\r\n" +
                              Cols({{1, "0.8"}, {10, "10"}, {30, "5"}, {50, "PTH"}, {60, "U1:Pin3 MTG   ECAD"}}) +
                              Cols({{1, "3.2"}, {10, "-1.5"}, {30, "0.25"}, {50, "PTH"}, {60, "H1 MTG   ECAD"}}) +
                              ".END_DRILLED_HOLES\r\n\r\n");

    TestExport t2;
    WriteDrilledHoles(t2.ctx, holes);
    EXPECT_EQ(t2.board(), ".DRILLED_HOLES\r\n" + Cols({{1, "0.8"}, {10, "10"}, {30, "5"}, {50, "PTH"}, {60, "U1:Pin3"}}) +
                              Cols({{1, "3.2"}, {10, "-1.5"}, {30, "0.25"}, {50, "PTH"}, {60, "H1"}}) +
                              ".END_DRILLED_HOLES\r\n\r\n");
}

TEST(DrilledHolesSection, HolesOffOrNoHolesLeaveTheEmptySection) {
    TestExport off;
    off.options.chkOutputDrilledHoles = 0;
    WriteDrilledHoles(off.ctx, Holes({{1, 2, 3, "H1"}}));
    EXPECT_EQ(off.board(), ".DRILLED_HOLES\r\n.END_DRILLED_HOLES\r\n\r\n");

    TestExport none;
    WriteDrilledHoles(none.ctx, HoleList());
    EXPECT_EQ(none.board(), ".DRILLED_HOLES\r\n.END_DRILLED_HOLES\r\n\r\n");
}

// Strict IDF leaves out a hole too small for a reader to drill, and of the holes at one centre (as
// written) writes only the largest, the first of equals; the report says which owners lost theirs.
TEST(DrilledHolesSection, StrictLeavesOutHolesTooSmallOrAtATakenCentre) {
    struct Row {
        const char* name;
        int units;
        std::vector<HoleEntry> holes;
        std::vector<size_t> written;  // the holes written, by index
        std::string report;
    };
    const Row rows[] = {
        {"an SMD pad's drill of 0", corvane::base::kUnitsMm, {{0, 5, 5, "TP1"}, {0.8, 6, 5, "U1:Pin1"}}, {1},
         "WARNING: Drilled hole of TP1 at (5, 5) left out: its diameter 0 is below 0.001 mm\r\n"},
        {"just large enough", corvane::base::kUnitsMm, {{0.001, 5, 5, "V1"}}, {0}, ""},
        {"below 0.001 mm in thou", corvane::base::kUnitsThou, {{0.0393, 5, 5, "V1"}, {0.0394, 6, 5, "V2"}}, {1},
         "WARNING: Drilled hole of V1 at (5, 5) left out: its diameter 0.0393 is below 0.03937 thou\r\n"},
        {"a single-pin part and its pin", corvane::base::kUnitsMm,
         {{1.3, 90, 10, "J2"}, {1.3, 90, 10, "J2:Pin1"}, {1.3, 90, 10, "J3:Pin1"}}, {0},
         "WARNING: Drilled holes at (90, 10) share one centre: the largest, diameter 1.3 for J2, is written; left "
         "out: J2:Pin1 (diameter 1.3), J3:Pin1 (diameter 1.3)\r\n"},
        {"the larger of two at one centre, wherever it stands", corvane::base::kUnitsMm,
         {{3.2, 5, 5, "MH1"}, {1, 7, 5, "U1:Pin1"}, {4, 5, 5, "MH1"}}, {1, 2},
         "WARNING: Drilled holes at (5, 5) share one centre: the largest, diameter 4 for MH1, is written; left out: "
         "MH1 (diameter 3.2)\r\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestExport t;
        t.options.chkStrictIdf = 1;
        t.options.IDFSyntax = "3.0";
        t.options.IDFUnits = row.units;
        WriteDrilledHoles(t.ctx, Holes(row.holes));
        std::string expected = ".DRILLED_HOLES\r\n";
        for (const size_t i : row.written) {
            const HoleEntry& e = row.holes[i];
            expected += Cols({{1, corvane::base::NumberText(e.Diameter, '.')},
                              {10, corvane::base::NumberText(e.x, '.')},
                              {30, corvane::base::NumberText(e.y, '.')},
                              {50, "PTH"},
                              {60, e.Owner + " MTG   ECAD"}});
        }
        EXPECT_EQ(t.board(), expected + ".END_DRILLED_HOLES\r\n\r\n");
        EXPECT_EQ(t.report(), row.report);
    }
}

TEST(DrilledHolesSection, CommaLocaleTextsArePointedOnlyWithLocaleReplacement) {
    for (int16_t locale : {int16_t{0}, int16_t{1}}) {
        TestExport t(',');
        t.options.chkLocale = locale;
        WriteDrilledHoles(t.ctx, Holes({{0.8, 12.5, -0.5, "H1"}}));
        const char* s = locale ? "." : ",";
        EXPECT_EQ(t.board(), ".DRILLED_HOLES\r\n" +
                                 Cols({{1, std::string("0") + s + "8"}, {10, std::string("12") + s + "5"},
                                       {30, std::string("-0") + s + "5"}, {50, "PTH"}, {60, "H1"}}) +
                                 ".END_DRILLED_HOLES\r\n\r\n");
    }
}

TEST(ThroughHolePins, NumbersEveryPinAndConvertsDrillSizes) {
    TestExport t;
    t.run.UnitDivisor = 2540;  // thou
    MemComponent c;
    AddPin(c, 1, 50000, 0, 0);
    AddPin(c, 2, 60000, 0, 0);
    AddPin(c, 3, 80000, 254000, 508000);
    HoleList holes;
    AddThroughHolePins(t.ctx, holes, c, "U1");
    ASSERT_EQ(holes.Entries().size(), 1u);
    const HoleEntry& e = holes.Entries()[0];
    EXPECT_EQ(e.Owner, "U1:Pin3");
    EXPECT_DOUBLE_EQ(e.Diameter, 80000.0 / 2540);
    EXPECT_DOUBLE_EQ(e.x, 100);
    EXPECT_DOUBLE_EQ(e.y, 200);
}

TEST(ViaHoles, EveryViaOfEveryNetInHostOrderWithTheNetAsOwner) {
    TestExport t;
    t.options.chkExportVias = 1;
    AddNet(t, "GND", {{100000, 200000}, {300000, 400000}}, 40000);
    AddNet(t, "EMPTY", {}, 0);
    AddNet(t, "VCC", {{500000, 0}}, 60000);
    HoleList holes;
    AddViaHoles(t.ctx, holes);
    WriteDrilledHoles(t.ctx, holes);
    EXPECT_EQ(t.board(), ".DRILLED_HOLES\r\n" + Cols({{1, "0.4"}, {10, "1"}, {30, "2"}, {50, "PTH"}, {60, "GND:Via"}}) +
                             Cols({{1, "0.4"}, {10, "3"}, {30, "4"}, {50, "PTH"}, {60, "GND:Via"}}) +
                             Cols({{1, "0.6"}, {10, "5"}, {30, "0"}, {50, "PTH"}, {60, "VCC:Via"}}) +
                             ".END_DRILLED_HOLES\r\n\r\n");

    TestExport off;
    AddNet(off, "GND", {{100000, 200000}}, 40000);
    HoleList none;
    AddViaHoles(off.ctx, none);
    EXPECT_TRUE(none.Empty());
}

TEST(ViaHoles, FailingStepsAreSkippedAndKeepTheirStartValues) {
    TestExport t;
    t.options.chkExportVias = 1;
    MemNet& gnd = AddNet(t, "GND", {{100000, 200000}, {300000, 400000}}, 40000);
    gnd.vias[0].assign.fails.FailOn("DrillSize");
    gnd.vias[1].fails.FailOn("GetPositionY");
    AddNet(t, "BAD", {{0, 0}}, 1).fails.FailOn("GetVias:GetCount");  // counts as no vias
    AddNet(t, "VCC", {{500000, 0}}, 60000).fails.FailOn("Name");     // owner stays empty
    HoleList holes;
    AddViaHoles(t.ctx, holes);
    ASSERT_EQ(holes.Entries().size(), 3u);
    EXPECT_EQ(holes.Entries()[0].Diameter, 0);
    EXPECT_EQ(holes.Entries()[0].x, 1);
    EXPECT_EQ(holes.Entries()[1].Diameter, 0.4);
    EXPECT_EQ(holes.Entries()[1].y, 0);
    EXPECT_EQ(holes.Entries()[2].Owner, "");
    EXPECT_EQ(holes.Entries()[2].Diameter, 0.6);
}

TEST(ViaHoles, WalksWhoseNextKeepsFailingStillEnd) {
    TestExport t;
    t.options.chkExportVias = 1;
    AddNet(t, "GND", {{0, 0}, {0, 0}}, 1).fails.FailOn("GetVias:Next");
    AddNet(t, "VCC", {{0, 0}}, 1);
    HoleList holes;
    AddViaHoles(t.ctx, holes);
    ASSERT_EQ(holes.Entries().size(), 1u);
    EXPECT_EQ(holes.Entries()[0].Owner, "VCC:Via");

    TestExport n;
    n.options.chkExportVias = 1;
    AddNet(n, "GND", {{0, 0}}, 1);
    AddNet(n, "VCC", {{0, 0}}, 1);
    n.design().fails.FailOn("GetNets:Next");
    HoleList none;
    AddViaHoles(n.ctx, none);
    EXPECT_TRUE(none.Empty());
}

// A whole placement with every hole rule: hole attributes (two on one component), a single-pin
// part, through-hole pins, and vias whose drill size cannot be read.
TEST(DrilledHolesInPlacement, RulesAddInComponentOrderThenViasAndTheRunCompletes) {
    TestExport t;
    t.options.chkWrapNames = 0;
    t.options.chkExportPins = 1;
    t.options.chkExportVias = 1;
    t.options.IDFSyntax = "3.0";
    MemComponent& m1 = AddComp(t, "M1", "MTG", "M3", 1000000);
    AddAttr(m1, "Hole", "3.2");
    AddAttr(m1, "hole", "3.2");
    AddPin(m1, 3, 320000, 1000000, 0);  // single pin: the attribute holes come first
    MemComponent& u1 = AddComp(t, "U1", "IC", "SO8");
    AddPin(u1, 1, 0, 0, 0);
    AddPin(u1, 2, 0, 0, 0);
    AddPin(u1, 3, 80000, 1000000, 500000);
    AddNet(t, "GND", {{0, 0}}, 40000).vias[0].assign.fails.FailOn("DrillSize");
    WritePlacement(t.ctx);

    EXPECT_TRUE(t.run.ContinueExport);
    const std::string b = t.board();
    EXPECT_EQ(b.substr(b.find(".DRILLED_HOLES")),
              ".DRILLED_HOLES\r\n" + Cols({{1, "3.2"}, {10, "10"}, {30, "0"}, {50, "PTH"}, {60, "M1 MTG   ECAD"}}) +
                  Cols({{1, "3.2"}, {10, "10"}, {30, "0"}, {50, "PTH"}, {60, "M1 MTG   ECAD"}}) +
                  Cols({{1, "3.2"}, {10, "10"}, {30, "0"}, {50, "PTH"}, {60, "M1 MTG   ECAD"}}) +
                  Cols({{1, "3.2"}, {10, "10"}, {30, "0"}, {50, "PTH"}, {60, "M1:Pin1 MTG   ECAD"}}) +
                  Cols({{1, "0.8"}, {10, "10"}, {30, "5"}, {50, "PTH"}, {60, "U1:Pin3 MTG   ECAD"}}) +
                  Cols({{1, "0"}, {10, "0"}, {30, "0"}, {50, "PTH"}, {60, "GND:Via MTG   ECAD"}}) +
                  ".END_DRILLED_HOLES\r\n\r\n");
}

TEST(DrilledHolesInPlacement, HoleAttributeThatIsNoNumberIsAReadErrorOfTheWalk) {
    TestExport t;
    AddAttr(AddComp(t, "M1", "MTG", "M3"), "hole", "big");
    WritePlacement(t.ctx);
    EXPECT_FALSE(t.run.ContinueExport);
    EXPECT_EQ(t.board(), ".PLACEMENT\r\n");
    ASSERT_EQ(t.ui.messages.size(), 1u);
    EXPECT_EQ(t.ui.messages[0].title, "OLE Read Error");
}

// Part libraries write the diameter with a point; a comma locale must still take it, and then
// writes it with its own separator.
TEST(DrilledHolesInPlacement, HoleAttributeWithAPointReadsInEitherLocale) {
    for (char separator : {'.', ','}) {
        SCOPED_TRACE(separator);
        TestExport t(separator);
        AddAttr(AddComp(t, "M1", "MTG", "M3"), "hole", "3.2");
        WritePlacement(t.ctx);
        EXPECT_TRUE(t.run.ContinueExport);
        EXPECT_TRUE(t.ui.messages.empty());
        const std::string b = t.board();
        const std::string diameter = separator == ',' ? "3,2" : "3.2";
        EXPECT_NE(b.find(".DRILLED_HOLES\r\n" + diameter + " "), std::string::npos) << b;
    }
}

TEST(CompletionMessage, ShownOnlyForTwoOrMoreGeneratedShapes) {
    EXPECT_EQ(CompletionText(3, 12), "Auto-generated 3 of 12 part types\r\rPlease view the report file for details");
    for (int16_t generated : {int16_t{0}, int16_t{1}, int16_t{2}}) {
        TestExport t;
        t.run.GeneratedShapeCount = generated;
        t.run.LibraryPartCount = 2;
        ShowCompletionMessage(t.ctx);
        if (generated < 2) {
            EXPECT_TRUE(t.ui.messages.empty()) << generated;
            continue;
        }
        ASSERT_EQ(t.ui.messages.size(), 1u);
        EXPECT_EQ(t.ui.messages[0], corvane::test::Msg("Auto-generated 2 of 2 part types\r\rPlease view the report file for details",
                                              "Completion Status Report"));
    }
}

// The placement leaves the counts for the message; the driver shows it once the files are in place.
TEST(CompletionMessage, PlacementCountsTheGeneratedShapesForIt) {
    TestExport t;
    t.options.chkWrapNames = 0;
    for (const char* name : {"U1", "U2", "U3"}) {
        MemComponent& c = AddComp(t, name, std::string("P") + name, "F");
        if (std::string(name) != "U3") {
            // An outline on no chosen layer: the extent stands in for it. U3 has no outline at
            // all and gets no shape.
            c.outlines.resize(1);
            c.outlines[0].layer = "Silkscreen";
        }
    }
    WritePlacement(t.ctx);
    EXPECT_EQ(t.run.GeneratedShapeCount, 2);
    EXPECT_EQ(t.run.LibraryPartCount, 3);
    EXPECT_TRUE(t.ui.messages.empty());
}

}  // namespace
