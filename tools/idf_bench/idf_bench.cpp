// Measures reading the export back: the checker and the preview picture on the export of each
// given snapshot, beside the time the export itself took on the same data. Prints figures; judges
// nothing.
//
//   corvane-bench-idf OUT_DIR SNAPSHOT...

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "design/host_connection.h"
#include "design/snapshot_loader.h"
#include "idf/idf_checker.h"
#include "idf/idf_preview.h"
#include "run/design_defaults.h"
#include "run/export_driver.h"

namespace fs = std::filesystem;
using namespace corvane;

namespace {

constexpr int kRepeats = 3;

class SilentInteraction final : public run::UserInteraction {
public:
    run::MsgResult MessageBox(const std::string&, const std::string&, run::MsgIcon, run::MsgButtons buttons) override {
        return buttons == run::MsgButtons::YesNo ? run::MsgResult::Yes : run::MsgResult::Ok;
    }
    std::string SaveFileDialog(const run::FileDialogRequest&) override { return std::string(); }
    void SetPointer(int) override {}
    void SetProgress(double) override {}
};

template <class Fn>
double BestOf(Fn fn) {
    double best = 1e30;
    for (int i = 0; i < kRepeats; ++i) {
        auto start = std::chrono::steady_clock::now();
        fn();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: corvane-bench-idf OUT_DIR SNAPSHOT...\n");
        return 2;
    }
    const fs::path outDir = argv[1];
    fs::create_directories(outDir);
    std::printf("%-7s %9s %9s %9s %7s %9s %7s %9s %9s %7s\n", "N", "export", "board", "check", "ratio", "preview",
                "ratio", "svg", "board", "ratio");
    for (int a = 2; a < argc; ++a) {
        auto app = design::LoadSnapshot(argv[a]);
        const double components = app->design ? static_cast<double>(app->design->components.size()) : 0;
        SilentInteraction ui;
        run::HostConnection host;
        design::ConnectToHost(host, app.get(), ui);
        run::ExportOptions options;
        run::OutputFileNames files;
        run::LayerLists layers;
        run::FixedRegional regional('.', run::DateTime{2026, 12, 13, 9, 5, 7});
        run::LoadDesignDefaults(options, host, files, layers, '.');
        options.IDFSyntax = "3.0";  // the same choices as the export benchmark
        options.chkExportPins = 1;
        options.chkExportVias = 1;
        files.BoardFileName = (outDir / "bench-idf.emn").string();
        files.LibraryFileName = (outDir / "bench-idf.emp").string();
        files.ReportFileName = (outDir / "bench-idf.irp").string();
        const double exportTime = BestOf([&] {
            run::ExportRun state;
            run::OutputChannels channels;
            run::ExportContext ctx{options, state, host, files, channels, ui, regional, {}};
            run::RunExport(ctx);
        });
        size_t violations = 0;
        const double checkTime =
            BestOf([&] { violations = idf::CheckIdfFiles(files.BoardFileName, files.LibraryFileName).size(); });
        const std::string svg = (outDir / "bench-idf.svg").string();
        const double previewTime = BestOf([&] { idf::WritePreviewFile(files.BoardFileName, files.LibraryFileName, svg); });
        const double boardBytes = static_cast<double>(fs::file_size(files.BoardFileName));
        const double svgBytes = static_cast<double>(fs::file_size(svg));
        std::printf("%-7.0f %7.1fms %7.1fMB %7.1fms %6.2fx %7.1fms %6.2fx %7.1fMB %7.1fMB %6.2fx  (%zu violations)\n",
                    components, exportTime * 1e3, boardBytes / 1e6, checkTime * 1e3, checkTime / exportTime,
                    previewTime * 1e3, previewTime / exportTime, svgBytes / 1e6, boardBytes / 1e6, svgBytes / boardBytes,
                    violations);
    }
    std::printf("targets: check < 2x export; preview < 2 s; svg < 3x board file\n");
    return 0;
}
