#include "ui/help_topic.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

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

QString FindHelpPage(const QString& programDirectory) {
    const QDir dir(programDirectory);
    const QStringList candidates = {
        dir.filePath(QStringLiteral("help.html")),
        dir.filePath(QStringLiteral("docs/help.html")),
        dir.filePath(QStringLiteral("../share/doc/corvane-idf/help.html")),
#ifdef CORVANE_SOURCE_DIR
        QStringLiteral(CORVANE_SOURCE_DIR "/docs/help.html"),
#endif
    };
    for (const QString& path : candidates)
        if (QFileInfo(path).isFile()) return QFileInfo(path).absoluteFilePath();
    return QString();
}

bool StartHelpViewer(int topic, const QString& programDirectory, const HelpLauncher& launcher) {
    bool started = false;
    const QString viewer = launcher.findProgram(QStringLiteral("winhlp32"));
    if (!viewer.isEmpty()) {
        started = launcher.startDetached(
            viewer, {QStringLiteral("-N%1").arg(topic), QDir(programDirectory).filePath(QStringLiteral("qvrax.hlp"))});
    } else {
        const QString page = FindHelpPage(programDirectory);
        if (!page.isEmpty()) {
            QUrl url = QUrl::fromLocalFile(page);
            url.setFragment(QStringLiteral("topic-%1").arg(topic));
            started = launcher.openUrl(url);
        }
    }
    return started;
}

}  // namespace corvane::ui
