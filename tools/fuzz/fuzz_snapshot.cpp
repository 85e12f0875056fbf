// libFuzzer target: arbitrary bytes as a design snapshot; when they load, an export with options
// chosen from the input's own bytes, written to files in a scratch directory.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "design/snapshot_loader.h"
#include "driver/design_defaults.h"
#include "driver/export_driver.h"
#include "driver/host_connection.h"

namespace {

using namespace corvane;

class SilentInteraction final : public base::UserInteraction {
public:
    base::MsgResult MessageBox(const std::string&, const std::string&, base::MsgIcon, base::MsgButtons buttons) override {
        return buttons == base::MsgButtons::YesNo ? base::MsgResult::Yes : base::MsgResult::Ok;
    }
    std::string SaveFileDialog(const base::FileDialogRequest&) override { return std::string(); }
    void SetPointer(int) override {}
    void SetProgress(double) override {}
};

// A small deterministic mixer over the input, so each input always runs with the same options.
struct Choices {
    uint64_t state;
    explicit Choices(const uint8_t* data, size_t size) : state(0x9E3779B97F4A7C15ull ^ size) {
        for (size_t i = 0; i < size && i < 256; ++i) state = (state ^ data[i]) * 0x100000001B3ull;
    }
    uint32_t Next(uint32_t range) {
        state ^= state >> 33;
        state *= 0xff51afd7ed558ccdull;
        state ^= state >> 33;
        return static_cast<uint32_t>(state % range);
    }
    int16_t Bit() { return static_cast<int16_t>(Next(2)); }
};

const std::filesystem::path& ScratchDir() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("corvane-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<design::memory::MemApplication> app;
    try {
        app = design::LoadSnapshotText(text, "fuzz.json");
    } catch (const design::SnapshotError&) {
        return 0;
    }
    Choices pick(data, size);
    SilentInteraction ui;
    base::HostConnection host;
    driver::ConnectToHost(host, app.get(), ui, pick.Bit() == 1);
    if (!host.HostConnected || !host.CurrentDesign) return 0;

    const char separator = pick.Bit() ? ',' : '.';
    base::FixedRegional regional(separator, base::DateTime{2026, 12, 13, 9, 5, 7});
    base::ExportOptions o;
    base::OutputFileNames files;
    driver::LayerLists layers;
    try {
        if (host.CurrentDesign->GetType() != 1) return 0;
        driver::LoadDesignDefaults(o, host, files, layers, separator);
    } catch (const std::exception&) {
        return 0;
    }
    const char* versions[] = {"2.0", "3.0", "2.5", "x"};
    o.IDFSyntax = versions[pick.Next(4)];
    o.IDFUnits = static_cast<int>(pick.Next(4));
    o.IDFFormat = pick.Bit() ? 3 : 4;
    o.chkAutoGen = pick.Bit();
    o.chkExportIDFReport = pick.Bit();
    o.chkOutputDrilledHoles = pick.Bit();
    o.blnSinglePinCompToHole = pick.Bit();
    o.chkExportPins = pick.Bit();
    o.chkExcludeNames = pick.Bit();
    o.chkExcludeHoleParts = pick.Bit();
    o.chkDefaultHeight = pick.Bit();
    o.DefaultHeight = pick.Bit() ? "2.5" : "";
    o.HeightAttribName = pick.Bit() ? "height" : "";
    o.chkAreas = pick.Bit();
    o.chkFixAll = pick.Bit();
    o.chkReverseMirroredRotation = pick.Bit();
    o.chkSwapNames = pick.Bit();
    o.chkLocale = pick.Bit();
    o.chkExportVias = pick.Bit();
    o.chkReplaceNames = pick.Bit();
    o.chkWrapNames = pick.Bit();
    o.chkReplaceSpaces = pick.Bit();
    o.chkCutouts = pick.Bit();
    o.IDFCompSeparator = pick.Bit() ? "(" : "";
    files.BoardFileName = (ScratchDir() / "f.emn").string();
    files.LibraryFileName = (ScratchDir() / "f.emp").string();
    files.ReportFileName = (ScratchDir() / "f.irp").string();

    base::ExportRun state;
    base::OutputChannels channels;
    base::ExportContext ctx{o, state, host, files, channels, ui, regional, {}};
    driver::RunExport(ctx);
    return 0;
}
