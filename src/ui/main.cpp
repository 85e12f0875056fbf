// corvane-idf-gui [DESIGN.json] [--screenshot FILE.png]
// corvane-idf-gui --preview BOARD.emn [LIBRARY.emp] [--screenshot FILE.png]
// The design snapshot plays the running host; without it the host is not found and the window
// offers to open one. --preview opens the board viewer alone on any IDF board file and its library
// file (by default the .emp beside it), whoever wrote them.

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <string>

#include "idf/idf_reader.h"
#include "ui/export_window.h"
#include "ui/preview_window.h"
#include "ui/qt_interaction.h"

namespace {

// For --screenshot: nothing may wait for a person, so boxes are printed and answered at once.
class PrintedInteraction final : public corvane::base::UserInteraction {
public:
    corvane::base::MsgResult MessageBox(const std::string& text, const std::string& title, corvane::base::MsgIcon,
                                        corvane::base::MsgButtons buttons) override {
        std::fprintf(stderr, "%s: %s\n", title.c_str(), corvane::ui::S(corvane::ui::DisplayText(text)).c_str());
        return buttons == corvane::base::MsgButtons::YesNo ? corvane::base::MsgResult::No : corvane::base::MsgResult::Ok;
    }
    std::string SaveFileDialog(const corvane::base::FileDialogRequest&) override { return std::string(); }
    void SetPointer(int) override {}
    void SetProgress(double) override {}
};

int Usage() {
    std::fprintf(stderr,
                 "Usage: corvane-idf-gui [DESIGN.json] [--screenshot FILE.png]\n"
                 "       corvane-idf-gui --preview BOARD.emn [LIBRARY.emp] [--screenshot FILE.png]\n");
    return 2;
}

// After half a second, saves the window's picture and ends the program.
void ScreenshotLater(QWidget& window, const QString& path) {
    QTimer::singleShot(500, &window, [&window, path] {
        const bool saved = window.grab().save(path);
        QCoreApplication::exit(saved ? 0 : 1);
    });
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QString designPath, screenshotPath;
    QStringList previewFiles;
    bool preview = false;
    const QStringList args = QCoreApplication::arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--screenshot") && i + 1 < args.size()) screenshotPath = args[++i];
        else if (args[i] == QLatin1String("--preview")) preview = true;
        else if (args[i].startsWith(QLatin1String("-"))) return Usage();
        else if (preview || !previewFiles.isEmpty()) previewFiles << args[i];
        else if (!designPath.isEmpty()) return Usage();
        else designPath = args[i];
    }

    if (preview) {
        if (!designPath.isEmpty() || previewFiles.isEmpty() || previewFiles.size() > 2) return Usage();
        const std::string board = corvane::ui::S(previewFiles[0]);
        const std::string library =
            previewFiles.size() > 1 ? corvane::ui::S(previewFiles[1]) : corvane::idf::DefaultLibraryPath(board);
        // A file that cannot be read is said in the window, which stays open until closed.
        corvane::ui::PreviewWindow* window = corvane::ui::OpenPreviewWindow(nullptr, board, library);
        if (!screenshotPath.isEmpty()) ScreenshotLater(*window, screenshotPath);
        return app.exec();
    }

    // The snapshot plays the running host; a missing one is a host that is not running.
    corvane::ui::WindowEnvironment env;
    env.programDirectory = corvane::ui::S(QCoreApplication::applicationDirPath());
    env.snapshotPath = corvane::ui::S(designPath);
    PrintedInteraction printed;
    if (!screenshotPath.isEmpty()) {
        env.ui = &printed;
        env.openDialog = [](const corvane::base::FileDialogRequest&) { return std::string(); };
    }
    corvane::ui::ExportIDF window(env);
    window.Load();
    if (!screenshotPath.isEmpty()) ScreenshotLater(window, screenshotPath);
    return app.exec();
}
