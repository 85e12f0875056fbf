#pragma once
// The command line's answers to what the export shows or asks: messages go to the error stream as
// "Title: text", overwrite questions are answered by --overwrite, save dialogs are cancelled. On a
// console a progress line on the error stream says where a long export is.

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <utility>

#include "base/user_interaction.h"

namespace corvane::cli {

class ConsoleInteraction final : public base::UserInteraction {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // showProgress: the error stream is a console a person reads. clock: the time the progress
    // line is throttled by (tests give their own).
    ConsoleInteraction(std::ostream& err, bool answerYes, bool showProgress,
                       Clock clock = [] { return std::chrono::steady_clock::now(); })
        : err_(err), answerYes_(answerYes), showProgress_(showProgress), clock_(std::move(clock)) {}

    base::MsgResult MessageBox(const std::string& text, const std::string& title, base::MsgIcon icon,
                               base::MsgButtons buttons) override;
    std::string SaveFileDialog(const base::FileDialogRequest& request) override;
    void SetPointer(int) override {}
    // The window's bar; the progress line follows ShowProgressStep, which says more.
    void SetProgress(double) override {}
    void ShowProgressStep(const base::ProgressStep& step) override;

private:
    void ClearProgressLine();

    std::ostream& err_;
    bool answerYes_;
    bool showProgress_;
    Clock clock_;
    std::string section_;         // the section of the last step drawn
    size_t shownLength_ = 0;      // the length of the progress line on the console; 0: none
    std::chrono::steady_clock::time_point drawnAt_;
};

}  // namespace corvane::cli
