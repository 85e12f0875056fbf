// Measures snapshot loading and export on the given snapshots beside two physical references taken
// in the same run on the same data: a bare simdjson parse of the snapshot, and writing the same
// number of bytes to the same directory. Each measurement runs in a child process of its own so the
// peak memory of the load and export is not mixed with the references'. Prints figures; judges
// nothing.
//
//   corvane-bench OUT_DIR SNAPSHOT...

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <simdjson.h>

#include "design/snapshot_loader.h"
#include "driver/design_defaults.h"
#include "driver/export_driver.h"
#include "driver/host_connection.h"

namespace fs = std::filesystem;
using namespace corvane;

namespace {

constexpr int kRepeats = 3;

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

class QuietInteraction final : public base::UserInteraction {
public:
    base::MsgResult MessageBox(const std::string& text, const std::string& title, base::MsgIcon,
                               base::MsgButtons buttons) override {
        if (buttons == base::MsgButtons::YesNo) return base::MsgResult::Yes;
        std::fprintf(stderr, "  [%s: %s]\n", title.c_str(), text.c_str());
        return base::MsgResult::Ok;
    }
    std::string SaveFileDialog(const base::FileDialogRequest&) override { return std::string(); }
    void SetPointer(int) override {}
    void SetProgress(double) override {}
};

struct Figures {
    double bareParse = 0, load = 0, exportTime = 0, bareWrite = 0;
    double bytes = 0, components = 0, peakKb = 0;
};

// Runs fn in a child; the child writes its doubles into a pipe. Returns the child's peak RSS in KiB.
template <class Fn>
long InChild(Fn fn, std::vector<double>& values, size_t count) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::vector<double> out = fn();
        out.resize(count);
        ssize_t ignored = write(fds[1], out.data(), count * sizeof(double));
        (void)ignored;
        _exit(0);
    }
    close(fds[1]);
    values.assign(count, 0);
    ssize_t got = read(fds[0], values.data(), count * sizeof(double));
    (void)got;
    close(fds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    return usage.ru_maxrss;
}

double BareParse(const std::string& path) {
    double best = 1e30;
    for (int i = 0; i < kRepeats; ++i) {
        auto start = std::chrono::steady_clock::now();
        simdjson::padded_string json;
        if (simdjson::padded_string::load(path).get(json)) return -1;
        simdjson::dom::parser parser;
        simdjson::dom::element doc;
        if (parser.parse(json).get(doc)) return -1;
        best = std::min(best, Seconds(start));
    }
    return best;
}

// One load and one export, in a process of its own so its peak memory is this run's alone.
std::vector<double> LoadAndExport(const std::string& path, const fs::path& outDir) {
    double bestLoad = 1e30, bestExport = 1e30, bytes = 0, components = 0;
    {
        auto start = std::chrono::steady_clock::now();
        auto app = design::LoadSnapshot(path);
        bestLoad = std::min(bestLoad, Seconds(start));
        components = static_cast<double>(app->design ? app->design->components.size() : 0);

        QuietInteraction ui;
        base::HostConnection host;
        driver::ConnectToHost(host, app.get(), ui);
        base::ExportOptions options;
        base::OutputFileNames files;
        driver::LayerLists layers;
        base::FixedRegional regional('.', base::DateTime{2026, 12, 13, 9, 5, 7});
        driver::LoadDesignDefaults(options, host, files, layers, '.');
        options.IDFSyntax = "3.0";
        options.chkExportPins = 1;
        options.chkExportVias = 1;
        files.BoardFileName = (outDir / "bench.emn").string();
        files.LibraryFileName = (outDir / "bench.emp").string();
        files.ReportFileName = (outDir / "bench.irp").string();
        base::ExportRun state;
        base::OutputChannels channels;
        base::ExportContext ctx{options, state, host, files, channels, ui, regional, {}};
        start = std::chrono::steady_clock::now();
        driver::RunExport(ctx);
        bestExport = std::min(bestExport, Seconds(start));
        bytes = static_cast<double>(fs::file_size(files.BoardFileName) + fs::file_size(files.LibraryFileName) +
                                    fs::file_size(files.ReportFileName));
    }
    return {bestLoad, bestExport, bytes, components};
}

double BareWrite(const fs::path& outDir, double bytes) {
    std::vector<char> chunk(1 << 16, 'x');
    double best = 1e30;
    for (int i = 0; i < kRepeats; ++i) {
        auto start = std::chrono::steady_clock::now();
        std::FILE* f = std::fopen((outDir / "bare-write.bin").string().c_str(), "wb");
        if (!f) return -1;
        auto left = static_cast<size_t>(bytes);
        while (left > 0) {
            size_t n = std::min(left, chunk.size());
            std::fwrite(chunk.data(), 1, n, f);
            left -= n;
        }
        std::fclose(f);
        best = std::min(best, Seconds(start));
    }
    fs::remove(outDir / "bare-write.bin");
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: corvane-bench OUT_DIR SNAPSHOT...\n");
        return 2;
    }
    fs::path outDir = argv[1];
    fs::create_directories(outDir);
    std::vector<Figures> rows;
    std::vector<double> sizes;
    for (int a = 2; a < argc; ++a) {
        std::string path = argv[a];
        Figures f;
        std::vector<double> v;
        InChild([&] { return std::vector<double>{BareParse(path)}; }, v, 1);
        f.bareParse = v[0];
        f.load = f.exportTime = 1e30;
        for (int r = 0; r < kRepeats; ++r) {
            long peak = InChild([&] { return LoadAndExport(path, outDir); }, v, 4);
            f.peakKb = r == 0 ? static_cast<double>(peak) : std::min(f.peakKb, static_cast<double>(peak));
            f.load = std::min(f.load, v[0]);
            f.exportTime = std::min(f.exportTime, v[1]);
            f.bytes = v[2];
            f.components = v[3];
        }
        InChild([&] { return std::vector<double>{BareWrite(outDir, f.bytes)}; }, v, 1);
        f.bareWrite = v[0];
        rows.push_back(f);
        sizes.push_back(static_cast<double>(fs::file_size(path)));
    }
    std::printf("%-7s %10s %10s %9s %7s %10s %10s %10s %7s %11s %9s %7s\n", "N", "snapshot", "bare parse",
                "load", "ratio", "export", "written", "bare write", "ratio", "us/comp", "peak", "ratio");
    for (size_t i = 0; i < rows.size(); ++i) {
        const Figures& f = rows[i];
        std::printf("%-7.0f %8.1fMB %8.1fms %7.1fms %6.2fx %8.1fms %8.1fMB %8.1fms %6.2fx %11.2f %7.1fMB %6.2fx\n",
                    f.components, sizes[i] / 1e6, f.bareParse * 1e3, f.load * 1e3, f.load / f.bareParse,
                    f.exportTime * 1e3, f.bytes / 1e6, f.bareWrite * 1e3, f.exportTime / f.bareWrite,
                    f.exportTime / f.components * 1e6, f.peakKb / 1024, f.peakKb * 1024 / sizes[i]);
    }
    if (rows.size() >= 2) {
        const Figures& small = rows.front();
        const Figures& large = rows.back();
        double ratio = (large.exportTime / large.components) / (small.exportTime / small.components);
        std::printf("per-component export cost at N=%.0f vs N=%.0f: %.2fx\n", large.components, small.components,
                    ratio);
    }
    std::printf("targets: load <= 1.5x bare parse; export <= 3x bare write; per-component ratio <= 1.3x; "
                "peak <= 4x snapshot\n");
    return 0;
}
