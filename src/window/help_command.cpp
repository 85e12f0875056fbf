#include "window/help_command.h"

#include <filesystem>
#include <system_error>

#include "text/file_path.h"

namespace corvane::window {

namespace {

namespace fs = std::filesystem;

// Names in the system's own form: the Windows viewer and browser are given "\" paths.
std::string Joined(const std::string& directory, const std::string& name) {
    if (directory.empty()) return name;
    const char last = directory.back();
    if (last == '/' || last == static_cast<char>(fs::path::preferred_separator)) return directory + name;
    return directory + static_cast<char>(fs::path::preferred_separator) + name;
}

}  // namespace

std::vector<std::string> HelpPagePlaces(const std::string& programDirectory) {
    const std::string sep(1, static_cast<char>(fs::path::preferred_separator));
    std::vector<std::string> places = {
        Joined(programDirectory, "help.html"),
        Joined(programDirectory, "docs" + sep + "help.html"),
        Joined(programDirectory, ".." + sep + "share" + sep + "doc" + sep + "corvane-idf" + sep + "help.html"),
    };
#ifdef CORVANE_SOURCE_DIR
    places.push_back(CORVANE_SOURCE_DIR "/docs/help.html");
#endif
    return places;
}

HelpCommand HelpCommandFor(int topic, const std::string& programDirectory, const std::string& viewer) {
    HelpCommand command;
    if (!viewer.empty()) {
        command.program = viewer;
        command.arguments = {"-N" + std::to_string(topic), Joined(programDirectory, "qvrax.hlp")};
        return command;
    }
    for (const std::string& place : HelpPagePlaces(programDirectory)) {
        std::error_code error;
        const fs::path page = text::PathFromUtf8(place);
        if (!fs::is_regular_file(page, error)) continue;
        command.page = text::Utf8FromPath(fs::absolute(page, error).lexically_normal());
        command.anchor = "topic-" + std::to_string(topic);
        break;
    }
    return command;
}

}  // namespace corvane::window
