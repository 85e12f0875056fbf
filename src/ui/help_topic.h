#pragma once
// The help viewer at a topic (1 About window, 11 Options, 12 About's Help button,
// 13 main window). "winhlp32" with the program's help file when it is on the PATH; otherwise the
// project's own help page opened at the topic's anchor by the desktop's handler.

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

#include "window/main_window_model.h"

namespace corvane::ui {

// How the viewer is found and started; tests replace these so nothing is launched.
struct HelpLauncher {
    std::function<QString(const QString& program)> findProgram;  // full path, empty when not on the PATH
    std::function<bool(const QString& program, const QStringList& arguments)> startDetached;
    std::function<bool(const QUrl& url)> openUrl;
};

HelpLauncher SystemHelpLauncher();

// Starts the viewer at the topic as the window model's HelpCommandFor says; when it does not start,
// what would not (the viewer or the page, none when neither was found) and why.
window::HelpStart StartHelpViewer(int topic, const QString& programDirectory, const HelpLauncher& launcher);

}  // namespace corvane::ui
