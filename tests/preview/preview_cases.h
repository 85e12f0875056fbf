#pragma once
// The boards whose pictures are held as golden SVGs: exports of the golden cases as they are
// written today, a hand-written board with what those lack (unplated holes, a circle and an arc
// in the cut-outs, a bottom part, a library in another unit), and a tall narrow board (16.5 x 40 mm)
// with an L-shaped part on both sides at quarter and eighth turns.

#include <string>
#include <vector>

namespace corvane::test {

struct PreviewCase {
    std::string name;  // the golden SVG is tests/preview/<name>.svg
    std::string board, library;
};

inline std::vector<PreviewCase> PreviewCases() {
    const std::string golden = std::string(CORVANE_SOURCE_DIR) + "/tests/golden/";
    const std::string here = std::string(CORVANE_SOURCE_DIR) + "/tests/preview/";
    std::vector<PreviewCase> cases;
    for (const char* name : {"demo-idf2-mm", "demo-idf3-thou-areas", "rules-idf2-thou", "rules-idf3-mm-areas-pins"})
        cases.push_back({name, golden + name + "/expected/board.emn", golden + name + "/expected/library.emp"});
    cases.push_back({"narrow", here + "narrow.emn", here + "narrow.emp"});
    cases.push_back({"handmade", here + "handmade.emn", here + "handmade.emp"});
    return cases;
}

inline std::string PreviewGoldenPath(const PreviewCase& c) {
    return std::string(CORVANE_SOURCE_DIR) + "/tests/preview/" + c.name + ".svg";
}

}  // namespace corvane::test
