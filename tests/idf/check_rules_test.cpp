// What the IDF readers mechanical engineers use refuse, or must never meet although they let it
// pass, one small file a rule in check_rules/; and what IDF allows and other exporters write, which
// the check must pass. Each file is checked with base.emn or base.emp as its other half; the
// readers' own verdicts on these files are in the comments (KiCad 6's idf2vrml, FreeCAD 0.20).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "idf/idf_checker.h"
#include "idf/idf_input.h"

namespace {

namespace fs = std::filesystem;

struct Rule {
    const char* file;     // in check_rules/: a board file (.emn) or a library file (.emp)
    const char* expected; // the one violation as `check` prints it, or "" for none
};

const Rule kRules[] = {
    // Refused by idf2vrml.
    {"keepout-with-void.emn",
     "keepout-with-void.emn:22: section .PLACE_KEEPOUT holds one loop; loop 1 is a second one (a void or another "
     "shape needs a section of its own)"},
    {"entry-two-loops.emp", "entry-two-loops.emp:11: a library entry holds one loop, the part's outline; loop 1 is a "
                            "second one"},
    {"idf2-place-outline-head.emn",
     "idf2-place-outline-head.emn:16: IDF 2.0 .PLACE_OUTLINE has no head record: its records are points"},
    {"idf2-route-keepout-all.emn",
     "idf2-route-keepout-all.emn:16: routing layers \"ALL\" are not TOP, BOTTOM or BOTH (IDF 2.0)"},
    {"keepout-without-head.emn", "keepout-without-head.emn:15: section .PLACE_KEEPOUT has no head record"},
    {"hole-zero.emn", "hole-zero.emn:16: drilled hole diameter \"0\" is below 0.001 mm, the least a reader drills"},
    {"designator-twice.emn",  // "SIDE value has changed"
     "designator-twice.emn:21: reference designator R1 is placed twice (first on line 19)"},
    {"loop-not-closed.emp", "loop-not-closed.emp:9: loop 0 is not closed: its last point is not its first"},
    {"property-twice.emp", "property-twice.emp:12: property \"Mfr\" is given twice in one library entry"},
    {"comment-before-header.emp",
     "comment-before-header.emp:1: comment line before .HEADER; the file starts with its header"},
    // Read by idf2vrml with a warning, refused by FreeCAD's import.
    {"circle-radius-zero.emp", "circle-radius-zero.emp:6: loop 0 is a circle of radius 0"},
    {"loop-two-points.emp",
     "loop-two-points.emp:6: loop 0 has fewer than three distinct points and is no full circle"},
    {"part-no-area.emp", "part-no-area.emp:6: loop 0 encloses no area"},
    {"cutout-on-the-outline.emn",  // KiCad 6 writes it for a rectangle on the board edge layer
     "cutout-on-the-outline.emn:12: loop 1 (a cut-out) does not lie inside the board outline, loop 0"},
    {"comment-after-placement.emn", "comment-after-placement.emn:22: comment line after the placement section"},
    // Read by both, but not what the files mean: FreeCAD drills the centre once.
    {"holes-one-centre.emn", "holes-one-centre.emn:17: drilled hole at (10, 12) has the centre of the hole on line 16"},
    // Read by both, and never met by a conforming reader.
    {"hole-small-thou.emn",
     "hole-small-thou.emn:16: drilled hole diameter \"0.03\" is below 0.03937 thou (0.001 mm), the least a reader "
     "drills"},
    {"coordinate-far.emn",
     "coordinate-far.emn:20: x \"2e9\" is out of range: IDF coordinates lie within -1e9 and 1e9"},
    {"designator-blank-unquoted.emn",
     "designator-blank-unquoted.emn:19: placement record needs 3 fields (package, part number, reference "
     "designator), has 4"},
    // What IDF allows: both readers take these.
    {"comments-and-empty-sections.emn", ""},
    {"idf2-areas.emn", ""},
    {"designators-quoted-and-none.emn", ""},
    {"library-in-thou.emp", ""},
    {"arcs-of-180.emp", ""},
};

TEST(CheckRules, OneFileARule) {
    const fs::path dir = fs::path(CORVANE_TEST_DIR) / "idf" / "check_rules";
    for (const Rule& rule : kRules) {
        SCOPED_TRACE(rule.file);
        const bool library = fs::path(rule.file).extension() == ".emp";
        const fs::path board = library ? dir / "base.emn" : dir / rule.file;
        const fs::path entries = library ? dir / rule.file : dir / "base.emp";
        corvane::idf::IdfInput boardInput = corvane::idf::IdfInput::FromFile(board.string());
        corvane::idf::IdfInput libraryInput = corvane::idf::IdfInput::FromFile(entries.string());
        const corvane::idf::CheckResult result = corvane::idf::CheckIdf(boardInput, libraryInput, 10);
        std::string listing;
        for (const corvane::idf::Violation& v : result.listed)
            listing += fs::path(v.file).filename().string() + ":" + std::to_string(v.line) + ": " + v.reason + "\n";
        EXPECT_EQ(listing, *rule.expected ? std::string(rule.expected) + "\n" : std::string());
    }
}

}  // namespace
