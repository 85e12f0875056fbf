#include "cli/console_interaction.h"

namespace corvane::cli {

namespace {

// Message texts break lines with a lone carriage return; a terminal wants a line feed.
std::string ConsoleText(const std::string& text) {
    std::string out;
    for (char c : text) out.push_back(c == '\r' ? '\n' : c);
    return out;
}

// Each step of a walk is one host call or more; drawing each would cost more than the call on a
// fast export, and no one reads a line that changes more often than this.
constexpr std::chrono::milliseconds kRedrawInterval{100};

}  // namespace

void ConsoleInteraction::ClearProgressLine() {
    if (shownLength_ == 0) return;
    err_ << '\r' << std::string(shownLength_, ' ') << '\r' << std::flush;
    shownLength_ = 0;
}

base::MsgResult ConsoleInteraction::MessageBox(const std::string& text, const std::string& title, base::MsgIcon,
                                               base::MsgButtons buttons) {
    ClearProgressLine();
    err_ << title << ": " << ConsoleText(text);
    if (buttons == base::MsgButtons::YesNo) {
        err_ << (answerYes_ ? " Yes (--overwrite)" : " No (give --overwrite to overwrite)") << '\n';
        return answerYes_ ? base::MsgResult::Yes : base::MsgResult::No;
    }
    err_ << '\n';
    return base::MsgResult::Ok;
}

std::string ConsoleInteraction::SaveFileDialog(const base::FileDialogRequest& request) {
    ClearProgressLine();
    err_ << request.title << ": no file chosen (no dialog on the command line)\n";
    return std::string();
}

void ConsoleInteraction::ShowProgressStep(const base::ProgressStep& step) {
    if (!showProgress_) return;
    if (step.section.empty()) {
        // The run is over: the line goes, so that nothing of it stays between the messages.
        ClearProgressLine();
        section_.clear();
        return;
    }
    const auto now = clock_();
    // A new section always shows; within one, a step shows once the line has stood a while.
    if (step.section == section_ && shownLength_ > 0 && now - drawnAt_ < kRedrawInterval) return;
    section_ = step.section;
    drawnAt_ = now;
    std::string line(step.section);
    if (step.total > 0)
        line += ": " + std::to_string(step.done) + " of " + std::to_string(step.total) + " " + std::string(step.items);
    // One line rewritten in place: what a longer line before left is blanked out.
    const size_t blanks = shownLength_ > line.size() ? shownLength_ - line.size() : 0;
    err_ << '\r' << line << std::string(blanks, ' ') << std::flush;
    shownLength_ = line.size() + blanks;
}

}  // namespace corvane::cli
