// The folders of src/ stand on floors, and a source includes headers of its own folder and of the
// floors below it only, so that no two folders reach each other and a newcomer can tell from the
// table which folder may use which. The table is layers.txt beside this test; the architecture page
// shows the same floors.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Floor {
    std::vector<std::string> folders;
    std::string holds;  // what the folders hold, as the architecture page shows it
};

struct LayerTable {
    std::vector<Floor> floors;                              // the top floor first
    std::set<std::pair<std::string, std::string>> allowed;  // on one floor: from -> to
    std::vector<std::string> problems;                      // lines of the table that do not read

    // 0 for the top floor; -1 for a folder the table does not list.
    int FloorOf(const std::string& folder) const {
        for (size_t i = 0; i < floors.size(); ++i) {
            const auto& folders = floors[i].folders;
            if (std::find(folders.begin(), folders.end(), folder) != folders.end()) return static_cast<int>(i);
        }
        return -1;
    }
};

std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// A floor line is "folder folder | what they hold"; an allowance is "from -> to"; "#" starts a
// comment.
LayerTable ParseLayerTable(std::istream& in) {
    LayerTable table;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        line = Trim(line.substr(0, line.find('#')));
        if (line.empty()) continue;
        const std::string where = "layers.txt:" + std::to_string(number) + ": ";
        if (const size_t arrow = line.find("->"); arrow != std::string::npos) {
            const std::vector<std::string> from = Words(line.substr(0, arrow));
            const std::vector<std::string> to = Words(line.substr(arrow + 2));
            if (from.size() != 1 || to.size() != 1) {
                table.problems.push_back(where + "an allowance names one folder on each side of \"->\"");
                continue;
            }
            const int fromFloor = table.FloorOf(from[0]);
            if (fromFloor < 0 || fromFloor != table.FloorOf(to[0]))
                table.problems.push_back(where + from[0] + " and " + to[0] + " are not two folders of one floor above");
            table.allowed.insert({from[0], to[0]});
            continue;
        }
        const size_t bar = line.find('|');
        Floor floor{Words(line.substr(0, bar)), bar == std::string::npos ? std::string() : Trim(line.substr(bar + 1))};
        if (floor.folders.empty() || floor.holds.empty())
            table.problems.push_back(where + "a floor is \"folders | what they hold\"");
        for (const std::string& folder : floor.folders)
            if (table.FloorOf(folder) >= 0) table.problems.push_back(where + folder + " stands on two floors");
        table.floors.push_back(std::move(floor));
    }
    return table;
}

struct Include {
    std::string file;    // the including source, from src/: "board/placement.cpp"
    int line = 0;
    std::string header;  // as written: "library/library_entry.h"
};

// The folder a path under src/ belongs to: its first part, so design/win/x.cpp is in design.
std::string FolderOf(const std::string& path) { return path.substr(0, path.find('/')); }

// The header of a line #include "header" (spaces allowed around the "#"); empty for any other line.
std::string QuotedInclude(const std::string& line) {
    size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line[at] != '#') return std::string();
    at = line.find_first_not_of(" \t", at + 1);
    if (at == std::string::npos || line.compare(at, 7, "include") != 0) return std::string();
    at = line.find_first_not_of(" \t", at + 7);
    if (at == std::string::npos || line[at] != '"') return std::string();
    const size_t end = line.find('"', at + 1);
    return end == std::string::npos ? std::string() : line.substr(at + 1, end - at - 1);
}

std::vector<Include> IncludesOf(const std::string& file, std::istream& text) {
    std::vector<Include> includes;
    int number = 0;
    for (std::string line; std::getline(text, line);) {
        ++number;
        if (std::string header = QuotedInclude(line); !header.empty()) includes.push_back({file, number, header});
    }
    return includes;
}

// One line per include that reaches up or across, and per folder without a floor. Includes of no
// folder of src/ ("host_server.h", a system header in quotes) are none of the table's business.
std::vector<std::string> Violations(const LayerTable& table, const std::set<std::string>& folders,
                                    const std::vector<Include>& includes) {
    std::vector<std::string> found;
    for (const std::string& folder : folders)
        if (table.FloorOf(folder) < 0) found.push_back("src/" + folder + "/ has no floor in layers.txt");
    for (const Include& inc : includes) {
        const std::string from = FolderOf(inc.file);
        const std::string to = FolderOf(inc.header);
        if (inc.header.find('/') == std::string::npos || !folders.count(to) || from == to) continue;
        const int fromFloor = table.FloorOf(from);
        const int toFloor = table.FloorOf(to);
        if (fromFloor < 0 || toFloor < 0 || toFloor > fromFloor) continue;
        const std::string place =
            "src/" + inc.file + ":" + std::to_string(inc.line) + ": #include \"" + inc.header + "\": " + from + "/ ";
        if (toFloor < fromFloor)
            found.push_back(place + "reaches up to " + to + "/, a higher floor");
        else if (!table.allowed.count({from, to}))
            found.push_back(place + "reaches across to " + to + "/ on its own floor, which layers.txt does not allow");
    }
    return found;
}

// The floors as the architecture page lists them: the folders, then what they hold in one column.
std::string FloorListing(const LayerTable& table) {
    std::vector<std::string> names;
    size_t width = 0;
    for (const Floor& floor : table.floors) {
        std::string name;
        for (const std::string& folder : floor.folders) name += (name.empty() ? "" : " ") + folder + "/";
        width = std::max(width, name.size());
        names.push_back(name);
    }
    std::string listing;
    for (size_t i = 0; i < names.size(); ++i)
        listing += names[i] + std::string(width + 2 - names[i].size(), ' ') + table.floors[i].holds + "\n";
    for (const auto& [from, to] : table.allowed)
        listing += "\n" + from + "/ may include " + to + "/ on its floor; never the other way.\n";
    return listing;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

LayerTable ProjectTable() {
    std::ifstream in(fs::path(CORVANE_TEST_DIR) / "architecture" / "layers.txt");
    return ParseLayerTable(in);
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

TEST(Layers, TheTableReads) {
    const LayerTable table = ProjectTable();
    EXPECT_TRUE(table.problems.empty()) << Joined(table.problems);
    EXPECT_GE(table.floors.size(), 2u);
}

TEST(Layers, EveryIncludeOfSrcRunsDownTheFloors) {
    const fs::path src = fs::path(CORVANE_SOURCE_DIR) / "src";
    // The folders are those that hold sources: a folder left empty by a move is no folder of the
    // project's.
    std::set<std::string> folders;
    std::vector<Include> includes;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
        const std::string file = entry.path().lexically_relative(src).generic_string();
        if (file.find('/') != std::string::npos) folders.insert(FolderOf(file));
        std::ifstream text(entry.path());
        const std::vector<Include> found = IncludesOf(file, text);
        includes.insert(includes.end(), found.begin(), found.end());
    }
    ASSERT_GT(includes.size(), 100u) << "the sources of " << src << " were not found";
    const std::vector<std::string> found = Violations(ProjectTable(), folders, includes);
    EXPECT_TRUE(found.empty()) << "against the floors of tests/architecture/layers.txt:\n" << Joined(found);
}

TEST(Layers, TheArchitecturePageShowsTheTable) {
    const std::string page = ReadFile(fs::path(CORVANE_SOURCE_DIR) / "docs" / "architecture.md");
    const std::string begin = "<!-- floors: tests/architecture/layers.txt -->\n```text\n";
    const std::string end = "```\n<!-- end of floors -->";
    const size_t from = page.find(begin);
    const size_t to = page.find(end);
    ASSERT_TRUE(from != std::string::npos && to != std::string::npos && from < to)
        << "docs/architecture.md has no floor listing between \"" << begin << "\" and \"" << end << "\"";
    EXPECT_EQ(page.substr(from + begin.size(), to - from - begin.size()), FloorListing(ProjectTable()))
        << "docs/architecture.md lists other floors than tests/architecture/layers.txt";
}

// The check itself, on a small tree: what it must refuse and what it must let pass.
TEST(Layers, TheCheckNamesTheFileAndTheIncludeThatReachUpOrAcross) {
    std::istringstream tableText(
        "top | the front\n"
        "left right | two on one floor\n"
        "low | the floor\n"
        "left -> right\n");
    const LayerTable table = ParseLayerTable(tableText);
    ASSERT_TRUE(table.problems.empty()) << Joined(table.problems);
    const std::set<std::string> folders = {"top", "left", "right", "low"};
    struct Row {
        const char* file;
        const char* header;
        const char* violation;  // empty: allowed
    } const rows[] = {
        {"top/a.cpp", "low/b.h", ""},
        {"top/a.cpp", "top/b.h", ""},
        {"left/a.cpp", "right/b.h", ""},
        {"left/a.cpp", "not_a_folder/b.h", ""},
        {"left/a.cpp", "b.h", ""},
        {"low/deeper/a.cpp", "low/b.h", ""},
        {"low/a.h", "top/b.h", "src/low/a.h:7: #include \"top/b.h\": low/ reaches up to top/, a higher floor"},
        {"low/deeper/a.cpp", "left/deeper/b.h",
         "src/low/deeper/a.cpp:7: #include \"left/deeper/b.h\": low/ reaches up to left/, a higher floor"},
        {"right/a.cpp", "left/b.h",
         "src/right/a.cpp:7: #include \"left/b.h\": right/ reaches across to left/ on its own floor, which "
         "layers.txt does not allow"},
    };
    for (const Row& row : rows) {
        std::istringstream text(std::string("// six lines\n\n\n\n\n\n#include \"") + row.header + "\"  // why\n");
        const std::vector<std::string> found = Violations(table, folders, IncludesOf(row.file, text));
        const std::string expected = *row.violation ? row.violation + std::string("\n") : "";
        EXPECT_EQ(Joined(found), expected) << row.file << " " << row.header;
    }
    EXPECT_EQ(Joined(Violations(table, {"top", "new"}, {})), "src/new/ has no floor in layers.txt\n");
}

TEST(Layers, IncludesAreReadAsWritten) {
    std::istringstream text(
        "#include \"a/b.h\"\n"
        "  #  include \"c/d.h\"  // why\n"
        "#include <e/f.h>\n"
        "// #include \"g/h.h\"\n"
        "#define INCLUDED \"i/j.h\"\n");
    std::string found;
    for (const Include& inc : IncludesOf("x/y.cpp", text)) found += std::to_string(inc.line) + " " + inc.header + "\n";
    EXPECT_EQ(found, "1 a/b.h\n2 c/d.h\n");
}

TEST(Layers, ATableThatDoesNotReadIsRefused) {
    struct Row {
        const char* text;
        const char* problem;
    } const rows[] = {
        {"a | one\nb a | two\n", "layers.txt:2: a stands on two floors"},
        {"a\n", "layers.txt:1: a floor is \"folders | what they hold\""},
        {"a | one\nb | two\na -> b\n", "layers.txt:3: a and b are not two folders of one floor above"},
        {"a b | one\na -> b c\n", "layers.txt:2: an allowance names one folder on each side of \"->\""},
    };
    for (const Row& row : rows) {
        std::istringstream text(row.text);
        EXPECT_EQ(Joined(ParseLayerTable(text).problems), row.problem + std::string("\n")) << row.text;
    }
}

}  // namespace
