#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/invalid_chars.h"
#include "library/name_rules.h"
#include "test_support.h"

namespace corvane::library {
namespace {

using base::CheckInvalidChars;
using base::MsgButtons;
using base::MsgIcon;
using test::TestExport;

std::string WarningLine(const std::string& name) {
    return "Invalid characters (/ % or ,) were found in Component or Part names for '" + name +
           "'\rthat may cause the names to be rejected by the target MCAD system\r\n";
}

// Names checked in order within one run: only the run's first offending character is reported and
// kept; every later one, in the same name or another, becomes "_".
TEST(CheckInvalidCharsTest, FirstOffenceOfARunIsReportedLaterOnesReplaced) {
    struct Row {
        std::vector<std::string> names, expected;
        std::string reported;  // the name named by the run's one warning line, empty for none
    };
    const Row rows[] = {
        {{"U1", "R/2", "C/3", "A/B/C", "1.5K", "X%Y,Z"}, {"U1", "R/2", "C_3", "A_B_C", "1_5K", "X_Y_Z"}, "R/2"},
        {{"A/B/C", "D.E"}, {"A/B_C", "D_E"}, "A/B/C"},
        {{"1.5K"}, {"1.5K"}, "1.5K"},
        {{"R1", "SO8", "CAP_10N"}, {"R1", "SO8", "CAP_10N"}, ""},
    };
    for (const Row& row : rows) {
        TestExport t;
        std::vector<std::string> names = row.names;
        for (std::string& name : names) CheckInvalidChars(t.ctx, name);
        EXPECT_EQ(names, row.expected);
        EXPECT_EQ(t.report(), row.reported.empty() ? "" : WarningLine(row.reported));
        EXPECT_EQ(t.run.InvalidNamesFound, !row.reported.empty());
        EXPECT_TRUE(t.ui.messages.empty());
    }
}

TEST(CheckInvalidCharsTest, WarningIsHeldWhileTheReportIsClosed) {
    TestExport t('.', false);
    std::string name = "rev1.2";
    CheckInvalidChars(t.ctx, name);
    EXPECT_EQ(name, "rev1.2");
    ASSERT_EQ(t.ctx.heldReportLines.size(), 1u);
    EXPECT_EQ(t.ctx.heldReportLines[0] + "\r\n", WarningLine("rev1.2"));
    EXPECT_TRUE(t.run.ContinueExport);
}

struct PrepareRow {
    const char* name;
    int16_t replaceNames, replaceSpaces, wrapNames;
    const char* separator;
    const char* part;
    const char* ref;
    const char* alt;
    const char* partNumber;
    const char* expectedPart;
    const char* expectedPackage;
    const char* expectedSeparator;
};

const PrepareRow kPrepareRows[] = {
    // The fixed settings: spaces replaced, names quoted, part numbers not used.
    {"FixedSettings", 0, 1, 1, "&", "CAP 10N", "0805", "", "PN1", "\"CAP_10N\"", "\"0805\"", "&"},
    {"QuotedWithoutSpaces", 0, 1, 1, "&", "RES", "0603", "", "", "\"RES\"", "\"0603\"", "&"},
    {"QuotesKeepSpaces", 0, 0, 1, "&", "CAP 10N", "SO 8", "", "", "\"CAP 10N\"", "\"SO 8\"", "&"},
    {"UnderscoresUnquoted", 0, 1, 0, "&", "CAP 10N", "SO 8", "", "", "CAP_10N", "SO_8", "&"},
    {"EmptySeparatorBecomesAmpersand", 0, 1, 1, "", "U", "SO8", "SM", "", "\"U\"", "\"SO8&SM\"", "&"},
    {"ParenthesisSeparator", 0, 1, 1, "(", "U", "SO8", "SM", "", "\"U\"", "\"SO8(SM)\"", "("},
    {"OtherSeparator", 0, 1, 1, "-", "U", "SO8", "SM", "", "\"U\"", "\"SO8-SM\"", "-"},
    {"EmptyAlternateNoSeparator", 0, 1, 1, "", "U", "SO8", "", "", "\"U\"", "\"SO8\"", "&"},
    {"SpaceInAlternateReplaced", 0, 1, 0, "&", "U", "SO8", "S M", "", "U", "SO8&S_M", "&"},
    {"PartNumberReplacesName", 1, 1, 1, "&", "RES", "0603", "", "PN 100", "\"PN_100\"", "\"0603\"", "&"},
    {"EmptyPartNumberKeepsName", 1, 1, 1, "&", "RES", "0603", "", "", "\"RES\"", "\"0603\"", "&"},
    {"MissingPartNameWinsOverNumber", 1, 1, 1, "&", "", "0603", "", "PN1", "\"NO_PART_1\"", "\"0603\"", "&"},
};

class PrepareNamesTest : public testing::TestWithParam<PrepareRow> {};

TEST_P(PrepareNamesTest, PreparesPartAndPackageNames) {
    const PrepareRow& row = GetParam();
    TestExport t;
    t.options.chkReplaceNames = row.replaceNames;
    t.options.chkReplaceSpaces = row.replaceSpaces;
    t.options.chkWrapNames = row.wrapNames;
    t.options.IDFCompSeparator = row.separator;
    design::memory::MemComponent component;
    component.part.number = row.partNumber;
    std::string part = row.part, ref = row.ref, key;
    ASSERT_TRUE(PrepareNames(t.ctx, part, ref, row.alt, component, key));
    EXPECT_EQ(part, row.expectedPart);
    EXPECT_EQ(ref, row.expectedPackage);
    EXPECT_EQ(key, std::string(row.expectedPart) + row.expectedPackage);
    EXPECT_EQ(t.options.IDFCompSeparator, row.expectedSeparator);
    EXPECT_TRUE(t.ui.messages.empty());
    EXPECT_TRUE(t.run.ContinueExport);
}

INSTANTIATE_TEST_SUITE_P(Table, PrepareNamesTest, testing::ValuesIn(kPrepareRows),
                         [](const testing::TestParamInfo<PrepareRow>& row) { return std::string(row.param.name); });

TEST(PrepareNamesRunTest, ComponentsWithoutPartNameAreNumberedThroughTheRun) {
    TestExport t;
    design::memory::MemComponent component;
    std::string keys[2];
    for (int i = 0; i < 2; ++i) {
        std::string part, ref = "SOT23";
        ASSERT_TRUE(PrepareNames(t.ctx, part, ref, "", component, keys[i]));
        EXPECT_EQ(part, "\"NO_PART_" + std::to_string(i + 1) + "\"");
    }
    EXPECT_EQ(t.run.NoPartCount, 2);
    EXPECT_EQ(keys[0], "\"NO_PART_1\"\"SOT23\"");
    EXPECT_EQ(keys[1], "\"NO_PART_2\"\"SOT23\"");
}

TEST(PrepareNamesRunTest, SpacesWithNeitherOptionStopTheExport) {
    const std::string rest = " includes spaces which are not allowed in IDF format\rPlease try again with either the "
                             "'Replace Spaces with underscores' or 'Wrap names in quote marks' options enabled";
    struct Row {
        const char *part, *ref, *alt;
        std::string text, title;
        const char *partAfter, *refAfter;
    };
    const Row rows[] = {
        {"CAP 10N", "SO8", "SM", "Part Name CAP 10N" + rest, "Space found in Part Name", "CAP 10N", "SO8"},
        {"", "SO8", "S M", "Component Name SO8&S M" + rest, "Space found in Component Name", "NO_PART_1",
         "SO8&S M"},
    };
    for (const Row& row : rows) {
        TestExport t;
        t.options.chkReplaceSpaces = 0;
        t.options.chkWrapNames = 0;
        design::memory::MemComponent component;
        std::string part = row.part, ref = row.ref, key = "untouched";
        EXPECT_FALSE(PrepareNames(t.ctx, part, ref, row.alt, component, key));
        ASSERT_EQ(t.ui.messages.size(), 1u);
        EXPECT_EQ(t.ui.messages[0], test::Msg(row.text, row.title));
        EXPECT_EQ(t.ui.messages[0].buttons, MsgButtons::Ok);
        EXPECT_FALSE(t.run.ContinueExport);
        EXPECT_EQ(part, row.partAfter);
        EXPECT_EQ(ref, row.refAfter);
        EXPECT_EQ(key, "untouched");
    }
}

TEST(PrepareNamesRunTest, HostFailureReachesTheCaller) {
    TestExport t;
    t.options.chkReplaceNames = 1;
    design::memory::MemComponent component;
    component.part.fails.FailOn("GetNumber");
    std::string part = "RES", ref = "0603", key;
    EXPECT_THROW(PrepareNames(t.ctx, part, ref, "", component, key), design::HostError);
}

}  // namespace
}  // namespace corvane::library
