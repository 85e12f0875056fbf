// Strict exports read back with the IDF reader: the checker finds nothing in any strict golden
// file, and the files hold the design's geometry (placement positions, board outline and area
// points) within 1e-9 in output units, over the golden designs and a generated one.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_app.h"
#include "design/snapshot_loader.h"
#include "idf/idf_checker.h"
#include "idf/idf_reader.h"
#include "outline/arc_geometry.h"

namespace fs = std::filesystem;

namespace {

using corvane::idf::LoopPoint;

TEST(StrictGolden, CheckerFindsNoViolationInAnyStrictGoldenFile) {
    int checked = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(CORVANE_TEST_DIR) / "golden")) {
        const std::string name = entry.path().filename().string();
        const fs::path expected = entry.path() / "expected";
        if (name.rfind("strict-", 0) != 0 || !fs::exists(expected / "board.emn")) continue;
        SCOPED_TRACE(name);
        const auto violations =
            corvane::idf::CheckIdfFiles((expected / "board.emn").string(), (expected / "library.emp").string());
        EXPECT_EQ(corvane::idf::CheckSummary(violations), "IDF check: no violations");
        ++checked;
    }
    EXPECT_GE(checked, 3);
}

struct Design {
    const char* name;
    std::string path;  // snapshot
    std::vector<std::string> flags;
    double divisor;    // design units per output unit
};

// The point of the host list within 1e-9 of (x, y), in output units.
bool HasPoint(const std::vector<corvane::outline::RawPoint>& host, double divisor, double x, double y) {
    for (const auto& p : host)
        if (std::fabs(p.x / divisor - x) <= 1e-9 && std::fabs(p.y / divisor - y) <= 1e-9) return true;
    return false;
}

bool HasPoint(const std::vector<LoopPoint>& file, double divisor, double x, double y) {
    for (const LoopPoint& p : file)
        if (std::fabs(p.x - x / divisor) <= 1e-9 && std::fabs(p.y - y / divisor) <= 1e-9) return true;
    return false;
}

template <class Indexed>
std::vector<corvane::outline::RawPoint> HostPoints(Indexed& owner) {
    return corvane::outline::ReadIndexedPoints(owner, static_cast<int16_t>(owner.GetCount()));
}

void ExpectSameGeometry(const Design& d) {
    SCOPED_TRACE(d.name);
    const fs::path dir = fs::path(testing::TempDir()) / (std::string("strict-round-trip-") + d.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string board = (dir / "board.emn").string(), library = (dir / "library.emp").string();
    std::vector<std::string> args = {"export", d.path, "--board-file", board, "--library-file", library,
                                     "--report-file", (dir / "report.irp").string(), "--strict"};
    args.insert(args.end(), d.flags.begin(), d.flags.end());
    corvane::base::FixedRegional regional('.', corvane::base::DateTime{2026, 12, 13, 9, 5, 7});
    corvane::cli::CliEnvironment env;
    env.regional = &regional;
    std::ostringstream out, err;
    ASSERT_EQ(corvane::cli::RunCli(args, out, err, env), 0) << err.str();

    std::vector<corvane::idf::Violation> violations;
    const corvane::idf::BoardModel model =
        corvane::idf::ReadBoardText(corvane::idf::ReadWholeFile(board), board, violations);
    EXPECT_TRUE(corvane::idf::CheckIdfFiles(board, library).empty());

    auto app = corvane::design::LoadSnapshot(d.path);
    corvane::design::Design& design = *app->GetCurrentDesign();

    const corvane::idf::LibraryModel lib =
        corvane::idf::ReadLibraryText(corvane::idf::ReadWholeFile(library), library, violations);
    std::map<std::pair<std::string, std::string>, const corvane::idf::LibraryEntry*> entries;
    for (const auto& e : lib.entries) entries[{e.geometry, e.part}] = &e;

    // Every placement sits where its component does; and the library entry written for the
    // first component of a part type holds that component's outline points (or the corners of its
    // extent, for a generated shape), turned back by a quarter-turn rotation and mirrored for the
    // bottom side. Other rotations are rounded to thousandths by the writer and not compared.
    std::map<std::string, const corvane::idf::Placement*> placed;
    for (const auto& p : model.placements) placed[p.refdes] = &p;
    std::map<std::pair<std::string, std::string>, bool> entryCompared;
    auto components = design.GetComponents();
    corvane::design::Component* c = nullptr;
    size_t found = 0, entriesCompared = 0;
    while (components->Next(c)) {
        const auto it = placed.find(c->Name());
        if (it == placed.end()) continue;
        ++found;
        const corvane::idf::Placement& p = *it->second;
        EXPECT_NEAR(p.x, c->GetPositionX() / d.divisor, 1e-9) << c->Name();
        EXPECT_NEAR(p.y, c->GetPositionY() / d.divisor, 1e-9) << c->Name();

        const std::pair<std::string, std::string> key{p.package, p.part};
        if (entryCompared[key]) continue;
        entryCompared[key] = true;
        const double turns = c->GetOrientation() / 900;
        if (turns != std::floor(turns) || !entries.count(key)) continue;
        const int quarter = static_cast<int>(std::fmod(std::fmod(turns, 4) + 4, 4));
        const bool bottom = c->GetMirrored();
        // A design point relative to the component, as the entry holds it.
        const auto inEntry = [&](double x, double y) {
            x = (x - c->GetPositionX()) / d.divisor;
            y = (y - c->GetPositionY()) / d.divisor;
            if (bottom) x = -x;
            for (int q = 0; q < quarter; ++q) {  // by -90 degrees on the top, +90 on the bottom
                const double t = x;
                x = bottom ? -y : y;
                y = bottom ? t : -t;
            }
            return std::pair<double, double>{x, y};
        };
        std::vector<corvane::outline::RawPoint> candidates;
        auto outlines = c->GetOutlines();
        corvane::design::Outline* o = nullptr;
        while (outlines->Next(o)) {
            o->Reset();
            corvane::design::Point* pt = nullptr;
            while (o->NextPt(pt)) {
                const auto [x, y] = inEntry(pt->GetPositionX(), pt->GetPositionY());
                candidates.push_back({x, y, 0, 0});
            }
        }
        const double x0 = c->GetLowerLeftX(), y0 = c->GetLowerLeftY();
        for (const double x : {x0, x0 + c->GetSizeX()})
            for (const double y : {y0, y0 + c->GetSizeY()}) {
                const auto [ex, ey] = inEntry(x, y);
                candidates.push_back({ex, ey, 0, 0});
            }
        ++entriesCompared;
        for (const LoopPoint& lp : entries[key]->points)
            EXPECT_TRUE(HasPoint(candidates, 1, lp.x, lp.y)) << library << " line " << lp.line;
    }
    EXPECT_EQ(found, model.placements.size());
    EXPECT_GT(entriesCompared, 0u);

    // The board outline: every point of the file is a point of the design (a circle's centre
    // included), and every point of the design's loops is in the file, but for the far point of
    // a circle drawn as two half arcs (between two centres), which the IDF circle does not need.
    ASSERT_FALSE(model.outlines.empty());
    const auto& outline = model.outlines.front().points;
    const auto host = HostPoints(*design.GetBoard());
    for (const LoopPoint& p : outline) EXPECT_TRUE(HasPoint(host, d.divisor, p.x, p.y)) << "line " << p.line;
    const auto centre = [&host](size_t i) { return host[i].type == corvane::outline::kPtArcCentre; };
    for (size_t i = 0; i < host.size(); ++i) {
        if (centre(i) || (i > 0 && i + 1 < host.size() && centre(i - 1) && centre(i + 1))) continue;
        EXPECT_TRUE(HasPoint(outline, d.divisor, host[i].x, host[i].y)) << host[i].x << " " << host[i].y;
    }

    // Every point of an area the file holds is a point of one of the design's areas, except the
    // middle of a split arc, which lies on the arc.
    std::vector<corvane::outline::RawPoint> areaPoints;
    auto areas = design.GetAreas();
    corvane::design::Area* a = nullptr;
    while (areas->Next(a)) {
        const auto pts = HostPoints(*a);
        areaPoints.insert(areaPoints.end(), pts.begin(), pts.end());
    }
    for (size_t i = 1; i < model.outlines.size(); ++i) {
        const auto& points = model.outlines[i].points;
        for (size_t k = 0; k < points.size(); ++k) {
            // The middle of a split arc: the point before the end of the second half.
            const bool splitMiddle = k + 1 < points.size() && points[k].angle != 0 && points[k + 1].angle == points[k].angle;
            if (splitMiddle) continue;
            EXPECT_TRUE(HasPoint(areaPoints, d.divisor, points[k].x, points[k].y)) << "line " << points[k].line;
        }
    }
}

TEST(StrictRoundTrip, FilesHoldTheDesignsGeometry) {
    const std::string root = CORVANE_SOURCE_DIR;
    const std::vector<Design> designs = {
        {"rules-mm", root + "/tests/golden/shared/rules.json", {"--idf", "3.0", "--areas", "--pins"}, 100000},
        {"rules-thou", root + "/tests/golden/shared/rules.json", {"--idf", "3.0", "--units", "thou"}, 2540},
        {"demo-idf2", root + "/examples/demo-board.json", {"--areas"}, 100000},
        {"clockwise-board", root + "/tests/golden/strict-idf3-mm-comma/design.json", {"--idf", "3.0", "--areas"}, 100000},
    };
    for (const Design& d : designs) ExpectSameGeometry(d);
}

#ifdef CORVANE_GEN_DESIGN
TEST(StrictRoundTrip, GeneratedDesign) {
#ifndef CORVANE_GEN_DESIGN
    GTEST_SKIP() << "the design generator is not built here";
#else
    const fs::path design = fs::path(testing::TempDir()) / "strict-generated.json";
    const std::string command = std::string(CORVANE_GEN_DESIGN) + " 300 " + design.string() + " --seed 7";
    ASSERT_EQ(std::system(command.c_str()), 0);
    ExpectSameGeometry({"generated", design.string(), {"--idf", "3.0", "--units", "thou", "--pins"}, 2540});
#endif
}
#endif

}  // namespace
