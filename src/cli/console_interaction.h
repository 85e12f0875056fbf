#pragma once
// The command line's answers to what the export shows or asks: messages go to the error stream as
// "Title: text", overwrite questions are answered by --overwrite, save dialogs are cancelled.

#include <ostream>

#include "base/user_interaction.h"

namespace corvane::cli {

class ConsoleInteraction final : public run::UserInteraction {
public:
    ConsoleInteraction(std::ostream& err, bool answerYes, bool showProgress)
        : err_(err), answerYes_(answerYes), showProgress_(showProgress) {}

    run::MsgResult MessageBox(const std::string& text, const std::string& title, run::MsgIcon icon,
                              run::MsgButtons buttons) override;
    std::string SaveFileDialog(const run::FileDialogRequest& request) override;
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
