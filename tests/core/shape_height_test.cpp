#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "library/shape_height.h"
#include "test_support.h"

namespace {

using corvane::design::Variant;
using corvane::design::memory::MemAttribute;
using corvane::design::memory::MemComponent;
using corvane::library::ComponentExtent;
using corvane::library::EntryHeight;
using corvane::library::GeneratedShape;
using corvane::library::PropertyList;
using corvane::library::ReadHeightAndProperties;
using corvane::library::WritePropertyLines;
using corvane::test::AttributesOf;
using corvane::test::TestExport;
using corvane::test::UnitNamed;

void AddAttr(MemComponent& c, std::string name, Variant value) {
    MemAttribute& a = c.attributes.emplace_back();
    a.name = std::move(name);
    a.value = std::move(value);
}

TEST(HeightText, RulesInTheirOrder) {
    using Attrs = std::vector<std::pair<std::string, Variant>>;
    const struct {
        const char* what;
        std::string version;
        Variant hostHeight;
        Attrs attributes;
        std::string attribName;
        std::string unit;
        int16_t defaultOn;
        std::string defaultText;
        char separator;
        std::string expected;
    } rows[] = {
        {"host height in mm", "5.1", 150000.0, {}, "height", "MM", 0, "", '.', "1.5"},
        {"host height as text", "4", std::string("150000"), {}, "height", "MM", 0, "", '.', "1.5"},
        {"no host height", "5.1", -1.0, {}, "height", "MM", 0, "", '.', "0"},
        {"no height, default", "5.1", std::string("-1"), {}, "height", "MM", 1, "2.5", '.', "2.5"},
        {"no height, empty default", "5.1", -1.0, {}, "height", "MM", 1, "", '.', "0"},
        {"default switched off", "5.1", -1.0, {}, "height", "MM", 0, "2.5", '.', "0"},
        {"host before version 4", "3.9", 150000.0, {}, "height", "MM", 0, "", '.', "0"},
        {"cut to 8 characters", "5", 123456.789123, {}, "height", "MM", 0, "", '.', "1.234567"},
        {"comma locale keeps the fraction", "5", 150000.0, {}, "height", "MM", 0, "", ',', "1,5"},
        {"attribute with mm, mm output", "5", -1.0, {{"Height", std::string("3.2mm")}}, "height", "MM", 0, "", '.', "3.2"},
        {"attribute with MM, thou output", "5", -1.0, {{"Height", std::string("3.2mm")}}, "height", "THOU", 0, "", '.', "3.2mm"},
        {"attribute beats host", "5", 150000.0, {{"COMP_HEIGHT", std::string("7")}}, "height", "MM", 0, "", '.', "7"},
        {"later attribute wins", "5", -1.0, {{"Height", 1.0}, {"HEIGHT", 2.5}}, "height", "MM", 0, "", ',', "2,5"},
        {"empty name: every attribute", "5", -1.0, {{"A", std::string("1")}, {"ZOffset", std::string("9")}}, "", "MM", 0, "", '.', "9"},
        {"attribute 0 takes the default", "5", 150000.0, {{"height", std::string("0")}}, "height", "MM", 1, "4", '.', "4"},
    };
    for (const auto& r : rows) {
        TestExport t(r.separator);
        t.host.HostVersion = r.version;
        t.options.HeightAttribName = r.attribName;
        t.options.chkDefaultHeight = r.defaultOn;
        t.options.DefaultHeight = r.defaultText;
        MemComponent c;
        c.height = r.hostHeight;
        for (const auto& [name, value] : r.attributes) AddAttr(c, name, value);
        EXPECT_EQ(ReadHeightAndProperties(t.ctx, c, AttributesOf(c), UnitNamed(r.unit)).heightText, r.expected) << r.what;
    }
}

TEST(HeightText, UnreadableHostHeightOrVersionIsAFailure) {
    TestExport t;
    MemComponent c;
    c.height = std::string("tall");  // reads leniently as 0, which is not -1, but is no number
    EXPECT_THROW(ReadHeightAndProperties(t.ctx, c, AttributesOf(c), UnitNamed("MM")), std::exception);

    TestExport v;
    v.host.HostVersion = "V5";
    MemComponent d;
    EXPECT_THROW(ReadHeightAndProperties(v.ctx, d, AttributesOf(d), UnitNamed("MM")), std::exception);
}

// A new entry asks the host only for what the connection and the placement walk have not read:
// neither the version text again nor the attributes' walk and names, which cannot have changed.
TEST(HeightText, ValuesAlreadyReadAreNotAskedAgain) {
    TestExport t;
    MemComponent c;
    c.height = 150000.0;
    AddAttr(c, "Mfr", std::string("ACME"));
    AddAttr(c, "Height", std::string("2"));
    const corvane::library::AttributeList attributes = AttributesOf(c);
    t.app.fails.FailOn("GetCadstarVersion");
    c.fails.FailOn("GetAttributes");
    for (MemAttribute& a : c.attributes) a.fails.FailOn("GetName");
    const EntryHeight h = ReadHeightAndProperties(t.ctx, c, attributes, UnitNamed("MM"));
    EXPECT_EQ(h.heightText, "2");
    EXPECT_EQ(h.properties, (PropertyList{{"Mfr", "ACME"}}));
}

TEST(Properties, HouseKeepingNamesAndZOffsetAreNoProperties) {
    TestExport t;
    MemComponent c;
    AddAttr(c, "stv_x", std::string("1"));
    AddAttr(c, "CL_Y", std::string("1"));
    AddAttr(c, "Version", std::string("1"));
    AddAttr(c, "drawnby", std::string("me"));
    AddAttr(c, "ZOffset", std::string("0.5mm"));
    AddAttr(c, "Mfr Name", std::string("ACME PARTS"));
    AddAttr(c, "Tolerance", 5.0);
    const EntryHeight h = ReadHeightAndProperties(t.ctx, c, AttributesOf(c), UnitNamed("MM"));
    EXPECT_EQ(h.mountingOffset, 0.5);
    EXPECT_EQ(h.properties, (PropertyList{{"Mfr Name", "ACME PARTS"}, {"Tolerance", "5"}}));
}

TEST(Properties, LinesOfIdf30QuoteSpacesAndDropBareLineBreaks) {
    const PropertyList props{{"Mfr Name", "ACME PARTS"}, {"Note", "\r"}, {"Empty", ""},
                             {"Remark", "two\r\nlines"}, {"Value", "10k"}};
    TestExport t;
    t.options.IDFSyntax = "3.0";
    WritePropertyLines(t.ctx, props);
    EXPECT_EQ(t.library(),
              "PROP \"Mfr Name\" \"ACME PARTS\"\r\n"
              "PROP Empty \r\n"
              "PROP Remark \"two  lines\"\r\n"
              "PROP Value 10k\r\n");

    TestExport idf2;
    WritePropertyLines(idf2.ctx, props);
    EXPECT_EQ(idf2.library(), "");

    TestExport off;
    off.options.IDFSyntax = "3.0";
    off.options.OutputProp = 0;
    WritePropertyLines(off.ctx, props);
    EXPECT_EQ(off.library(), "");
}

TEST(GeneratedShape, ExtentRelativeToThePositionAsAClosedLoop) {
    const auto pts = GeneratedShape(ComponentExtent{900000, 950000, 200000, 100000}, 1000000, 1000000);
    ASSERT_EQ(pts.size(), 5u);
    const double want[5][3] = {{-100000, -50000, 2}, {-100000, 50000, 3}, {100000, 50000, 2},
                               {100000, -50000, 3}, {-100000, -50000, 1}};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(pts[i].x, want[i][0]) << i;
        EXPECT_EQ(pts[i].y, want[i][1]) << i;
        EXPECT_EQ(pts[i].type, want[i][2]) << i;
    }
}

}  // namespace
