#pragma once
// The command line's answers to what the export shows or asks: messages go to the error stream as
// "Title: text", overwrite questions are answered by --overwrite, save dialogs are cancelled.

#include <ostream>

#include "base/user_interaction.h"

namespace corvane::cli {

class ConsoleInteraction final : public base::UserInteraction {
public:
    ConsoleInteraction(std::ostream& err, bool answerYes, bool showProgress)
        : err_(err), answerYes_(answerYes), showProgress_(showProgress) {}

    base::MsgResult MessageBox(const std::string& text, const std::string& title, base::MsgIcon icon,
                               base::MsgButtons buttons) override;
    std::string SaveFileDialog(const base::FileDialogRequest& request) override;
    void SetPointer(int) override {}
    void SetProgress(double value) override;

private:
    void EndProgressLine();

    std::ostream& err_;
    bool answerYes_;
    bool showProgress_;
    int lastPercent_ = -1;
};

}  // namespace corvane::cli
