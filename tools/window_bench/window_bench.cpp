// The window's export against the command line's on one snapshot: the same design, the same
// options (the start values), the same kind of files. The window is shown and its progress bar
// painted as during a real export; run it inside an X server (scripts/with-x-server.sh) for the
// figures of a real desktop, or on the offscreen platform. Prints figures; judges nothing.
//
//   corvane-window-bench SNAPSHOT [RUNS]

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_app.h"
#include "cli/console_interaction.h"
#include "design/snapshot_loader.h"
#include "driver/export_driver.h"
#include "ui/export_window.h"

using namespace corvane;

namespace {

// Overwrites every file it is asked about and prints nothing.
class YesInteraction final : public base::UserInteraction {
public:
    base::MsgResult MessageBox(const std::string&, const std::string&, base::MsgIcon,
                               base::MsgButtons buttons) override {
        return buttons == base::MsgButtons::YesNo ? base::MsgResult::Yes : base::MsgResult::Ok;
    }
    std::string SaveFileDialog(const base::FileDialogRequest&) override { return std::string(); }
    void SetPointer(int) override {}
    void SetProgress(double) override {}
};

double Seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Best(const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); }

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: corvane-window-bench SNAPSHOT [RUNS]\n");
        return 2;
    }
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;

    // The snapshot's design moved into a scratch folder, so that the window's default output
    // names land there.
    QTemporaryDir scratch;
    QFile source(QString::fromLocal8Bit(argv[1]));
    if (!scratch.isValid() || !source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "corvane-window-bench: cannot read %s\n", argv[1]);
        return 1;
    }
    QByteArray text = source.readAll();
    const QRegularExpression name(QStringLiteral("\"name\"\\s*:\\s*\"[^\"]*\""));
    const auto match = name.match(QString::fromLatin1(text.left(4096)));
    if (!match.hasMatch()) {
        std::fprintf(stderr, "corvane-window-bench: no design name in %s\n", argv[1]);
        return 1;
    }
    text.replace(match.capturedStart(), match.capturedLength(),
                 QStringLiteral("\"name\": \"%1\"").arg(scratch.filePath(QStringLiteral("bench.pcb"))).toUtf8());
    const std::string snapshot = scratch.filePath(QStringLiteral("bench.json")).toStdString();
    {
        QFile copy(QString::fromStdString(snapshot));
        if (!copy.open(QIODevice::WriteOnly) || copy.write(text) != text.size()) return 1;
    }
    QFile settings(scratch.filePath(QStringLiteral("quadrill.ini")));
    if (!settings.open(QIODevice::WriteOnly)) return 1;
    settings.write("[Settings]\r\nAlwaysOnTop=0\r\nLargeFonts=0\r\n");
    settings.close();

    std::vector<double> load, cli, open, exportTimes;
    for (int i = 0; i < runs; ++i) load.push_back(Seconds([&] { design::LoadSnapshot(snapshot); }));
    const std::string cliOut = scratch.filePath(QStringLiteral("cli")).toStdString();
    for (int i = 0; i < runs; ++i) {
        std::ostringstream out, err;
        cli::CliEnvironment env;
        env.programDirectory = scratch.path().toStdString();
        int status = 0;
        cli.push_back(Seconds([&] {
            status = cli::RunCli({"export", snapshot, "--out-dir", cliOut, "--overwrite"}, out, err, env);
        }));
        if (status != cli::kExitOk) {
            std::fprintf(stderr, "corvane-window-bench: the command line stopped: %s", err.str().c_str());
            return 1;
        }
    }

    YesInteraction yes;
    ui::WindowEnvironment env;
    env.ui = &yes;
    env.programDirectory = scratch.path().toStdString();
    env.snapshotPath = snapshot;
    ui::ExportIDF window(env);
    open.push_back(Seconds([&] { window.Load(); }));
    // The bar paints only once the window is on the screen: wait for that, at most 5 s.
    for (QElapsedTimer clock; !clock.isValid() || clock.elapsed() < 5000;) {
        if (!clock.isValid()) clock.start();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (window.windowHandle() && window.windowHandle()->isExposed()) break;
    }
    if (!window.windowHandle() || !window.windowHandle()->isExposed()) {
        std::fprintf(stderr, "corvane-window-bench: the window did not appear\n");
        return 1;
    }
    auto* start = window.findChild<QPushButton*>(QStringLiteral("cmdStartProcessing"));
    if (!start || !start->isEnabled()) {
        std::fprintf(stderr, "corvane-window-bench: the window cannot start an export\n");
        return 1;
    }
    // The command line's export is RunExport with the console's interaction; here it runs on the
    // window's own design, options and file names, so the two differ only in the window.
    std::vector<double> console;
    for (int i = 0; i < runs; ++i) {
        exportTimes.push_back(Seconds([&] { start->click(); }));
        std::ostringstream messages;
        cli::ConsoleInteraction quiet(messages, true, false);
        base::ExportOptions options = window.Model().Options();
        options.IDFHeightAttribName = window.Model().CurrentSettings().IDFHeightAttribName;
        options.IDFCompSeparator = window.Model().CurrentSettings().IDFCompSeparator;
        base::ExportRun state;
        base::HostConnection host = window.Model().Host();
        base::OutputFileNames files = window.Model().HeldFileNames();
        base::OutputChannels channels;
        base::SystemRegional regional;
        base::ExportContext ctx{options, state, host, files, channels, quiet, regional, {}};
        console.push_back(Seconds([&] { driver::RunExport(ctx); }));
    }
    if (!QFile::exists(scratch.filePath(QStringLiteral("bench.irp")))) {
        std::fprintf(stderr, "corvane-window-bench: the window wrote no report\n");
        return 1;
    }
    // The same work as the command line's own run: board and library files of the same sizes (the
    // reports differ in the output folder they name).
    for (const char* file : {"bench.emn", "bench.emp"}) {
        const qint64 windowSize = QFileInfo(scratch.filePath(QString::fromLatin1(file))).size();
        const qint64 cliSize = QFileInfo(QDir(QString::fromStdString(cliOut)).filePath(QString::fromLatin1(file))).size();
        if (windowSize != cliSize) {
            std::fprintf(stderr, "corvane-window-bench: %s has %lld bytes from the window, %lld from the command line\n",
                         file, static_cast<long long>(windowSize), static_cast<long long>(cliSize));
            return 1;
        }
    }

    std::printf("platform %s, best of %d runs\n", qPrintable(QGuiApplication::platformName()), runs);
    std::printf("snapshot load                                %8.3f s\n", Best(load));
    std::printf("command line, whole run (load and export)    %8.3f s\n", Best(cli));
    std::printf("window start-up (load, show)                 %8.3f s\n", Best(open));
    std::printf("command line's export (RunExport, console)   %8.3f s\n", Best(console));
    std::printf("window's export (Start Processing)           %8.3f s\n", Best(exportTimes));
    std::printf("window's export / command line's export      %8.2fx\n", Best(exportTimes) / Best(console));
    return 0;
}
