// The STEP files read back with OpenCASCADE's DRAW (occt-draw), a CAD kernel the program does not
// link: every placed shape is a valid solid, the board's volume is its outline's area less the
// cut-outs and holes times its thickness within 1e-6, each part sits at its place, and the
// occurrences carry the designators. All cases go through one occt-draw run; without occt-draw
// the tests are skipped.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <set>
#include <span>
#include <stdexcept>
#include <sstream>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

#include "base/file_output.h"
#include "cli/cli_app.h"
#include "idf/idf_checker.h"
#include "idf/idf_reader.h"
#include "idf/step_writer.h"

namespace fs = std::filesystem;

namespace {

using corvane::idf::LoopPoint;

struct Shape {
    std::string name;
    bool valid = false;
    int solids = 0;
    double volume = 0;
    double box[6] = {};  // x0 y0 z0 x1 y1 z1
};

struct Case {
    std::string name, board, library, step;
    double boardVolume = 0;           // mm3, from the IDF files
    std::vector<std::string> names;   // "board", then the designators that have a library entry
};

std::string FindOcctDraw() {
    if (const char* given = std::getenv("CORVANE_OCCT_DRAW")) return given;
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        std::error_code ec;
        if (!dir.empty() && fs::is_regular_file(fs::path(dir) / "occt-draw", ec)) return (fs::path(dir) / "occt-draw").string();
    }
    return std::string();
}

double MillimetresPer(const std::string& unit) {
    if (unit == "THOU") return 0.0254;
    if (unit == "INCH") return 25.4;
    return 1;
}

// What the files say the board solid must hold, worked out without the model's code: the checker's
// area of each loop, a full circle per distinct drilled hole (a hole repeated is one hole).
void ExpectFromFiles(Case& c) {
    std::vector<corvane::idf::Violation> ignored;
    const auto board = corvane::idf::ReadBoardText(corvane::idf::ReadWholeFile(c.board), c.board, ignored);
    const auto library = corvane::idf::ReadLibraryText(corvane::idf::ReadWholeFile(c.library), c.library, ignored);
    const double k = MillimetresPer(board.header.units);
    const auto& points = board.outlines.front().points;
    double area = 0;
    for (size_t b = 0; b < points.size();) {
        size_t e = b + 1;
        while (e < points.size() && points[e].loop == points[b].loop) ++e;
        // A full circle (its centre, then a point on it with 360) is the checker's own case, not
        // an area's.
        double a = std::fabs(corvane::idf::SignedArea(std::span<const LoopPoint>(points.data() + b, e - b)));
        if (e - b == 2 && std::fabs(points[b + 1].angle) == 360) {
            const double r = std::hypot(points[b + 1].x - points[b].x, points[b + 1].y - points[b].y);
            a = std::numbers::pi * r * r;
        }
        area += b == 0 ? a : -a;
        b = e;
    }
    std::set<std::tuple<double, double, double>> holes;
    for (const auto& h : board.holes) holes.insert({h.x, h.y, h.diameter});
    for (const auto& [x, y, d] : holes) area -= std::numbers::pi * d * d / 4;
    c.boardVolume = area * board.outlines.front().thickness * k * k * k;
    std::set<std::pair<std::string, std::string>> entries;
    for (const auto& e : library.entries) entries.insert({e.geometry, e.part});
    c.names = {"board"};
    for (const auto& p : board.placements)
        if (entries.count({p.package, p.part})) c.names.push_back(p.refdes);
}

class OcctReadBack : public testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite() {
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }
    static void ReadBack();
    void SetUp() override {
        if (!skip_.empty()) GTEST_SKIP() << skip_;
        ASSERT_TRUE(failure_.empty()) << failure_;
    }
    static const std::vector<Shape>& Shapes(const std::string& name) { return shapes_[name]; }
    static const Case& CaseNamed(const std::string& name) {
        for (const Case& c : cases_)
            if (c.name == name) return c;
        throw std::logic_error("no case " + name);
    }

    static inline std::string skip_, failure_;
    static inline fs::path dir_;
    static inline std::vector<Case> cases_;
    static inline std::map<std::string, std::vector<Shape>> shapes_;
};

std::string Export(const fs::path& dir, const std::string& stem, std::vector<std::string> flags, std::string& failure) {
    const std::string board = (dir / (stem + ".emn")).string();
    std::vector<std::string> args = {"export", std::string(CORVANE_SOURCE_DIR) + "/examples/demo-board.json", "--board-file", board,
                                     "--library-file", (dir / (stem + ".emp")).string(), "--report-file",
                                     (dir / (stem + ".irp")).string(), "--overwrite"};
    args.insert(args.end(), flags.begin(), flags.end());
    corvane::base::FixedRegional regional('.', corvane::base::DateTime{2026, 12, 13, 9, 5, 7});
    corvane::cli::CliEnvironment env;
    env.regional = &regional;
    std::ostringstream out, err;
    if (corvane::cli::RunCli(args, out, err, env) != 0) failure += "export " + stem + " failed: " + err.str();
    return board;
}

void OcctReadBack::SetUpTestSuite() {
    try {
        ReadBack();
    } catch (const std::exception& e) {
        failure_ = std::string("reading back failed: ") + e.what();
    }
}

void OcctReadBack::ReadBack() {
    const std::string draw = FindOcctDraw();
    if (draw.empty()) {
        skip_ = "occt-draw not found (Debian: apt-get install occt-draw libocct-draw-dev): OpenCASCADE read-back skipped";
        return;
    }
    // CTest runs each test of the suite in a process of its own, side by side: each has its folder.
    dir_ = fs::path(testing::TempDir()) / ("step-occt-" + std::to_string(getpid()));
    const fs::path& dir = dir_;
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string golden = std::string(CORVANE_TEST_DIR) + "/golden/";
    const std::string step = std::string(CORVANE_TEST_DIR) + "/step/";
    const std::string strict = Export(dir, "sample-strict", {"--strict", "--idf", "3.0"}, failure_);
    const std::string plain = Export(dir, "sample-default", {}, failure_);
    // The model an export writes beside its files.
    const std::string exported = Export(dir, "sample-export", {"--step"}, failure_);
    cases_ = {
        {"sample-strict", strict, corvane::idf::DefaultLibraryPath(strict), "", 0, {}},
        // The window's start values: IDF 2.0, not strict.
        {"sample-default", plain, corvane::idf::DefaultLibraryPath(plain), "", 0, {}},
        {"thou-areas", golden + "demo-idf3-thou-areas/expected/board.emn", golden + "demo-idf3-thou-areas/expected/library.emp", "", 0, {}},
        {"inch-comma", golden + "rules-idf3-inch-comma/expected/board.emn", golden + "rules-idf3-inch-comma/expected/library.emp", "", 0, {}},
        {"handmade", step + "handmade.emn", step + "handmade.emp", "", 0, {}},
        {"sample-export", exported, corvane::idf::DefaultLibraryPath(exported), (dir / "sample-export.step").string(), 0, {}},
    };
    if (!failure_.empty()) return;
    std::string script = "pload ALL\n";
    for (Case& c : cases_) {
        ExpectFromFiles(c);
        if (c.step.empty()) {
            c.step = (dir / (c.name + ".step")).string();
            const auto model = corvane::idf::StepModelFromFiles(c.board, c.library, {c.name + ".step", "test"});
            int error = 0;
            EXPECT_TRUE(corvane::base::WriteWholeFile(c.step, model.text, error)) << c.step;
        }
        script += "ReadStep D " + c.step + "\nputs \"CASE " + c.name + "\"\nset top [lindex [XGetFreeShapes D] 0]\n"
                  "for {set i 1} {1} {incr i} {\n"
                  "  if {[catch {GetName D $top:$i} name]} break\n"
                  "  XGetShape s D $top:$i\n"
                  "  set valid [expr {[string first {seems to be valid} [checkshape s]] >= 0}]\n"
                  "  regexp {SOLID +: +([0-9]+)} [nbshapes s] -> solids\n"
                  "  regexp {Mass : (\\S+)} [vprops s -full] -> volume\n"
                  "  bounding s -noTriangulation -optimal -save x0 y0 z0 x1 y1 z1\n"
                  "  puts \"SHAPE\\t$name\\t$valid\\t$solids\\t$volume\\t[dval x0]\\t[dval y0]\\t[dval z0]\\t[dval x1]\\t[dval y1]\\t[dval z1]\"\n"
                  "}\nClose D\n";
    }
    const fs::path scriptFile = dir / "read-back.tcl", output = dir / "read-back.txt";
    std::ofstream(scriptFile) << script << "exit\n";
    const std::string command = "\"" + draw + "\" -b -f \"" + scriptFile.string() + "\" > \"" + output.string() + "\" 2>&1";
    if (std::system(command.c_str()) != 0) {
        failure_ = "occt-draw failed: " + corvane::idf::ReadWholeFile(output.string());
        return;
    }
    std::ifstream in(output);
    std::string line, current;
    while (std::getline(in, line)) {
        if (line.rfind("CASE ", 0) == 0) current = line.substr(5);
        if (line.rfind("SHAPE\t", 0) != 0) continue;
        std::stringstream fields(line.substr(6));
        Shape s;
        std::string valid;
        std::getline(fields, s.name, '\t');
        fields >> valid >> s.solids >> s.volume;
        for (double& v : s.box) fields >> v;
        s.valid = valid == "1";
        shapes_[current].push_back(s);
    }
}

// Every case: a valid solid per occurrence, named by its designator, and a board of the right
// volume.
TEST_F(OcctReadBack, EveryPlacedPartIsAValidSolidNamedByItsDesignator) {
    for (const Case& c : cases_) {
        SCOPED_TRACE(c.name);
        const auto& shapes = Shapes(c.name);
        std::vector<std::string> names;
        for (const Shape& s : shapes) {
            names.push_back(s.name);
            EXPECT_TRUE(s.valid) << s.name;
            EXPECT_GE(s.solids, 1) << s.name;
            EXPECT_GT(s.volume, 0) << s.name;
        }
        EXPECT_EQ(names, c.names);
        ASSERT_FALSE(shapes.empty());
        EXPECT_NEAR(shapes.front().volume, c.boardVolume, 1e-6 * c.boardVolume);
        // The board lies between z = 0 and its thickness; every part above or below it.
        EXPECT_NEAR(shapes.front().box[2], 0, 1e-6);
        for (size_t i = 1; i < shapes.size(); ++i)
            EXPECT_TRUE(shapes[i].box[2] >= shapes.front().box[5] - 1e-6 || shapes[i].box[5] <= 1e-6) << shapes[i].name;
    }
}

// Parts at their places: turned, mirrored for the bottom as KiCad's and FreeCAD's readers do,
// lifted by the mounting offset; a second body and a hole through the first; a library in thou;
// a part of height 0 made 0.01 mm high.
TEST_F(OcctReadBack, PartsStandWhereTheBoardFilePlacesThem) {
    struct Expected {
        const char* name;
        int solids;
        double volume;
        double box[6];
    };
    const double pi = std::numbers::pi;
    const Expected expected[] = {
        {"U1", 1, 100, {25, 43, 1.6, 35, 48, 3.6}},
        {"U2", 1, 100, {58, 15, -2.5, 63, 25, -0.5}},
        {"U3", 1, 100, {9.669872981, 10.767949192, -2, 20.830127019, 20.098076211, 0}},
        {"C1", 2, (64 - pi * 2.25 + 4) * 3, {52, 41, 2.6, 64, 49, 5.6}},
        {"D1", 1, pi * 2.25 * 0.01, {68.5, 28.5, -0.01, 71.5, 31.5, 0}},
        {"J1", 1, (200 * 50 + pi * 100 * 100 / 2) * 100 * std::pow(0.0254, 3), {45, 27.46, 1.6, 48.81, 32.54, 4.14}},
    };
    const auto& shapes = Shapes("handmade");
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        const Shape* s = nullptr;
        for (const Shape& shape : shapes)
            if (shape.name == e.name) s = &shape;
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->solids, e.solids);
        EXPECT_NEAR(s->volume, e.volume, 1e-6 * e.volume);
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(s->box[i], e.box[i], 1e-5) << "box value " << i;
    }
    const double boardArea = 80 * 60 - (400 - pi * 100) - pi * 25 - (40 + pi * 4) - pi * 1.6 * 1.6 - pi;
    EXPECT_NEAR(shapes.front().volume, boardArea * 1.6, 1e-6 * boardArea);
}

}  // namespace
