// corvane-host-calls DESIGN.json [export flags]: exports the design through the IDispatch design
// source with the test server in the same process, and prints how many host calls the export made,
// per component and by member name, and the time per call. For the figures in docs/performance.md.

#include <windows.h>
#include <objbase.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <vector>

#include "cli/cli_app.h"
#include "design/snapshot_loader.h"
#include "design/win/dispatch_design.h"
#include "host_server.h"

int main(int argc, char** argv) {
    using namespace corvane;
    if (argc < 2) {
        std::fprintf(stderr, "usage: corvane-host-calls DESIGN.json [export flags]\n");
        return 2;
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    auto memory = design::LoadSnapshot(argv[1]);
    const size_t components = memory->design ? memory->design->components.size() : 0;
    testhost::CallCounts counts;
    IDispatch* served = testhost::ServeApplication(*memory, {}, &counts);

    std::filesystem::path out = std::filesystem::temp_directory_path() / "corvane-host-calls";
    std::vector<std::string> args = {"export", "--out-dir", out.string(), "--overwrite"};
    for (int i = 2; i < argc; i++) args.push_back(argv[i]);
    base::FixedRegional regional('.', base::DateTime{2026, 12, 13, 9, 5, 7});
    cli::CliEnvironment env;
    env.regional = &regional;
    env.attachToHost = [&] { return design::win::WrapDispatchApplication(served); };
    std::ostringstream ignoredOut, ignoredErr;
    auto start = std::chrono::steady_clock::now();
    int status = cli::RunCli(args, ignoredOut, ignoredErr, env);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::printf("design %s: %zu components, exit %d\n", argv[1], components, status);
    std::printf("host calls: %llu in all, %.1f per component, %.2f us per call in-process (whole export)\n",
                counts.total, components ? static_cast<double>(counts.total) / static_cast<double>(components) : 0.0,
                counts.total ? seconds * 1e6 / static_cast<double>(counts.total) : 0.0);
    std::vector<std::pair<std::wstring, unsigned long long>> byName(counts.byName.begin(), counts.byName.end());
    std::sort(byName.begin(), byName.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    for (const auto& [name, n] : byName)
        std::printf("  %-16ls %10llu  %6.2f per component\n", name.c_str(), n,
                    components ? static_cast<double>(n) / static_cast<double>(components) : 0.0);
    served->Release();
    return status;
}
