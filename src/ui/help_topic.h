#pragma once
// ShowHelpTopic: the help viewer at a topic (1 About window, 11 Options, 12 About's Help button,
// 13 main window). "winhlp32" with the program's help file when it is on the PATH; otherwise the
// project's own help page opened at the topic's anchor by the desktop's handler.

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

#include "run/user_interaction.h"

namespace corvane::ui {

// How the viewer is found and started; tests replace these so nothing is launched.
struct HelpLauncher {
    std::function<QString(const QString& program)> findProgram;  // full path, empty when not on the PATH
    std::function<bool(const QString& program, const QStringList& arguments)> startDetached;
    std::function<bool(const QUrl& url)> openUrl;
};

HelpLauncher SystemHelpLauncher();

// help.html beside the program, in its docs folder, in the installed documentation or in the
// source tree it was built from; empty when none exists.
QString FindHelpPage(const QString& programDirectory);

// Shows "An error occurred trying to open the Help file" when neither viewer can be started.
void ShowHelpTopic(int topic, const QString& programDirectory, run::UserInteraction& ui,
                   const HelpLauncher& launcher);

}  // namespace corvane::ui
