#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "library/library_entry.h"
#include "test_support.h"

namespace {

using corvane::design::memory::MemAttribute;
using corvane::design::memory::MemComponent;
using corvane::design::memory::MemOutline;
using corvane::library::RememberLibraryKey;
using corvane::library::WriteLibraryEntry;
using corvane::base::MsgIcon;
using corvane::test::Pt;
using corvane::test::Cols;
using corvane::test::AttributesOf;
using corvane::test::TestExport;

std::string PointLine(int loop, const std::string& x, const std::string& y, const std::string& angle = "0") {
    return Cols({{1, " " + std::to_string(loop) + " "}, {10, x}, {30, y}, {50, angle}});
}

std::string Header(const std::string& first, const std::string& second, const std::string& height = "0") {
    return ".ELECTRICAL\r\n" + Cols({{1, first}, {30, second}, {65, "MM"}, {70, height}});
}

// A point in millimetres relative to the component, with its point type code.
struct MmPoint {
    double x, y;
    int16_t type = 0;
};

MemOutline& AddOutline(MemComponent& c, std::string layer, const std::vector<MmPoint>& mmPoints, bool open = false) {
    MemOutline& o = c.outlines.emplace_back();
    o.layer = std::move(layer);
    o.open = open;
    for (const MmPoint& p : mmPoints) o.points.push_back(Pt(c.x + p.x * 100000, c.y + p.y * 100000, p.type));
    return o;
}

std::vector<MmPoint> Square(int16_t lastType = 1) { return {{-1, -1}, {1, -1}, {1, 1, lastType}}; }

std::string SquareLines(int loop) {
    return PointLine(loop, "-1", "-1") + PointLine(loop, "1", "-1") + PointLine(loop, "1", "1");
}

struct LibraryEntryTest : ::testing::Test {
    LibraryEntryTest() {
        t.options.chkWrapNames = 0;
        t.options.IDFLayer = "Assembly Top";
        t.options.BotIDFLayer = "Assembly Bottom";
    }
    // Calls the writer as the placement does; returns the names as it leaves them.
    std::pair<std::string, std::string> Write(MemComponent& c, std::string part, std::string ref,
                                              const std::string& side = "TOP", double rotation = 0) {
        WriteLibraryEntry(t.ctx, part, ref, "", c, AttributesOf(c), side, rotation, offset);
        return {part, ref};
    }
    TestExport t;
    double offset = 0;
};

TEST_F(LibraryEntryTest, EntryFromAClosedOutlineWithHeightAndProperties) {
    t.options.IDFSyntax = "3.0";
    MemComponent c;
    c.name = "U1";
    c.x = 1000000;
    c.y = 2000000;
    c.height = 175000.0;
    MemAttribute& mfr = c.attributes.emplace_back();
    mfr.name = "Mfr";
    mfr.value = std::string("TI");
    MemAttribute& z = c.attributes.emplace_back();
    z.name = "ZOffset";
    z.value = std::string("0.25");
    AddOutline(c, "assembly top", Square());
    Write(c, "74HC00", "SO14");

    EXPECT_EQ(t.library(), Header("74HC00", "SO14", "1.75") + SquareLines(0) + "PROP Mfr TI\r\n.END_ELECTRICAL\r\n");
    EXPECT_EQ(t.report(), "");
    EXPECT_EQ(offset, 0.25);
    EXPECT_TRUE(t.run.ContinueExport);
}

TEST_F(LibraryEntryTest, APartTypeIsWrittenOnceWhateverTheLetterCase) {
    MemComponent c;
    AddOutline(c, "Assembly Bottom", Square());
    Write(c, "R10K", "R0603");
    const std::string first = t.library();
    offset = 7;  // left alone for a part type already written
    Write(c, "r10k", "r0603");
    EXPECT_EQ(t.library(), first);
    EXPECT_EQ(offset, 7);
    Write(c, "R10K", "R0805");
    EXPECT_EQ(t.library(), first + Header("R10K", "R0805") + SquareLines(0) + ".END_ELECTRICAL\r\n");
    EXPECT_EQ(t.run.LibraryPartNames, (std::vector<std::string>{"R10KR0603", "R10KR0805"}));
    EXPECT_EQ(t.run.LibraryPartCount, 2);
    EXPECT_EQ(t.report(), "");
}

TEST(LibraryKeys, KeepWritingOrderAndFollowACountSetBack) {
    corvane::base::ExportRun run;
    EXPECT_TRUE(RememberLibraryKey(run, "\"A\"\"X\""));
    EXPECT_TRUE(RememberLibraryKey(run, "B"));
    EXPECT_FALSE(RememberLibraryKey(run, "\"a\"\"x\""));
    EXPECT_EQ(run.LibraryPartNames, (std::vector<std::string>{"\"A\"\"X\"", "B"}));
    // Only the first LibraryPartCount keys count: a run that sets the count to 0 starts afresh.
    run.LibraryPartCount = 0;
    EXPECT_TRUE(RememberLibraryKey(run, "B"));
    EXPECT_EQ(run.LibraryPartNames, (std::vector<std::string>{"B"}));
    EXPECT_EQ(run.LibraryPartCount, 1);
}

TEST_F(LibraryEntryTest, WithoutAUsableOutlineTheReportSaysWhatHappened) {
    const struct {
        const char* what;
        int16_t autoGen;
        int outlines;  // 0 none, 1 open on the layer, 2 closed on another layer, 3 closed on the layer then open
        std::string library;
        std::string report;
        int16_t generated;
    } rows[] = {
        {"no outlines", 1, 0, "", "WARNING: Part P, F has no outlines on selected layer, no shape generated", 0},
        {"open outline, no autogen", 0, 1, "", "WARNING: No Library item generated for Part P, F", 0},
        {"other layer, autogen", 1, 2,
         Header("P", "F") + PointLine(0, "-1", "-0.5") + PointLine(0, "-1", "0.5") + PointLine(0, "1", "0.5") +
             PointLine(0, "1", "-0.5") + PointLine(0, "-1", "-0.5") + ".END_ELECTRICAL\r\n",
         "WARNING: Auto-generated shape for Part P, F", 1},
        {"a usable outline first", 1, 3, Header("P", "F") + SquareLines(0) + ".END_ELECTRICAL\r\n", "", 0},
    };
    for (const auto& r : rows) {
        TestExport x;
        x.options.chkWrapNames = 0;
        x.options.IDFLayer = "Assembly Top";
        x.options.chkAutoGen = r.autoGen;
        MemComponent c;
        c.name = "U1";
        c.x = 1000000;
        c.y = 1000000;
        c.lowerLeftX = 900000;
        c.lowerLeftY = 950000;
        c.sizeX = 200000;
        c.sizeY = 100000;
        if (r.outlines == 1) AddOutline(c, "Assembly Top", Square(), true);
        if (r.outlines == 2) AddOutline(c, "Silkscreen", Square());
        if (r.outlines == 3) {
            AddOutline(c, "Assembly Top", Square());
            AddOutline(c, "Assembly Top", Square(), true);
        }
        std::string part = "P", ref = "F";
        double mounting = 0;
        WriteLibraryEntry(x.ctx, part, ref, "", c, AttributesOf(c), "TOP", 0, mounting);
        EXPECT_EQ(x.library(), r.library) << r.what;
        EXPECT_EQ(x.report(), r.report.empty() ? "" : Cols({{1, "Component U1"}, {20, r.report}})) << r.what;
        EXPECT_EQ(x.run.GeneratedShapeCount, r.generated) << r.what;
        EXPECT_EQ(x.run.LibraryPartCount, 1) << r.what;
        EXPECT_TRUE(x.run.ContinueExport) << r.what;
    }
}

TEST_F(LibraryEntryTest, BottomSideMirrorsXAndArcAngles) {
    const std::vector<MmPoint> arc{{1, 0, 7}, {0, 0, 5}, {0, 1, 1}};
    MemComponent top, bottom;
    AddOutline(top, "Assembly Top", arc);
    AddOutline(bottom, "Assembly Top", arc);
    Write(top, "T", "F");
    Write(bottom, "B", "F", "BOTTOM");
    EXPECT_EQ(t.library(), Header("T", "F") + PointLine(0, "1", "0") + PointLine(0, "0", "1", "90") +
                               ".END_ELECTRICAL\r\n" + Header("B", "F") + PointLine(0, "-1", "0") +
                               PointLine(0, "0", "1", "-90") + ".END_ELECTRICAL\r\n");
}

TEST_F(LibraryEntryTest, OutlinesOfOneEntryShareOneHeaderAndTakeNewLoopNumbers) {
    // The first outline ends without a loop-end point; the second must still start loop 1, and
    // the entry keeps its single header.
    MemComponent c;
    AddOutline(c, "Assembly Top", Square(0));
    AddOutline(c, "Assembly Bottom", Square());
    AddOutline(c, "Assembly Top", Square(0));
    Write(c, "P", "F");
    EXPECT_EQ(t.library(), Header("P", "F") + SquareLines(0) + SquareLines(1) + SquareLines(2) + ".END_ELECTRICAL\r\n");

    TestExport cut;
    cut.options.chkWrapNames = 0;
    cut.options.IDFLayer = "Assembly Top";
    cut.options.BotIDFLayer = "Assembly Bottom";
    cut.options.chkCutouts = 1;
    std::string part = "P", ref = "F";
    WriteLibraryEntry(cut.ctx, part, ref, "", c, AttributesOf(c), "TOP", 0, offset);
    EXPECT_EQ(cut.library(), Header("P", "F") + SquareLines(0) + ".END_ELECTRICAL\r\n");
}

// Strict IDF: one loop per entry. A loop inside another (a void in the body) is left out; bodies
// drawn apart become their convex hull; a property name is written once. The report says, per part,
// what was left out or merged.
TEST_F(LibraryEntryTest, StrictEntryIsOneLoopWithEachPropertyOnce) {
    const std::vector<MmPoint> body = {{-2, -1}, {2, -1}, {2, 1}, {-2, 1}, {-2, -1, 1}};
    const std::vector<MmPoint> voidInBody = {{-1, -0.5}, {-1, 0.5}, {1, 0.5}, {1, -0.5}, {-1, -0.5, 1}};
    const std::vector<MmPoint> left = {{-2, -1}, {0, -1}, {0, 1}, {-2, 1}, {-2, -1, 1}};
    const std::vector<MmPoint> right = {{1, -1}, {2, -1}, {2, 1}, {1, 1}, {1, -1, 1}};
    const std::vector<MmPoint> voidInLeft = {{-1.5, -0.5}, {-0.5, -0.5}, {-0.5, 0.5}, {-1.5, 0.5}, {-1.5, -0.5, 1}};
    const std::string bodyLines = PointLine(0, "-2", "-1") + PointLine(0, "2", "-1") + PointLine(0, "2", "1") +
                                  PointLine(0, "-2", "1") + PointLine(0, "-2", "-1");
    struct Row {
        const char* name;
        std::vector<std::vector<MmPoint>> outlines;  // each on its own outline of the top layer
        std::string report;
    };
    const Row rows[] = {
        {"a void in the body", {body, voidInBody},
         "WARNING: Part P, F: IDF allows one outline loop per part: outline loop 1 lies inside another and is left "
         "out"},
        {"two bodies", {left, right},
         "WARNING: Part P, F: IDF allows one outline loop per part: outline loops 0 and 1 (separate bodies) written "
         "as one loop, their convex hull"},
        {"a void, listed first, and two bodies", {voidInLeft, left, right},
         "WARNING: Part P, F: IDF allows one outline loop per part: outline loop 0 lies inside another and is left "
         "out; outline loops 1 and 2 (separate bodies) written as one loop, their convex hull"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestExport x;
        x.options.chkWrapNames = 0;
        x.options.IDFLayer = "Assembly Top";
        x.options.IDFSyntax = "3.0";
        x.options.chkStrictIdf = 1;
        MemComponent c;
        c.name = "U1";
        for (const auto& outline : row.outlines) AddOutline(c, "Assembly Top", outline);
        for (const char* value : {"1%", "5%"}) {
            MemAttribute& tolerance = c.attributes.emplace_back();
            tolerance.name = "Tolerance";
            tolerance.value = std::string(value);
        }
        std::string part = "P", ref = "F";
        double mounting = 0;
        WriteLibraryEntry(x.ctx, part, ref, "", c, AttributesOf(c), "TOP", 0, mounting);
        EXPECT_EQ(x.library(), Header("P", "F") + bodyLines + "PROP Tolerance 1%\r\n.END_ELECTRICAL\r\n");
        EXPECT_EQ(x.report(), Cols({{1, "Component U1"}, {20, row.report}}) +
                                  Cols({{1, "Component U1"},
                                        {20, "WARNING: Part P, F: property Tolerance 5% left out, since IDF takes one "
                                             "value per property name and the first stands"}}));
    }
}

TEST_F(LibraryEntryTest, LongFirstNameJoinsTheHeaderAndSwapPutsThePackageFirst) {
    const std::string long29(29, 'L');
    MemComponent c;
    AddOutline(c, "Assembly Top", Square());
    Write(c, long29, "F");
    EXPECT_EQ(t.library().find(".ELECTRICAL\r\n" + long29 + " F MM 0\r\n"), 0u) << t.library();

    TestExport s;
    s.options.chkWrapNames = 0;
    s.options.chkSwapNames = 1;
    s.options.IDFLayer = "Assembly Top";
    std::string part = "P", ref = "F";
    WriteLibraryEntry(s.ctx, part, ref, "", c, AttributesOf(c), "TOP", 0, offset);
    EXPECT_EQ(s.library().find(Header("F", "P")), 0u) << s.library();
}

TEST_F(LibraryEntryTest, FailuresTakeTheOneReadErrorPathAndLeaveWhatWasWritten) {
    const struct {
        const char* what;
        std::string library;
    } rows[] = {
        {"second outline fails", Header("P", "F") + SquareLines(0)},
        {"outline without points", ""},
        {"arc centre at the end", ""},
        {"height fails", ""},
    };
    for (const auto& r : rows) {
        TestExport x;
        x.options.chkWrapNames = 0;
        x.options.IDFLayer = "Assembly Top";
        MemComponent c;
        const std::string what = r.what;
        if (what == "second outline fails") {
            AddOutline(c, "Assembly Top", Square());
            AddOutline(c, "Assembly Top", Square()).fails.FailOn("NextPt");
        } else if (what == "outline without points") {
            AddOutline(c, "Assembly Top", {});
        } else if (what == "arc centre at the end") {
            AddOutline(c, "Assembly Top", {{1, 0, 7}, {0, 0, 5}});
        } else {
            AddOutline(c, "Assembly Top", Square());
            c.fails.FailOn("GetHeight");
        }
        std::string part = "P", ref = "F";
        double mounting = 0;
        WriteLibraryEntry(x.ctx, part, ref, "", c, AttributesOf(c), "TOP", 0, mounting);
        EXPECT_FALSE(x.run.ContinueExport) << r.what;
        EXPECT_EQ(x.library(), r.library) << r.what;
        EXPECT_EQ(x.run.LibraryPartNames, std::vector<std::string>{"PF"}) << r.what;
        ASSERT_EQ(x.ui.messages.size(), 1u) << r.what;
        EXPECT_EQ(x.ui.messages[0], corvane::test::Msg("An error occured reading a Component Outline", "Read Error"));
    }
}

}  // namespace
