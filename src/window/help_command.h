#pragma once
// How help starts at a topic, the same from every window: the old help viewer "winhlp32" with the
// topic and the program's help file "qvrax.hlp" when the viewer is there; otherwise the project's
// help page opened at the topic's anchor, from the first of its places that holds it.

#include <string>
#include <vector>

namespace corvane::window {

struct HelpCommand {
    std::string program;                 // the viewer to start; empty when the page is opened instead
    std::vector<std::string> arguments;  // the viewer's: "-N13" and the help file
    std::string page;                    // the help page, an absolute path; empty when none was found
    std::string anchor;                  // the topic's place in the page: "topic-13"
};

// Where the help page is looked for, in this order: help.html beside the program, in the
// program's docs folder, in the installed documentation (../share/doc/corvane-idf) and in the
// source tree the program was built from. UTF-8 paths in the system's own form.
std::vector<std::string> HelpPagePlaces(const std::string& programDirectory);

// viewer is the full path of winhlp32 as the window found it, empty when there is none. With
// neither the viewer nor a help page the command is empty: help cannot be started.
HelpCommand HelpCommandFor(int topic, const std::string& programDirectory, const std::string& viewer);

}  // namespace corvane::window
