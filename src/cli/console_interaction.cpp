#include "cli/console_interaction.h"

#include <cmath>

namespace corvane::cli {

namespace {

// Message texts break lines with a lone carriage return; a terminal wants a line feed.
std::string ConsoleText(const std::string& text) {
    std::string out;
    for (char c : text) out.push_back(c == '\r' ? '\n' : c);
    return out;
}

}  // namespace

void ConsoleInteraction::EndProgressLine() {
    if (lastPercent_ >= 0) {
        err_ << '\n';
        lastPercent_ = -1;
    }
}

base::MsgResult ConsoleInteraction::MessageBox(const std::string& text, const std::string& title, base::MsgIcon,
                                               base::MsgButtons buttons) {
    EndProgressLine();
    err_ << title << ": " << ConsoleText(text);
    if (buttons == base::MsgButtons::YesNo) {
        err_ << (answerYes_ ? " Yes (--overwrite)" : " No (give --overwrite to overwrite)") << '\n';
        return answerYes_ ? base::MsgResult::Yes : base::MsgResult::No;
    }
    err_ << '\n';
    return base::MsgResult::Ok;
}

std::string ConsoleInteraction::SaveFileDialog(const base::FileDialogRequest& request) {
    EndProgressLine();
    err_ << request.title << ": no file chosen (no dialog on the command line)\n";
    return std::string();
}

void ConsoleInteraction::SetProgress(double value) {
    if (!showProgress_) return;
    int percent = static_cast<int>(std::lround(value));
    if (percent == lastPercent_) return;
    // The progress line shows only while components are placed: a 0 ends it, never starts one,
    // so nothing is left unended after the run's last message.
    if (percent <= 0) {
        EndProgressLine();
        return;
    }
    lastPercent_ = percent;
    err_ << "\rPlacing components: " << percent << "%" << std::flush;
}

}  // namespace corvane::cli
