#pragma once
// Everything the export shows or asks: message boxes, yes/no questions, save dialogs, the pointer
// and the progress bar. The window, the command line and a recording fake in the tests implement it.

#include <cstdint>
#include <string>
#include <string_view>

namespace corvane::base {

enum class MsgIcon { None, Information, Critical, Exclamation };
enum class MsgButtons { Ok, YesNo };
enum class MsgResult { Ok, Yes, No };

// Pointer codes as the system names them.
inline constexpr int kPointerDefault = 0;
inline constexpr int kPointerHourglass = 11;

struct FileDialogRequest {
    std::string title;
    std::string filter;            // "description |pattern", e.g. "IDF Layout files (*.EMN) |*.EMN"
    std::string defaultExtension;  // may be empty
    std::string initialDirectory;  // may be empty
    std::string initialName;       // may be empty
};

// Where an export is, for a front end that shows it as a line of text: the section being written
// and, while the section walks the host's objects, how many of how many. A long run on a large
// board spends minutes in those walks, one host call after another.
struct ProgressStep {
    std::string_view section = {};  // "Placement"; empty: the run is over
    std::string_view items = {};    // what is counted: "components", "nets"
    int32_t done = 0;
    int32_t total = 0;         // 0: nothing is counted
};

class UserInteraction {
public:
    virtual ~UserInteraction() = default;
    // A line break inside text is a single carriage return.
    virtual MsgResult MessageBox(const std::string& text, const std::string& title, MsgIcon icon,
                                 MsgButtons buttons) = 0;
    // The chosen name, or an empty text when the user cancelled.
    virtual std::string SaveFileDialog(const FileDialogRequest& request) = 0;
    virtual void SetPointer(int pointerCode) = 0;
    virtual void SetProgress(double value) = 0;  // 0 to 100
    // Where the run is; the window's bar follows SetProgress alone.
    virtual void ShowProgressStep(const ProgressStep& step) { (void)step; }
};

}  // namespace corvane::base
