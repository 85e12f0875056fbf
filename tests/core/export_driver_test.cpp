#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <stdexcept>
#include <utility>

#include "driver/export_driver.h"
#include "test_support.h"

using namespace corvane;
using corvane::test::TestExport;

namespace {

// Sections that record their calls; the named one clears the continue flag (or throws).
struct RecordingSections {
    std::vector<std::string> calls;
    std::string failing;
    bool throwInstead = false;

    driver::ExportSections Make() {
        auto section = [this](const char* name) {
            return [this, name](base::ExportContext& ctx) {
                calls.push_back(name);
                if (failing == name) {
                    if (throwInstead) throw std::runtime_error("boom");
                    ctx.run.ContinueExport = false;
                }
            };
        };
        return {section("open"), section("outline"), section("areas"), section("placement")};
    }
};

TEST(ExportDriver, UnitDivisorFollowsTheFirstSelectedUnit) {
    struct Row {
        int units;
        int32_t divisor;
    } rows[] = {{0, 100000}, {1, 2540}, {2, 1000000}, {3, 2540000}, {7, 2540000}};
    for (const Row& row : rows) {
        TestExport t;
        t.options.IDFUnits = row.units;
        driver::ComputeUnitDivisor(t.ctx);
        EXPECT_EQ(t.run.UnitDivisor, row.divisor) << row.units;
    }
}

TEST(ExportDriver, SectionSequenceAndStopRules) {
    struct Row {
        const char* failing;
        int16_t areas;
        std::vector<std::string> expected;
        bool finished;
        // What a progress line shows: each section as it starts, and always the run's end, which
        // takes the line away.
        std::vector<std::string> steps;
    } rows[] = {
        {"", 0, {"open", "outline", "placement"}, true, {"Board outline", "Placement", "end"}},
        {"", 1, {"open", "outline", "areas", "placement"}, true, {"Board outline", "Areas", "Placement", "end"}},
        {"open", 1, {"open"}, false, {"end"}},
        {"outline", 1, {"open", "outline"}, false, {"Board outline", "end"}},
        {"areas", 1, {"open", "outline", "areas"}, false, {"Board outline", "Areas", "end"}},
        {"placement", 0, {"open", "outline", "placement"}, false, {"Board outline", "Placement", "end"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.failing);
        TestExport t;
        t.options.chkAreas = row.areas;
        t.run.NoPartCount = 5;
        t.run.InvalidNamesFound = true;
        t.run.ContinueExport = false;  // a stopped earlier run must not stop this one
        RecordingSections sections;
        sections.failing = row.failing;
        EXPECT_EQ(driver::RunExport(t.ctx, sections.Make()), row.finished);
        EXPECT_EQ(sections.calls, row.expected);
        EXPECT_EQ(t.ui.steps, row.steps);
        EXPECT_EQ(t.run.NoPartCount, 0);
        EXPECT_FALSE(t.run.InvalidNamesFound);
        EXPECT_EQ(t.ui.pointers, (std::vector<int>{base::kPointerHourglass, base::kPointerDefault}));
        EXPECT_FALSE(t.out.board.IsOpen());
        EXPECT_FALSE(t.out.library.IsOpen());
        EXPECT_FALSE(t.out.report.IsOpen());
    }
}

TEST(ExportDriver, AnUncaughtErrorStillEndsTheRunCleanly) {
    TestExport t;
    RecordingSections sections;
    sections.failing = "outline";
    sections.throwInstead = true;
    EXPECT_FALSE(driver::RunExport(t.ctx, sections.Make()));
    EXPECT_EQ(sections.calls, (std::vector<std::string>{"open", "outline"}));
    ASSERT_EQ(t.ui.messages.size(), 1u);
    EXPECT_EQ(t.ui.messages[0].text, "An unexpected error ended the export: boom");
    EXPECT_EQ(t.ui.steps.back(), "end");
    EXPECT_EQ(t.ui.pointers.back(), base::kPointerDefault);
    EXPECT_FALSE(t.out.board.IsOpen());
}

// A board file that cannot take its drilled holes for a moment (a disk full while space is being
// freed): the holes section passes over holes the host cannot give, never over lines that cannot be
// written. The export ends at once, says what was not written, and leaves no later section.
TEST(ExportDriver, AWriteFailureEndsTheExportAndNamesTheFileAndReason) {
    TestExport t(',', false);
    t.options.chkExportPins = 1;
    design::memory::MemComponent& c = t.design().components.emplace_back();
    c.name = "J1";
    c.partName = "HEADER";
    c.refName = "PINS";
    for (int i = 0; i < 3000; ++i) c.pins.emplace_back().side = design::kThroughHolePinSide;
    for (const auto& [x, type] : {std::pair{0.0, 0}, std::pair{100000.0, 0}, std::pair{0.0, 1}})
        t.design().board.points.emplace_back(x, 0.0, static_cast<int16_t>(type));

    test::SinkLog log;
    driver::ExportSections sections = driver::DefaultSections();
    sections.OpenOutputFiles = [&log](base::ExportContext& ctx) {
        // The first flush of the board file comes in the middle of the drilled holes.
        ctx.out.board.OpenSink(std::make_unique<test::FailingSink>(log, 1, ENOSPC), "out/board.emn");
        ctx.out.library.OpenInMemory();
        ctx.out.report.OpenInMemory();
    };
    EXPECT_FALSE(driver::RunExport(t.ctx, sections));
    EXPECT_FALSE(t.run.ContinueExport);
    EXPECT_EQ(t.ui.messages, (std::vector<test::RecordedMessage>{
                                 test::Msg("An error occurred writing out/board.emn: No space left on device",
                                           "Write Error", base::MsgIcon::Critical)}));
    EXPECT_EQ(log.writes, 1);  // nothing written after the failure, not even at closing
    EXPECT_TRUE(log.closed);
    EXPECT_EQ(t.ui.pointers.back(), base::kPointerDefault);
}

}  // namespace
