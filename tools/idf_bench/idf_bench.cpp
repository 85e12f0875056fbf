// Measures reading the export back: the checker and the preview picture on the export of each
// given snapshot, beside the time the export itself took on the same data; and the 3D model (STEP)
// of each snapshot's export with the window's start values in IDF 3.0. Prints figures; judges
// nothing.
//
//   corvane-bench-idf OUT_DIR SNAPSHOT...

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "base/file_output.h"
#include "cli/console_interaction.h"
#include "design/snapshot_loader.h"
#include "driver/design_defaults.h"
#include "driver/export_driver.h"
#include "driver/host_connection.h"
#include "idf/idf_checker.h"
#include "idf/idf_preview.h"
#include "idf/step_writer.h"

namespace fs = std::filesystem;
using namespace corvane;

namespace {

constexpr int kRepeats = 3;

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
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: corvane-bench-idf OUT_DIR SNAPSHOT...\n");
        return 2;
    }
    const fs::path outDir = args[0];
    std::error_code ec;
    fs::create_directories(outDir, ec);
    std::printf("%-7s %9s %9s %9s %7s %9s %7s %9s %9s %7s\n", "N", "export", "board", "check", "ratio", "preview",
                "ratio", "svg", "board", "ratio");
    std::vector<std::string> stepRows;
    for (size_t a = 1; a < args.size(); ++a) {
        auto app = design::LoadSnapshot(args[a]);
        const double components = app->design ? static_cast<double>(app->design->components.size()) : 0;
        std::ostream nowhere(nullptr);
        cli::ConsoleInteraction ui(nowhere, true, false);  // overwrites its own files of the last run
        base::HostConnection host;
        driver::ConnectToHost(host, app.get(), ui);
        base::ExportOptions options;
        base::OutputFileNames files;
        {
            driver::LayerLists layers;
            driver::LoadDesignDefaults(options, host, files, layers, '.');
        }
        // The export benchmark's choices, so its figures and these describe the same files.
        options.IDFSyntax = "3.0";
        options.chkExportPins = 1;
        options.chkExportVias = 1;
        for (auto [name, extension] : {std::pair{&files.BoardFileName, ".emn"}, std::pair{&files.LibraryFileName, ".emp"},
                                       std::pair{&files.ReportFileName, ".irp"}})
            *name = (outDir / (std::string("bench-idf") + extension)).string();
        const base::FixedRegional regional('.', base::DateTime{2026, 12, 13, 9, 5, 7});
        const double exportTime = BestOf([&] {
            base::ExportRun state;
            base::OutputChannels channels;
            base::ExportContext ctx{options, state, host, files, channels, ui, regional, {}};
            driver::RunExport(ctx);
        });
        size_t violations = 0;
        const double checkTime =
            BestOf([&] { violations = idf::CheckIdfFiles(files.BoardFileName, files.LibraryFileName).size(); });
        const std::string svg = (outDir / "bench-idf.svg").string();
        const double previewTime = BestOf([&] {
            int error = 0;
            base::WriteWholeFile(svg, idf::PreviewSvgFromFiles(files.BoardFileName, files.LibraryFileName), error);
        });
        const double boardBytes = static_cast<double>(fs::file_size(files.BoardFileName));
        const double svgBytes = static_cast<double>(fs::file_size(svg));
        std::printf("%-7.0f %7.1fms %7.1fMB %7.1fms %6.2fx %7.1fms %6.2fx %7.1fMB %7.1fMB %6.2fx  (%zu violations)\n",
                    components, exportTime * 1e3, boardBytes / 1e6, checkTime * 1e3, checkTime / exportTime,
                    previewTime * 1e3, previewTime / exportTime, svgBytes / 1e6, boardBytes / 1e6, svgBytes / boardBytes,
                    violations);

        // The 3D model is measured on the export a user gets without touching an option, in IDF 3.0.
        base::ExportOptions defaults;
        base::OutputFileNames stepFiles;
        {
            driver::LayerLists layers;
            driver::LoadDesignDefaults(defaults, host, stepFiles, layers, '.');
        }
        defaults.IDFSyntax = "3.0";
        for (auto [name, extension] : {std::pair{&stepFiles.BoardFileName, ".emn"}, std::pair{&stepFiles.LibraryFileName, ".emp"},
                                       std::pair{&stepFiles.ReportFileName, ".irp"}})
            *name = (outDir / (std::string("bench-step") + extension)).string();
        {
            base::ExportRun state;
            base::OutputChannels channels;
            base::ExportContext ctx{defaults, state, host, stepFiles, channels, ui, regional, {}};
            driver::RunExport(ctx);
        }
        const std::string step = (outDir / "bench-step.step").string();
        idf::StepModel model;
        const double stepTime = BestOf([&] {
            model = idf::StepModelFromFiles(stepFiles.BoardFileName, stepFiles.LibraryFileName, {"bench-step.step", "bench"});
            int error = 0;
            base::WriteWholeFile(step, model.text, error);
        });
        const double libraryBytes = static_cast<double>(fs::file_size(stepFiles.LibraryFileName));
        char row[256];
        std::snprintf(row, sizeof row, "%-7.0f %7.1fms %7.1fMB %7.1fMB %8zu %8zu %7zu", components, stepTime * 1e3,
                      libraryBytes / 1e6, static_cast<double>(model.text.size()) / 1e6, model.parts, model.solids,
                      model.notes.size());
        stepRows.push_back(row);
    }
    std::printf("\nSTEP of the export with the window's start values, IDF 3.0 (read, model, write):\n");
    std::printf("%-7s %9s %9s %9s %8s %8s %7s\n", "N", "step", "library", "step", "parts", "solids", "notes");
    for (const std::string& row : stepRows) std::printf("%s\n", row.c_str());
    std::printf("targets: check < 2x export; preview < 2 s; svg < 3x board file; step of 32767 components < 2 s\n");
    return 0;
}
