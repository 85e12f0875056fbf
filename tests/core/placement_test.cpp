#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "board/placement.h"
#include "test_support.h"

namespace {

using corvane::board::IsExcludedByStem;
using corvane::board::WritePlacement;
using corvane::design::memory::MemAttribute;
using corvane::design::memory::MemComponent;
using corvane::design::memory::MemOutline;
using corvane::base::MsgIcon;
using corvane::test::Pt;
using corvane::test::Cols;
using corvane::test::TestExport;

// Adds a component with a closed square outline on the chosen layer, so that its library entry
// needs no generated shape. Positions in design units. The reference is valid until the next one.
MemComponent& Comp(TestExport& t, std::string name, std::string part, std::string ref, double x = 0, double y = 0,
                   double orientation = 0) {
    MemComponent& c = t.design().components.emplace_back();
    c.name = std::move(name);
    c.partName = std::move(part);
    c.refName = std::move(ref);
    c.x = x;
    c.y = y;
    c.orientation = orientation;
    MemOutline& o = c.outlines.emplace_back();
    o.layer = "Assembly";
    o.points.push_back(Pt(x - 100000, y - 100000));
    o.points.push_back(Pt(x + 100000, y - 100000));
    o.points.push_back(Pt(x + 100000, y + 100000, 1));
    return c;
}

void AddAttr(MemComponent& c, std::string name, corvane::design::Variant value) {
    MemAttribute& a = c.attributes.emplace_back();
    a.name = std::move(name);
    a.value = std::move(value);
}

// The board file of a placement walk: the records, then the empty drilled-holes section.
std::string Placement(const std::vector<std::string>& records, const std::string& holes = "") {
    std::string text = ".PLACEMENT\r\n";
    for (const std::string& r : records) text += r;
    return text + ".END_PLACEMENT\r\n.DRILLED_HOLES\r\n" + holes + ".END_DRILLED_HOLES\r\n\r\n";
}

// The position line of a component at the origin, unturned, in IDF 2.0.
std::string AtOrigin(const std::string& status = "PLACED") {
    return Cols({{1, "0"}, {30, "0"}, {60, "0"}, {70, "TOP"}, {80, status}});
}

// Plain names keep the expected texts readable; quoting has its own test.
struct PlacementTest : ::testing::Test {
    PlacementTest() {
        t.options.IDFLayer = "Assembly";
        t.options.chkWrapNames = 0;
    }
    TestExport t;
};

TEST(IsExcludedByStemTest, MatchesNonEmptyStemsAtTheStartWithoutRegardToCase) {
    corvane::base::ExportOptions o;
    o.Exclusion1 = "TP";
    o.Exclusion2 = "";
    o.Exclusion3 = "H";
    const struct {
        const char* name;
        bool excluded;
    } rows[] = {{"TP12", true}, {"tp3", true}, {"H1", true}, {"R1", false}, {"UTP1", false}, {"T", false}, {"", false}};
    for (const auto& row : rows) EXPECT_EQ(IsExcludedByStem(o, row.name), row.excluded) << row.name;
}

TEST_F(PlacementTest, WritesTheTwoLineRecordAndTheReportLineOfIdf20) {
    Comp(t, "U1", "SN7400", "DIP14", 1050000, 2000000, 900);
    WritePlacement(t.ctx);

    EXPECT_EQ(t.board(), ".PLACEMENT\r\n" + Cols({{1, "SN7400"}, {30, "DIP14"}, {80, "U1"}}) +
                             Cols({{1, "10.5"}, {30, "20"}, {60, "90"}, {70, "TOP"}, {80, "PLACED"}}) +
                             ".END_PLACEMENT\r\n.DRILLED_HOLES\r\n.END_DRILLED_HOLES\r\n\r\n");
    EXPECT_EQ(t.report(), Cols({{1, "Component U1"}, {20, "Part SN7400, Package: DIP14  added to Board file"}}));
    EXPECT_TRUE(t.run.ContinueExport);
    EXPECT_EQ(t.run.CurrentComponent, nullptr);
    EXPECT_EQ(t.run.LibraryPartCount, 1);
    EXPECT_TRUE(t.ui.messages.empty());
}

TEST_F(PlacementTest, NamesAreThoseThePreparationReturns) {
    t.options.chkWrapNames = 1;
    Comp(t, "C1", "CAP 10N", "C0805");
    WritePlacement(t.ctx);
    EXPECT_EQ(t.board(), Placement({Cols({{1, "\"CAP_10N\""}, {30, "\"C0805\""}, {80, "C1"}}), AtOrigin()}));
}

TEST_F(PlacementTest, Idf30PositionLineCarriesEachComponentsOwnZOffset) {
    // R2 has no ZOffset: it must not inherit the 1.23456 of R1, and R3's offset must be its own
    // although its part type is already in the library.
    t.options.IDFSyntax = "3.0";
    AddAttr(Comp(t, "R1", "R10K", "R0603"), "zoffset", std::string("1.23456"));
    MemComponent& r2 = Comp(t, "R2", "R10K", "R0603", 0, 0, 1800);
    r2.mirrored = true;
    r2.fixed = true;
    AddAttr(Comp(t, "R3", "R10K", "R0603"), "ZOffset", -1.23456);
    WritePlacement(t.ctx);

    auto names = [](const char* component) { return Cols({{1, "R10K"}, {30, "R0603"}, {80, component}}); };
    EXPECT_EQ(t.board(),
              Placement({names("R1"), Cols({{1, "0"}, {30, "0"}, {60, "1.2345"}, {67, "0"}, {73, "TOP"}, {80, "PLACED"}}),
                         names("R2"), Cols({{1, "0"}, {30, "0"}, {60, "0"}, {67, "180"}, {73, "BOTTOM"}, {80, "FIXED"}}),
                         names("R3"), Cols({{1, "0"}, {30, "0"}, {60, "-1.234"}, {67, "0"}, {73, "TOP"}, {80, "PLACED"}})}));
    EXPECT_EQ(t.run.LibraryPartCount, 1);
}

TEST_F(PlacementTest, RotationIsNormalisedOnceAndReversedForMirroredWhenAsked) {
    const struct {
        double orientation;
        bool mirrored;
        int16_t reverse;
        const char* written;
    } rows[] = {
        {3600, false, 0, "0"},  {3610, false, 0, "1"},   {7300, false, 0, "370"}, {-900, false, 0, "-90"},
        {450, false, 0, "45"},  {2700, true, 1, "90"},   {900, true, 1, "270"},   {1800, true, 1, "0"},
        {900, false, 1, "90"},  {2700, true, 0, "270"},
    };
    for (const auto& row : rows) {
        TestExport x;
        x.options.chkWrapNames = 0;
        x.options.IDFLayer = "Assembly";
        x.options.chkReverseMirroredRotation = row.reverse;
        Comp(x, "U1", "P", "F", 0, 0, row.orientation).mirrored = row.mirrored;
        WritePlacement(x.ctx);
        const std::string expected =
            Cols({{1, "0"}, {30, "0"}, {60, row.written}, {70, row.mirrored ? "BOTTOM" : "TOP"}, {80, "PLACED"}});
        EXPECT_EQ(x.board(), Placement({Cols({{1, "P"}, {30, "F"}, {80, "U1"}}), expected})) << row.orientation;
    }
}

TEST_F(PlacementTest, LongFirstNameJoinsTheFieldsAndSwapPutsThePackageFirst) {
    const std::string name28(28, 'A'), name29(29, 'B');
    Comp(t, "U1", name28, "PKG1");
    Comp(t, "U2", name29, "PKG2");
    WritePlacement(t.ctx);
    EXPECT_EQ(t.board(), Placement({name28 + " PKG1" + std::string(46, ' ') + "U1\r\n", AtOrigin(),
                                    name29 + " PKG2 U2\r\n", AtOrigin()}));

    TestExport s;
    s.options.chkWrapNames = 0;
    s.options.chkSwapNames = 1;
    s.options.chkFixAll = 1;
    Comp(s, "U1", "SN7400", "DIP14");
    WritePlacement(s.ctx);
    EXPECT_EQ(s.board(), Placement({Cols({{1, "DIP14"}, {30, "SN7400"}, {80, "U1"}}), AtOrigin("FIXED")}));
}

TEST_F(PlacementTest, CommaLocaleKeepsItsSeparatorUnlessLocaleReplacementIsSet) {
    for (int16_t locale : {int16_t{0}, int16_t{1}}) {
        TestExport x(',');
        x.options.chkWrapNames = 0;
        x.options.IDFLayer = "Assembly";
        x.options.IDFSyntax = "3.0";
        x.options.chkLocale = locale;
        AddAttr(Comp(x, "U1", "P", "F", 1250000, -50000, 455), "ZOffset", std::string("0.5"));
        WritePlacement(x.ctx);
        const std::string sep = locale ? "." : ",";
        const std::string expected = Cols({{1, "12" + sep + "5"}, {30, "-0" + sep + "5"}, {60, "0" + sep + "5"},
                                           {67, "45" + sep + "5"}, {73, "TOP"}, {80, "PLACED"}});
        EXPECT_EQ(x.board(), Placement({Cols({{1, "P"}, {30, "F"}, {80, "U1"}}), expected}));
    }
}

// TP1: stem. H2: stem, its hole attribute still gives a hole, its single pin does not. J1: single
// pin, placed and a hole. M1: "HOLE" attribute, placed and a hole.
void ExclusionDesign(TestExport& t) {
    Comp(t, "TP1", "TESTPT", "TP").pins.resize(1);
    MemComponent& h2 = Comp(t, "H2", "MTG", "M3", 500000, 0);
    AddAttr(h2, "hole", 3.2);
    h2.pins.resize(1);
    MemComponent& j1 = Comp(t, "J1", "PIN", "P1", 0, 100000);
    j1.pins.resize(1);
    j1.pins[0].assign.drill = 80000;
    AddAttr(Comp(t, "M1", "MTG", "M4", 200000, 300000), "HOLE", std::string("2.5"));
}

TEST_F(PlacementTest, ExclusionsReportAndCollectHolesAsTheRulesSay) {
    ExclusionDesign(t);
    WritePlacement(t.ctx);

    const std::string excluded =
        "Part has a Not Fitted attribute, Hole attribute, is a Single Pin component or was Excluded by stem name";
    EXPECT_EQ(t.report(), Cols({{1, "Component TP1"}, {20, excluded}}) + Cols({{1, "Component H2"}, {20, excluded}}) +
                              Cols({{1, "Component J1"}, {20, "Part PIN, Package: P1  added to Board file"}}) +
                              Cols({{1, "Component M1"}, {20, "Part MTG, Package: M4  added to Board file"}}));
    EXPECT_EQ(t.board(),
              Placement({Cols({{1, "PIN"}, {30, "P1"}, {80, "J1"}}),
                         Cols({{1, "0"}, {30, "1"}, {60, "0"}, {70, "TOP"}, {80, "PLACED"}}),
                         Cols({{1, "MTG"}, {30, "M4"}, {80, "M1"}}),
                         Cols({{1, "2"}, {30, "3"}, {60, "0"}, {70, "TOP"}, {80, "PLACED"}})},
                        Cols({{1, "3.2"}, {10, "5"}, {30, "0"}, {50, "PTH"}, {60, "H2"}}) +
                            Cols({{1, "0.8"}, {10, "0"}, {30, "1"}, {50, "PTH"}, {60, "J1"}}) +
                            Cols({{1, "2.5"}, {10, "2"}, {30, "3"}, {50, "PTH"}, {60, "M1"}})));
}

TEST_F(PlacementTest, HolePartsExcludedStillGiveTheirHoles) {
    // Without name stems every component here is a single-pin part or has a hole attribute.
    t.options.chkExcludeHoleParts = 1;
    t.options.chkExcludeNames = 0;
    ExclusionDesign(t);
    WritePlacement(t.ctx);
    EXPECT_EQ(t.board(), Placement({}, Cols({{1, "0"}, {10, "0"}, {30, "0"}, {50, "PTH"}, {60, "TP1"}}) +
                                          Cols({{1, "3.2"}, {10, "5"}, {30, "0"}, {50, "PTH"}, {60, "H2"}}) +
                                          Cols({{1, "0.8"}, {10, "0"}, {30, "1"}, {50, "PTH"}, {60, "J1"}}) +
                                          Cols({{1, "2.5"}, {10, "2"}, {30, "3"}, {50, "PTH"}, {60, "M1"}})));
    const std::string excluded =
        "Part has a Not Fitted attribute, Hole attribute, is a Single Pin component or was Excluded by stem name";
    EXPECT_EQ(t.report(), Cols({{1, "Component TP1"}, {20, excluded}}) + Cols({{1, "Component H2"}, {20, excluded}}) +
                              Cols({{1, "Component J1"}, {20, excluded}}) + Cols({{1, "Component M1"}, {20, excluded}}));
}

TEST_F(PlacementTest, ReportLineOfALongNameWrapsToColumn20OfTheNextLine) {
    Comp(t, "CONN123456", "P", "F");
    WritePlacement(t.ctx);
    EXPECT_EQ(t.report(), "Component CONN123456\r\n" + std::string(19, ' ') + "Part P, Package: F  added to Board file\r\n");
}

TEST_F(PlacementTest, NoComponentsEndsTheSectionEarlyWithoutClearingContinue) {
    WritePlacement(t.ctx);
    EXPECT_EQ(t.board(), "");
    EXPECT_EQ(t.report(), "No Components found in design\r\n");
    ASSERT_EQ(t.ui.messages.size(), 1u);
    EXPECT_EQ(t.ui.messages[0], corvane::test::Msg("No components in design", "No Components"));
    EXPECT_TRUE(t.run.ContinueExport);
}

// The bar runs to 95; a progress line counts the components and the nets the via walk reads.
TEST_F(PlacementTest, ProgressRunsTo95AndBackToZero) {
    for (const char* name : {"U1", "U2", "U3", "U4"}) Comp(t, name, name, "F");
    t.options.chkExportVias = 1;
    t.design().nets.resize(2);
    WritePlacement(t.ctx);
    EXPECT_EQ(t.ui.progress, (std::vector<double>{0, 23.75, 47.5, 71.25, 95, 0}));
    EXPECT_EQ(t.ui.steps, (std::vector<std::string>{"Placement 1/4 components", "Placement 2/4 components",
                                                    "Placement 3/4 components", "Placement 4/4 components",
                                                    "Vias 1/2 nets", "Vias 2/2 nets", "Drilled holes"}));
}

TEST_F(PlacementTest, HostFailureInTheWalkEndsTheSectionWithTheReadError) {
    // Failures at different steps of the second component all end the writer the same way.
    const char* failing[] = {"GetOrientation", "GetAttributes:Next", "GetPins:GetCount", "GetMirrored", "Name"};
    for (const char* op : failing) {
        TestExport x;
        x.options.chkWrapNames = 0;
        x.options.IDFLayer = "Assembly";
        Comp(x, "U1", "A", "F");
        Comp(x, "U2", "B", "F").fails.FailOn(op);
        WritePlacement(x.ctx);
        EXPECT_FALSE(x.run.ContinueExport) << op;
        EXPECT_EQ(x.board(), ".PLACEMENT\r\n" + Cols({{1, "A"}, {30, "F"}, {80, "U1"}}) +
                                 Cols({{1, "0"}, {30, "0"}, {60, "0"}, {70, "TOP"}, {80, "PLACED"}}))
            << op;
        ASSERT_EQ(x.ui.messages.size(), 1u) << op;
        EXPECT_EQ(x.ui.messages[0], corvane::test::Msg("An error occurred  reading component information", "OLE Read Error"));
        EXPECT_EQ(x.ui.progress.back(), 0) << op;
    }
}

TEST_F(PlacementTest, FailingComponentCollectionIsTheSameReadError) {
    t.design().fails.FailOn("GetComponents");
    WritePlacement(t.ctx);
    EXPECT_FALSE(t.run.ContinueExport);
    ASSERT_EQ(t.ui.messages.size(), 1u);
    EXPECT_EQ(t.ui.messages[0].title, "OLE Read Error");
    EXPECT_EQ(t.board(), "");
}

TEST_F(PlacementTest, LibraryEntryFailureClosesTheFilesAfterTheLastCompleteRecord) {
    Comp(t, "U1", "A", "F");
    Comp(t, "U2", "B", "F").outlines[0].fails.FailOn("NextPt");
    Comp(t, "U3", "C", "F");
    WritePlacement(t.ctx);
    EXPECT_FALSE(t.run.ContinueExport);
    EXPECT_FALSE(t.out.board.IsOpen());
    EXPECT_FALSE(t.out.library.IsOpen());
    EXPECT_FALSE(t.out.report.IsOpen());
    EXPECT_EQ(t.board(), ".PLACEMENT\r\n" + Cols({{1, "A"}, {30, "F"}, {80, "U1"}}) +
                             Cols({{1, "0"}, {30, "0"}, {60, "0"}, {70, "TOP"}, {80, "PLACED"}}));
    ASSERT_EQ(t.ui.messages.size(), 1u);
    EXPECT_EQ(t.ui.messages[0].title, "Read Error");
}

TEST_F(PlacementTest, SpaceInANameStopsTheRunWithoutEndPlacement) {
    t.options.chkReplaceSpaces = 0;
    Comp(t, "U1", "A", "F");
    Comp(t, "U2", "CAP 10N", "F");
    WritePlacement(t.ctx);
    EXPECT_FALSE(t.run.ContinueExport);
    EXPECT_EQ(t.board().find(".END_PLACEMENT"), std::string::npos);
    ASSERT_EQ(t.ui.messages.size(), 1u);
    EXPECT_EQ(t.ui.messages[0].title, "Space found in Part Name");
}

}  // namespace

namespace {

// Names that would forge records: a line break and section keywords in a part name, a quote in a
// package name, a control character in a component name and in a property. Each becomes harmless
// before the name rules run, and the report says which components were changed.
TEST_F(PlacementTest, ControlCharactersAndQuotesInNamesCannotBreakARecord) {
    t.options.IDFSyntax = "3.0";
    MemComponent& c = Comp(t, std::string("U\x01", 2), "NE\n.END_ELECTRICAL\n.ELECTRICAL", "DIP\"8");
    AddAttr(c, "Mfr\tCode", std::string("A\x7f"));
    Comp(t, "U2", "LM358", "SO8");
    WritePlacement(t.ctx);
    const std::string part = "NE_.END_ELECTRICAL__ELECTRICAL";  // then the space and invalid-character rules
    auto at = [](const char* x, const char* y) { return Cols({{1, " 0 "}, {10, x}, {30, y}, {50, "0"}}); };
    const std::string square = at("-1", "-1") + at("1", "-1") + at("1", "1");
    auto position = [] { return Cols({{1, "0"}, {30, "0"}, {60, "0"}, {67, "0"}, {73, "TOP"}, {80, "PLACED"}}); };
    EXPECT_EQ(t.board(), Placement({part + " DIP'8 U \r\n", position(), Cols({{1, "LM358"}, {30, "SO8"}, {80, "U2"}}),
                                    position()}));
    EXPECT_EQ(t.library(), ".ELECTRICAL\r\n" + part + " DIP'8 MM 0\r\n" + square +
                               "PROP \"Mfr Code\" \"A \"\r\n.END_ELECTRICAL\r\n.ELECTRICAL\r\n" +
                               Cols({{1, "LM358"}, {30, "SO8"}, {65, "MM"}, {70, "0"}}) + square +
                               ".END_ELECTRICAL\r\n");
    EXPECT_EQ(t.report(),
              Cols({{1, "Component U "}, {20, "WARNING: Control characters or double quotes in the names were replaced"}}) +
                  "Invalid characters (/ % or ,) were found in Component or Part names for 'NE .END_ELECTRICAL "
                  ".ELECTRICAL'\rthat may cause the names to be rejected by the target MCAD system\r\n" +
                  Cols({{1, "Component U "}, {20, "Part " + part + ", Package: DIP'8  added to Board file"}}) +
                  Cols({{1, "Component U2"}, {20, "Part LM358, Package: SO8  added to Board file"}}));
}

}  // namespace

namespace {

// In strict IDF a loop left out of a part's outline is reported under the component's cleaned
// name, as every other line of the component is: a line break in the name cannot split the line.
TEST_F(PlacementTest, StrictLeftOutLoopIsReportedUnderTheCleanedName) {
    t.options.chkStrictIdf = 1;
    MemComponent& c = Comp(t, "U\n1", "LM358", "SO8");
    MemOutline& o = c.outlines.back();
    o.points.push_back(Pt(0, 0));
    o.points.push_back(Pt(50000, 0));
    o.points.push_back(Pt(0, 0, 1));
    WritePlacement(t.ctx);
    EXPECT_EQ(t.report().find("U\n1"), std::string::npos);
    EXPECT_NE(t.report().find(Cols({{1, "Component U 1"},
                                    {20, "WARNING: outline loop 1 left out: fewer than three distinct points and no "
                                         "full circle"}})),
              std::string::npos)
        << t.report();
}

// Strict IDF: every placed part has a designator of its own. One placed before gets the first free
// suffix, free meaning no part of the design has that name, and its holes follow it; a part
// without designator is NOREFDES, its pin holes too; a designator with a blank is quoted.
TEST_F(PlacementTest, StrictDesignatorsAreUniqueAndTheirHolesFollowThem) {
    t.options.chkStrictIdf = 1;
    t.options.chkExportPins = 1;
    t.options.blnSinglePinCompToHole = 0;
    double x = 0;
    for (const char* name : {"R1", "R1", "R1_2", "R1", "", "J 3"}) {
        MemComponent& c = Comp(t, name, "RES", "0805", x);
        corvane::design::memory::MemPin& pin = c.pins.emplace_back();
        pin.side = 3;
        pin.assign.drill = 80000;
        pin.x = x;
        pin.y = 100000;  // apart from the part's own position, where its hole attribute drills
        x += 500000;
    }
    AddAttr(t.design().components[1], "hole", std::string("1.5"));
    WritePlacement(t.ctx);

    std::vector<std::string> designators, owners;
    std::istringstream lines(t.board());
    std::string line;
    bool placement = false, holes = false;
    for (int n = 0; std::getline(lines, line);) {
        line.pop_back();  // the CR of CR LF
        if (line[0] == '.') {
            placement = line == ".PLACEMENT";
            holes = line == ".DRILLED_HOLES";
            n = 0;
        } else if (placement && n++ % 2 == 0) {
            designators.push_back(line.substr(79));
        } else if (holes && !line.empty()) {
            owners.push_back(line.substr(59, line.rfind(" MTG") - 59));
        }
    }
    EXPECT_EQ(designators, (std::vector<std::string>{"R1", "R1_3", "R1_2", "R1_4", "NOREFDES", "\"J 3\""}));
    EXPECT_EQ(owners, (std::vector<std::string>{"R1:Pin1", "R1_3", "R1_3:Pin1", "R1_2:Pin1", "R1_4:Pin1", "NOREFDES",
                                                "\"J 3:Pin1\""}));
    const std::string renamed = "WARNING: Reference designator R1 is placed more than once; this part is written as ";
    EXPECT_NE(t.report().find(Cols({{1, "Component R1"}, {20, renamed + "R1_3"}})), std::string::npos) << t.report();
    EXPECT_NE(t.report().find(Cols({{1, "Component R1"}, {20, renamed + "R1_4"}})), std::string::npos) << t.report();
}

}  // namespace

namespace {

// A first name of 28 characters stays in its columns although "Ω" makes it 29 bytes, and the
// fields after a two-byte character keep their stops.
TEST_F(PlacementTest, NameColumnsCountCharacters) {
    const std::string name28 = std::string(27, 'R') + "\xCE\xA9";
    Comp(t, "U\xC2\xB5", name28, "0805");
    WritePlacement(t.ctx);
    EXPECT_EQ(t.board(), Placement({name28 + " 0805" + std::string(46, ' ') + "U\xC2\xB5\r\n", AtOrigin()}));
}

}  // namespace
