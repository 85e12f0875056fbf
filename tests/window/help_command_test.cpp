#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "window/help_command.h"

namespace corvane::window {
namespace {

namespace fs = std::filesystem;

const std::string kSep(1, static_cast<char>(fs::path::preferred_separator));

TEST(HelpCommand, TheViewerGetsTheTopicAndTheProgramsHelpFile) {
    const HelpCommand command = HelpCommandFor(11, "prog dir", "viewer dir" + kSep + "winhlp32.exe");
    EXPECT_EQ(command.program, "viewer dir" + kSep + "winhlp32.exe");
    EXPECT_EQ(command.arguments, (std::vector<std::string>{"-N11", "prog dir" + kSep + "qvrax.hlp"}));
    EXPECT_EQ(command.page, "");
    // A directory given with its separator gets no second one; none at all is the current folder.
    EXPECT_EQ(HelpCommandFor(13, "prog" + kSep, "v").arguments[1], "prog" + kSep + "qvrax.hlp");
    EXPECT_EQ(HelpCommandFor(13, "", "v").arguments[1], "qvrax.hlp");
}

TEST(HelpCommand, WithoutTheViewerTheFirstPlaceThatHoldsThePageWins) {
    const fs::path root = fs::temp_directory_path() / ("corvane-help-" + std::to_string(std::random_device{}()));
    const fs::path program = root / "bin";
    const std::string dir = program.string();
    const std::vector<std::string> places = HelpPagePlaces(dir);
    const std::vector<std::string> expected = {
        dir + kSep + "help.html",
        dir + kSep + "docs" + kSep + "help.html",
        dir + kSep + ".." + kSep + "share" + kSep + "doc" + kSep + "corvane-idf" + kSep + "help.html",
        CORVANE_SOURCE_DIR "/docs/help.html",
    };
    ASSERT_EQ(places, expected);

    // Each row puts the page in the places marked, then expects the first of them; the source tree
    // holds it always.
    const struct Row {
        std::vector<int> present;
        int found;
    } rows[] = {{{}, 3}, {{2}, 2}, {{1, 2}, 1}, {{0, 1, 2}, 0}};
    for (const Row& row : rows) {
        fs::remove_all(root);
        for (int i : row.present) {
            fs::create_directories(fs::path(places[static_cast<size_t>(i)]).parent_path());
            std::ofstream(places[static_cast<size_t>(i)]) << "<html></html>";
        }
        const HelpCommand command = HelpCommandFor(12, dir, "");
        EXPECT_EQ(command.program, "");
        EXPECT_EQ(fs::path(command.page), fs::absolute(places[static_cast<size_t>(row.found)]).lexically_normal())
            << "found " << row.found;
        EXPECT_TRUE(fs::path(command.page).is_absolute());
        EXPECT_EQ(command.anchor, "topic-12");
    }
    fs::remove_all(root);
}

}  // namespace
}  // namespace corvane::window
