// The board viewer on a pair of IDF files, driven as a user drives it: opening the Preview window
// (reading both files, making the drawing, showing it, the first paint) and each zoom step (the
// wheel at a point of the board) and pan step (a drag), each one a whole repaint of the view.
// Prints figures; judges nothing. Run it on the offscreen platform or inside an X server
// (scripts/with-x-server.sh) for a real desktop's figures.
//
//   corvane-preview-bench BOARD.emn [LIBRARY.emp] [RUNS]

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "idf/idf_preview.h"
#include "idf/idf_reader.h"
#include "ui/board_view.h"
#include "ui/preview_window.h"

using namespace corvane;

namespace {

double Ms(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Quantile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
}

void Summary(const char* what, const std::vector<double>& ms) {
    std::printf("%-34s %4zu steps   median %7.1f ms   90%% %7.1f ms   max %7.1f ms\n", what, ms.size(), Quantile(ms, 0.5),
                Quantile(ms, 0.9), *std::max_element(ms.begin(), ms.end()));
}

// Waits until the window is on the screen, at most 5 s.
bool Exposed(QWidget& window) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (window.windowHandle() && window.windowHandle()->isExposed()) return true;
    }
    return false;
}

// A step as the user makes it: the view changes, is painted at once and the events it caused run.
double Step(ui::BoardView& view, const std::function<void()>& change) {
    return Ms([&] {
        change();
        view.repaint();
        QCoreApplication::processEvents();
    });
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: corvane-preview-bench BOARD.emn [LIBRARY.emp] [RUNS]\n");
        return 2;
    }
    const std::string board = argv[1];
    const bool library = argc > 2 && std::string(argv[2]).find_first_not_of("0123456789") != std::string::npos;
    const std::string libraryPath = library ? argv[2] : idf::DefaultLibraryPath(board);
    const int runs = std::max(1, argc > (library ? 3 : 2) ? std::atoi(argv[library ? 3 : 2]) : 3);

    std::vector<double> read, open, zoom, pan;
    idf::PreviewModels models;
    try {
        for (int i = 0; i < runs; ++i) read.push_back(Ms([&] { models = idf::ReadPreviewFiles(board, libraryPath); }));
    } catch (const idf::IdfReadError& e) {
        std::fprintf(stderr, "corvane-preview-bench: %s\n", e.what());
        return 1;
    }
    QSize viewSize;
    std::vector<std::pair<double, double>> zoomIn;  // the first run's zoom and step time, going in
    for (int i = 0; i < runs; ++i) {
        ui::PreviewWindow* window = nullptr;
        bool shown = false;
        open.push_back(Ms([&] {
            window = ui::OpenPreviewWindow(nullptr, board, libraryPath);
            shown = Exposed(*window);
            window->View()->repaint();
        }));
        if (!shown || !window->View()->HasBoard()) {
            std::fprintf(stderr, "corvane-preview-bench: the window did not show the board\n");
            return 1;
        }
        ui::BoardView& view = *window->View();
        viewSize = view.size();
        // The wheel, a notch at a time, at a point off the centre: in to the deepest zoom, out again.
        const QPointF pointer(view.width() * 0.37, view.height() * 0.41);
        for (int n = 0; n < 34; ++n) {
            const double ms = Step(view, [&] { view.ZoomAt(pointer, 1.25); });
            zoom.push_back(ms);
            if (i == 0) zoomIn.emplace_back(view.Zoom(), ms);
        }
        for (int n = 0; n < 34; ++n) zoom.push_back(Step(view, [&] { view.ZoomAt(pointer, 0.8); }));
        // Drags at a range of zooms.
        for (double level : {1.0, 4.0, 16.0, 64.0, 256.0, 1024.0}) {
            view.Fit();
            view.ZoomBy(level);
            view.repaint();
            for (int n = 0; n < 8; ++n) pan.push_back(Step(view, [&] { view.PanBy(QPointF(n % 2 ? -60 : 60, 35)); }));
        }
        window->close();
        QCoreApplication::processEvents();
    }

    std::printf("platform %s, view %dx%d, %zu placements, %zu library entries, %zu drilled holes, %d runs\n",
                qPrintable(QGuiApplication::platformName()), viewSize.width(), viewSize.height(), models.board.placements.size(),
                models.library.entries.size(), models.board.holes.size(), runs);
    std::printf("%-34s best %7.1f ms   worst %7.1f ms\n", "reading both files", *std::min_element(read.begin(), read.end()),
                *std::max_element(read.begin(), read.end()));
    std::printf("%-34s best %7.1f ms   worst %7.1f ms\n", "opening (read, draw, show, paint)",
                *std::min_element(open.begin(), open.end()), *std::max_element(open.begin(), open.end()));
    Summary("zoom steps (wheel, in and out)", zoom);
    Summary("pan steps (drag, at 1x to 1024x)", pan);
    std::printf("zoom in, first run (zoom: step ms):");
    for (size_t n = 0; n < zoomIn.size(); ++n)
        std::printf("%s%.4gx: %.1f", n % 6 ? "   " : "\n  ", zoomIn[n].first, zoomIn[n].second);
    std::printf("\n");
    return 0;
}
