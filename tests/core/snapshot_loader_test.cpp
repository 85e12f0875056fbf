#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "design/snapshot_loader.h"

using namespace corvane::design;
using corvane::design::memory::MemApplication;

namespace {

const std::string kDemo = std::string(CORVANE_SOURCE_DIR) + "/examples/demo-board.json";

std::unique_ptr<MemApplication> Load(const std::string& text) { return LoadSnapshotText(text, "snap.json"); }

std::string LoadError(const std::string& text) {
    try {
        Load(text);
    } catch (const SnapshotError& e) {
        return e.what();
    }
    return "(loaded)";
}

// "LINE:COLUMN" of the first occurrence of needle in text.
std::string Where(const std::string& text, const std::string& needle) {
    size_t at = text.find(needle);
    if (at == std::string::npos) return "(needle not found)";
    size_t line = 1, column = 1;
    for (size_t i = 0; i < at; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return std::to_string(line) + ":" + std::to_string(column);
}

// A snapshot whose second component is the given text; the first and the rest are well-formed.
std::string WithComponent(const std::string& component) {
    return R"({"host": {"version": "5.1.23"}, "design": {"components": [
 {"name": "R1", "refName": "0805", "partName": "R", "x": 0, "y": 0},
 )" + component + "]}}";
}

const std::string kGood = R"({"name": "U1", "refName": "SO8", "partName": "P", "x": 1, "y": 2})";

TEST(SnapshotLoader, DemoBoardLoadsEveryCollection) {
    auto app = LoadSnapshot(kDemo);
    ASSERT_TRUE(app->design);
    auto& d = *app->design;
    EXPECT_EQ(app->GetCadstarVersion(), "5.1.23");
    EXPECT_EQ(d.Name(), "examples/demo-board.pcb");
    EXPECT_EQ(d.GetType(), 1);

    ASSERT_EQ(d.layers.size(), 5u);
    EXPECT_EQ(d.layers[2].name, "Assembly Top");
    EXPECT_EQ(d.layers[2].type, 4);
    EXPECT_EQ(d.layers[2].physicalLayer, 1);
    EXPECT_EQ(d.layers[4].thickness, Variant(160000.0));
    EXPECT_EQ(d.layers[1].thickness, Variant(std::string("3500")));  // text stays text

    // Outer loop with a rounded corner, closed by a type-1 point, then the cut-out.
    ASSERT_EQ(d.board.GetCount(), 12);
    EXPECT_EQ(d.board.points[2].type, 7);
    EXPECT_EQ(d.board.points[3].type, 5);
    EXPECT_EQ(d.board.points[6].type, 1);
    EXPECT_EQ(d.board.points[11].type, 1);
    EXPECT_EQ(d.board.points[1].x, 10000000.0);

    auto components = d.GetComponents();
    ASSERT_EQ(components->GetCount(), 14);
    const auto& u1 = d.components[0];
    EXPECT_EQ(u1.name, "U1");
    EXPECT_EQ(u1.refName, "DIP8");
    EXPECT_EQ(u1.part.number, "IC-0001");
    EXPECT_EQ(u1.x, 2000000.0);
    EXPECT_EQ(u1.lowerLeftX, 1510000.0);
    EXPECT_EQ(u1.sizeY, 640000.0);
    EXPECT_EQ(u1.height, Variant(-1.0));
    ASSERT_EQ(u1.pins.size(), 8u);
    EXPECT_EQ(u1.pins[0].side, 3);
    EXPECT_EQ(u1.pins[0].assign.drill, 80000.0);
    ASSERT_EQ(u1.outlines.size(), 1u);
    EXPECT_EQ(u1.outlines[0].layer, "Assembly Top");
    EXPECT_FALSE(u1.outlines[0].open);
    EXPECT_EQ(u1.outlines[0].points.size(), 5u);
    ASSERT_EQ(u1.attributes.size(), 3u);
    EXPECT_EQ(u1.attributes[0].name, "Mfr Name");
    EXPECT_EQ(u1.attributes[0].value, Variant(std::string("ACME PARTS")));

    const auto& u2 = d.components[1];
    EXPECT_EQ(u2.orientation, 900.0);
    EXPECT_TRUE(u2.fixed);
    EXPECT_EQ(u2.height, Variant(175000.0));
    const auto& u3 = d.components[2];
    EXPECT_TRUE(u3.mirrored);
    EXPECT_EQ(u3.height, Variant(std::string("150000")));
    EXPECT_EQ(u3.outlines[0].layer, "Assembly Bottom");
    EXPECT_EQ(d.components[3].partName, "RES 10K");
    EXPECT_EQ(d.components[5].attributes[1].value, Variant(0.8));  // a height given as a number
    EXPECT_EQ(d.components[8].attributes[0].name, "hole");
    EXPECT_EQ(d.components[8].attributes[0].value, Variant(std::string("3.2")));
    EXPECT_EQ(d.components[7].altName, "HDR4");
    EXPECT_TRUE(d.components[13].outlines.empty());

    ASSERT_EQ(d.nets.size(), 4u);
    EXPECT_EQ(d.nets[0].name, "GND");
    EXPECT_EQ(d.nets[0].vias.size(), 3u);
    EXPECT_EQ(d.nets[0].vias[2].assign.drill, 40000.0);
    EXPECT_TRUE(d.nets[2].vias.empty());  // "vias" left out

    ASSERT_EQ(d.areas.size(), 1u);
    EXPECT_EQ(d.areas[0].type, 16);
    EXPECT_EQ(d.areas[0].height, Variant(500000.0));
    EXPECT_EQ(d.areas[0].GetCount(), 5);
}

TEST(SnapshotLoader, OptionalMembersTakeTheirDefaults) {
    auto app = LoadSnapshotText(R"({"host": {"version": "4.0"}, "design": {"components": [
        {"name": "R1", "refName": "0805", "partName": "R", "x": 100, "y": 200}]}})",
                                "/tmp/some snapshot.json");
    auto& d = *app->design;
    EXPECT_EQ(d.name, "/tmp/some snapshot.json");  // the snapshot's own path
    EXPECT_EQ(d.type, 1);
    EXPECT_TRUE(d.layers.empty() && d.board.points.empty() && d.nets.empty() && d.areas.empty());
    const auto& c = d.components.at(0);
    EXPECT_EQ(c.altName, "");
    EXPECT_EQ(c.part.number, "");
    EXPECT_EQ(c.orientation, 0.0);
    EXPECT_FALSE(c.mirrored || c.fixed);
    EXPECT_EQ(c.lowerLeftX, 100.0);  // no extent: a point at the component's position
    EXPECT_EQ(c.lowerLeftY, 200.0);
    EXPECT_EQ(c.sizeX, 0.0);
    EXPECT_EQ(c.height, Variant(-1.0));
    EXPECT_TRUE(c.attributes.empty() && c.pins.empty() && c.outlines.empty());

    auto layer = Load(R"({"host": {"version": "5"}, "design": {"layers": [{"name": "L", "type": 2}]}})");
    EXPECT_EQ(layer->design->layers.at(0).physicalLayer, 0);
    EXPECT_EQ(layer->design->layers.at(0).thickness, Variant(std::string()));
}

TEST(SnapshotLoader, NoDesignMeansTheHostHasNothingOpen) {
    for (const char* text : {R"({"host": {"version": "5.1.23"}})", R"({"host": {"version": "5.1.23"}, "design": null})"}) {
        auto app = Load(text);
        EXPECT_EQ(app->version, "5.1.23");
        EXPECT_FALSE(app->design);
        EXPECT_THROW(app->GetCurrentDesign(), HostError);
    }
}

TEST(SnapshotLoader, ToleratesWhatOtherToolsWrite) {
    // A byte order mark, members of their own, names written with escapes, whole numbers as 2.0,
    // and text in any script.
    auto app = Load("\xEF\xBB\xBF" R"({"generator": {"by": ["x", 1, true, null, {"deep": [1e999]}]},
        "host": {"version": "5.1.23"},
        "design": {"n\u0061me": "/b/\u00e9t\u00e9.pcb", "type": 1.0, "comment": "ignored",
                   "board": [[0, 0, 2.0], [1.5, -2.25, -32768]]}})");
    auto& d = *app->design;
    EXPECT_EQ(d.name, "/b/\xC3\xA9t\xC3\xA9.pcb");
    EXPECT_EQ(d.board.points.at(0).type, 2);
    EXPECT_EQ(d.board.points.at(1).x, 1.5);
    EXPECT_EQ(d.board.points.at(1).y, -2.25);
    EXPECT_EQ(d.board.points.at(1).type, -32768);
}

TEST(SnapshotLoader, VariantsKeepTextAndNumbersApart) {
    struct Row {
        const char* json;
        Variant expected;
    };
    const Row rows[] = {
        {R"("")", std::string()},
        {R"("1,6")", std::string("1,6")},  // converted later by the readers, never here
        {R"("150000")", std::string("150000")},
        {R"(" 3.2mm ")", std::string(" 3.2mm ")},
        {"150000", 150000.0},
        {"1.5e2", 150.0},
        {"-1", -1.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.json);
        std::string v = row.json;
        auto app = Load(R"({"host": {"version": "5"}, "design": {
            "layers": [{"name": "B", "type": 5, "thickness": )" + v + R"(}],
            "components": [{"name": "U", "refName": "P", "partName": "Q", "x": 0, "y": 0, "height": )" + v +
                        R"(, "attributes": [["height", )" + v + R"(]]}],
            "areas": [{"type": 16, "height": )" + v + R"(, "points": []}]}})");
        auto& d = *app->design;
        EXPECT_EQ(d.layers.at(0).thickness, row.expected);
        EXPECT_EQ(d.components.at(0).height, row.expected);
        EXPECT_EQ(d.components.at(0).attributes.at(0).value, row.expected);
        EXPECT_EQ(d.areas.at(0).height, row.expected);
    }
}

TEST(SnapshotLoader, CollectionsBeyondTheSixteenBitLimitsLoad) {
    // The export stops at 32767 with its own message; the loader must not stop first.
    std::string text = R"({"host": {"version": "5"}, "design": {"board": [)";
    for (int i = 0; i < 40000; ++i) text += (i ? ",[" : "[") + std::to_string(i) + ",0,0]";
    text += R"(], "components": [)";
    for (int i = 0; i < 40000; ++i)
        text += std::string(i ? "," : "") + R"({"name":"R)" + std::to_string(i) + R"(","refName":"P","partName":"Q","x":0,"y":0})";
    text += "]}}";
    auto app = Load(text);
    EXPECT_EQ(app->design->board.GetCount(), 40000);
    EXPECT_EQ(app->design->GetComponents()->GetCount(), 40000);
    EXPECT_EQ(app->design->components.back().name, "R39999");
}

// Each bad snapshot gets one line naming the file and the place. A row with `at` expects
// "snap.json:LINE:COLUMN: message" with the place of `at` in the text; one without expects
// "snap.json: message" (a member path and what was wrong with it).
struct Refusal {
    std::string text;
    const char* at;
    std::string message;
};

const Refusal kRefusals[] = {
    // not JSON at all, or broken JSON
    {"", nullptr, ":1:1: the file is empty: expected a JSON object"},
    {"  \n ", nullptr, ":1:1: the file is empty: expected a JSON object"},
    {"PCB design\n", "PCB", "invalid word \"PCB\": expected true, false, null, a number or text"},
    {"{\"host\": {\"version\": \"5\"},\n \"design\": {\"components\": [", nullptr,
     ":2:28: the file ends inside an array: a ']' is missing"},
    {"{\"host\": {\"version\": \"5.1", "\"5.1", "text without its closing '\"'"},
    {R"({"host": {"version": "5"} "design": null})", "\"design\"", "expected ',' or '}' after a member"},
    {R"({"host": {"version": "5"},})", nullptr, ":1:27: expected a member name in double quotes"},
    {R"({"host": {"version": "5"}} x)", "x", "unexpected text after the end of the JSON value"},
    {R"({"host": {"version": "5\q"}})", "\\q", "invalid escape sequence in text"},
    {R"({"host": {"version": "\uD800"}})", "\\uD800", "invalid \\u escape in text: a high surrogate without its low half"},
    {"{\"host\": {\"version\": \"5\t1\"}}", "\t", "control character in text: write it as an escape such as \\n or \\t"},
    {WithComponent(R"({"name": "R)" "\xB5" R"(", "refName": "P", "partName": "Q", "x": 0, "y": 0})"), "\xB5",
     "invalid UTF-8 byte sequence: the snapshot must be UTF-8 text"},
    {WithComponent(R"({"name": "U", "refName": "P", "partName": "Q", "x": NaN, "y": 0})"), "NaN",
     "\"NaN\" is not a JSON number: NaN and infinity cannot be given"},
    {WithComponent(R"({"name": "U", "refName": "P", "partName": "Q", "x": -Infinity, "y": 0})"), "-Inf",
     "\"-Infinity\" is not a JSON number: NaN and infinity cannot be given"},
    {WithComponent(R"({"name": "U", "refName": "P", "partName": "Q", "x": 012, "y": 0})"), "012", "invalid number \"012\""},
    {WithComponent(R"({"name": "U", "refName": "P", "partName": "Q", "x": 1, "y": 0, "mirrored": tru})"), "tru",
     "invalid word \"tru\": expected true, false, null, a number or text"},
    {R"({"host": {"version": "5"}, "extra": )" + std::string(100, '[') + std::string(100, ']') + "}",
     "[[[[", ""},  // message and column filled in below: the 64th bracket
    // the top level
    {"[1, 2]", nullptr, ": expected a JSON object at the top level"},
    {"{}", nullptr, ": missing member \"host\""},
    {R"({"host": {"version": 5}})", nullptr, ": host.version: expected text"},
    {R"({"host": {"version": "5"}, "host": {"version": "5"}})", nullptr, ": member \"host\" given twice"},
    // wrong types, missing and duplicate members, counts
    {WithComponent(R"({"name": "U", "refName": "P", "partName": "Q", "x": "12", "y": 0})"), nullptr,
     ": design.components[1].x: expected a number"},
    {WithComponent(R"({"name": "U", "partName": "Q", "x": 1, "y": 0})"), nullptr,
     ": design.components[1]: missing member \"refName\""},
    {WithComponent(R"({"name": "U", "refName": "P", "partName": "Q", "x": 1, "x": 2, "y": 0})"), nullptr,
     ": design.components[1]: member \"x\" given twice"},
    {WithComponent(R"({"name": "U", "refName": "P", "partName": "Q", "x": 1, "y": 0, "mirrored": 1})"), nullptr,
     ": design.components[1].mirrored: expected true or false"},
    {WithComponent(R"({"name": "U", "refName": "P", "partName": "Q", "x": 1, "y": 0, "height": true})"), nullptr,
     ": design.components[1].height: expected text or a number"},
    {WithComponent(R"({"name": 7, "refName": "P", "partName": "Q", "x": 1, "y": 0})"), nullptr,
     ": design.components[1].name: expected text"},
    {WithComponent("[]"), nullptr, ": design.components[1]: expected an object"},
    {R"({"host": {"version": "5"}, "design": {"components": -1}})", nullptr,
     ": design.components: expected an array of components"},
    {R"({"host": {"version": "5"}, "design": {"nets": [{"name": "GND", "vias": {}}]}})", nullptr,
     ": design.nets[0].vias: expected an array of vias"},
    {R"({"host": {"version": "5"}, "design": {"nets": [{"name": "GND", "vias": [{"x": 0}]}]}})", nullptr,
     ": design.nets[0].vias[0]: missing member \"y\""},
    {WithComponent(R"({"name": "U", "refName": "P", "partName": "Q", "x": 1, "y": 0, "pins": [{"side": 3, "x": 0}]})"),
     nullptr, ": design.components[1].pins[0]: missing member \"y\""},
    {WithComponent(R"({"name": "U", "refName": "P", "partName": "Q", "x": 1, "y": 0, "pins": [{"side": 65536, "x": 0, "y": 0}]})"),
     nullptr, ": design.components[1].pins[0].side: expected a whole number from -32768 to 32767"},
    {WithComponent(R"({"name": "U", "refName": "P", "partName": "Q", "x": 1, "y": 0, "attributes": [["hole"]]})"),
     nullptr, ": design.components[1].attributes[0]: expected an attribute [name, value]"},
    {WithComponent(R"({"name": "U", "refName": "P", "partName": "Q", "x": 1, "y": 0, "size": [1, 2, 3]})"), nullptr,
     ": design.components[1].size: expected a pair of numbers [x, y]"},
    {WithComponent(R"({"name": "U", "refName": "P", "partName": "Q", "x": 1, "y": 0, "outlines": [{"layer": "A", "points": [[0, 0, 0], [1, 1]]}]})"),
     nullptr, ": design.components[1].outlines[0].points[1]: expected a point [x, y, ptType]"},
    // huge numbers and codes that do not fit
    {WithComponent(R"({"name": "U", "refName": "P", "partName": "Q", "x": 1e400, "y": 0})"), nullptr,
     ": design.components[1].x: number out of range"},
    {R"({"host": {"version": "5"}, "design": {"board": [[0, 0, 0], [0, 0, 70000]]}})", nullptr,
     ": design.board[1][2]: expected a whole number from -32768 to 32767"},
    {R"({"host": {"version": "5"}, "design": {"board": [[0, 0, 0], [0, 0, 1.5]]}})", nullptr,
     ": design.board[1][2]: expected a whole number from -32768 to 32767"},
    {R"({"host": {"version": "5"}, "design": {"board": [[0, 0, 0], [0, 0, 0, 0]]}})", nullptr,
     ": design.board[1]: expected a point [x, y, ptType]"},
    {R"({"host": {"version": "5"}, "design": {"board": [5]}})", nullptr, ": design.board[0]: expected a point [x, y, ptType]"},
    {R"({"host": {"version": "5"}, "design": {"layers": [{"name": "L", "type": 3000000000}]}})", nullptr,
     ": design.layers[0].type: expected a whole number from -2147483648 to 2147483647"},
    {R"({"host": {"version": "5"}, "design": {"type": -1e300}})", nullptr,
     ": design.type: expected a whole number from -2147483648 to 2147483647"},
    {R"({"host": {"version": "5"}, "design": {"areas": [{"type": 16, "height": [], "points": []}]}})", nullptr,
     ": design.areas[0].height: expected text or a number"},
};

TEST(SnapshotLoader, RefusesBadSnapshotsWithOneLineNamingThePlace) {
    for (const Refusal& row : kRefusals) {
        SCOPED_TRACE(row.text.substr(0, 120));
        std::string expected = "snap.json" + row.message;
        if (row.at) expected = "snap.json:" + Where(row.text, row.at) + ": " + row.message;
        if (row.at && row.message.empty()) {
            // The 65th opening bracket is one level too deep (the top-level object is the first).
            size_t col = row.text.find('[') + 64;
            expected = "snap.json:1:" + std::to_string(col) + ": nesting deeper than 64 levels";
        }
        EXPECT_EQ(LoadError(row.text), expected);
    }
}

TEST(SnapshotLoader, LineAndColumnCountCharactersNotBytes) {
    // "é" is two bytes but one column; the fault is the 1 on line 3.
    EXPECT_EQ(LoadError("{\"host\": {\"version\": \"5\"},\n \"design\": {\"name\": \"\xC3\xA9t\xC3\xA9\",\n"
                        "  \"comment\": \"\xC3\xA9\" 1}}"),
              "snap.json:3:18: expected ',' or '}' after a member");
}

class SnapshotFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // One directory per test and process: ctest runs the tests of this suite side by side.
        dir_ = std::filesystem::path(::testing::TempDir()) /
               ("corvane_snapshot_loader_test_" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string Write(const std::string& name, const std::string& text) {
        std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    static std::string ErrorOf(const std::string& path) {
        try {
            LoadSnapshot(path);
        } catch (const SnapshotError& e) {
            return e.what();
        }
        return "(loaded)";
    }
    std::filesystem::path dir_;
};

TEST_F(SnapshotFiles, RefusesFilesThatCannotBeSnapshots) {
    std::string missing = (dir_ / "missing.json").string();
    EXPECT_EQ(ErrorOf(missing), missing + ": cannot open the file: No such file or directory");
    EXPECT_EQ(ErrorOf(dir_.string()), dir_.string() + ": not a regular file");

    // A 2 GB file is refused from its size alone (sparse here, so the test writes nothing).
    std::string huge = Write("huge.json", "{");
    std::filesystem::resize_file(huge, uintmax_t{2} << 30);
    EXPECT_EQ(ErrorOf(huge), huge + ": the file holds 2147483648 bytes; a snapshot may hold at most 1073741824 bytes (1 GiB)");
}

TEST_F(SnapshotFiles, LocatesAFaultLateInALargeFile) {
    // Large enough that the loader has given back the text it passed before it meets the fault.
    std::string text = "{\"host\": {\"version\": \"5\"}, \"design\": {\"components\": [\n";
    for (int i = 0; i < 120000; ++i)
        text += R"({"name":"R)" + std::to_string(i) + R"(","refName":"0805","partName":"RES","x":1000000,"y":2000000},)" + "\n";
    text += R"({"name":"U1","refName":"SO8","partName":"X","x":1,"y":2 "z":3}]}})";
    ASSERT_GT(text.size(), size_t{8} << 20);
    std::string expected = ":120002:57: expected ',' or '}' after a member";
    EXPECT_EQ(ErrorOf(Write("late.json", text)), (dir_ / "late.json").string() + expected);
    EXPECT_EQ(LoadError(text), "snap.json" + expected);
}

}  // namespace
