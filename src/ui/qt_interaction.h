#pragma once
// The window's answers to what the export and the windows show or ask: Qt message boxes and the
// system's save-file dialog. Pointer and progress belong to the main window, which drives them
// itself, so they do nothing here.

#include <QString>
#include <functional>
#include <string>

#include "base/user_interaction.h"

class QWidget;

namespace corvane::ui {

inline QString Q(const std::string& text) { return QString::fromStdString(text); }
inline std::string S(const QString& text) { return text.toStdString(); }

// Message texts break lines with a lone carriage return; Qt wants a line feed.
QString DisplayText(const std::string& text);

// "IDF Layout files (*.EMN) |*.EMN" as a Qt name filter. The pattern is offered in both letter
// cases because file names here are case-sensitive: "IDF Layout files (*.EMN *.emn)".
QString QtNameFilter(const std::string& filter);

class QtInteraction final : public base::UserInteraction {
public:
    // owner gives the window each box or dialog belongs to, which it is shown above; null or an
    // owner that gives null: the active window, when it takes input.
    explicit QtInteraction(std::function<QWidget*()> owner = {}) : owner_(std::move(owner)) {}

    base::MsgResult MessageBox(const std::string& text, const std::string& title, base::MsgIcon icon,
                               base::MsgButtons buttons) override;
    std::string SaveFileDialog(const base::FileDialogRequest& request) override;
    void SetPointer(int) override {}
    void SetProgress(double) override {}

private:
    QWidget* DialogParent() const;

    std::function<QWidget*()> owner_;
};

}  // namespace corvane::ui
