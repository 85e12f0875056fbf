#include <gtest/gtest.h>

#include <stdexcept>

#include "base/number_format.h"
#include "base/section_stop.h"

using namespace corvane::base;

namespace {

struct FormRow {
    double value;
    char separator;
    const char* text;  // number as text
    const char* item;  // number item
};

const FormRow kForms[] = {
    {12.5, '.', "12.5", " 12.5 "},
    {12, '.', "12", " 12 "},
    {0, '.', "0", " 0 "},
    {-0.0, '.', "0", " 0 "},  // a mirrored or rotated 0 is still zero
    {3, '.', "3", " 3 "},
    {0.5, '.', "0.5", " .5 "},
    {-0.25, '.', "-0.25", "-.25 "},
    {-12.5, '.', "-12.5", "-12.5 "},
    {12.5, ',', "12,5", " 12,5 "},
    {0.0001, '.', "0.0001", " .0001 "},
    {0.00001, '.', "1E-05", " 1E-05 "},
    {1.5e-7, '.', "1.5E-07", " 1.5E-07 "},
    {1e15, '.', "1E+15", " 1E+15 "},
    {123456789012345, '.', "123456789012345", " 123456789012345 "},
    {80000.0 / 2540, '.', "31.496062992126", " 31.496062992126 "},
    {1.0 / 3, '.', "0.333333333333333", " .333333333333333 "},
    {1.6 * 38.75, '.', "62", " 62 "},
    {1.6 * 0.03875, ',', "0,062", " ,062 "},
};

TEST(NumberFormat, TextAndItemForms) {
    for (const FormRow& row : kForms) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(NumberText(row.value, row.separator), row.text);
        EXPECT_EQ(NumberItem(row.value, row.separator), row.item);
    }
}

TEST(NumberFormat, GeneralReadingTakesTheUserSeparatorAndFailsOnNoNumber) {
    struct Row {
        const char* text;
        char separator;
        bool ok;
        double value;
    } rows[] = {
        {"12.5", '.', true, 12.5}, {"12,5", ',', true, 12.5}, {" 3 ", '.', true, 3},
        {"-1", '.', true, -1},     {"1e3", '.', true, 1000},  {"3.0", '.', true, 3},
        {"12.5", ',', true, 12.5}, {"3.2", ',', true, 3.2},   {"1,2.5", ',', false, 0},
        {"1.2,5", ',', false, 0},  {"12,5", '.', false, 0},   {"abc", ',', false, 0},
        {"abc", '.', false, 0},    {"", '.', false, 0},
        {"12.5mm", '.', false, 0}, {"1e", '.', false, 0},     {"-", '.', false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        double v = -99;
        EXPECT_EQ(GeneralRead(row.text, row.separator, v), row.ok);
        if (row.ok) {
            EXPECT_DOUBLE_EQ(v, row.value);
        }
    }
    double v = 0;
    EXPECT_TRUE(GeneralReadVariant(corvane::design::Variant(160000.0), ',', v));
    EXPECT_EQ(v, 160000);
}

TEST(NumberFormat, LenientReadingReadsAsFarAsItCan) {
    struct Row {
        const char* text;
        double value;
    } rows[] = {
        {"12.5mm", 12.5}, {"abc", 0}, {"", 0}, {" 1 2", 12}, {"-1", -1}, {"1,5", 1},
        {".5", 0.5},      {"1e2", 100}, {"2e", 2}, {"  -0.125", -0.125},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_DOUBLE_EQ(LenientRead(row.text), row.value);
    }
}

TEST(NumberFormat, RoundingSendsHalvesToTheEvenNeighbour) {
    struct Row {
        double value;
        int expected;
    } rows[] = {{89.5, 90}, {90.5, 90}, {91.5, 92}, {-90.5, -90}, {-0.5, 0}, {126.87, 127}, {-233.2, -233}};
    for (const Row& row : rows) EXPECT_EQ(RoundToInt16(row.value), row.expected) << row.value;
    EXPECT_THROW(RoundToInt16(40000), corvane::base::SectionStop);
    EXPECT_THROW(RoundToInt16(std::numeric_limits<double>::quiet_NaN()), corvane::base::SectionStop);
}

TEST(NumberFormat, ReplacementsKeepTheLength) {
    EXPECT_EQ(ReplaceCommas("1,2,3"), "1.2.3");
    EXPECT_EQ(ReplaceCommas(",,,"), "...");
    EXPECT_EQ(ReplaceCommas("abc"), "abc");
    EXPECT_EQ(ReplaceSpaces("CAP 10N x"), "CAP_10N_x");
}

}  // namespace
