#include "ui/help_topic.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

#include "ui/qt_interaction.h"
#include "window/help_command.h"

namespace corvane::ui {

HelpLauncher SystemHelpLauncher() {
    return HelpLauncher{
        [](const QString& program) { return QStandardPaths::findExecutable(program); },
        // An argument list, never a shell: the program directory may hold spaces.
        [](const QString& program, const QStringList& arguments) {
            return QProcess::startDetached(program, arguments);
        },
        [](const QUrl& url) { return QDesktopServices::openUrl(url); },
    };
}

window::HelpStart StartHelpViewer(int topic, const QString& programDirectory, const HelpLauncher& launcher) {
    const window::HelpCommand command =
        window::HelpCommandFor(topic, S(programDirectory), S(launcher.findProgram(QStringLiteral("winhlp32"))));
    if (!command.program.empty()) {
        QStringList arguments;
        for (const std::string& argument : command.arguments) arguments << Q(argument);
        if (launcher.startDetached(Q(command.program), arguments)) return {true, "", ""};
        return {false, command.program, "the program could not be started"};
    }
    if (command.page.empty()) return {};
    QUrl url = QUrl::fromLocalFile(Q(command.page));
    url.setFragment(Q(command.anchor));
    if (launcher.openUrl(url)) return {true, "", ""};
    // Qt is told no more than that the desktop did not open it.
    return {false, command.page, "the desktop has no program that opens it"};
}

}  // namespace corvane::ui
