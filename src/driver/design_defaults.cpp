#include "driver/design_defaults.h"

#include <filesystem>
#include <string_view>

#include "base/number_format.h"
#include "base/output_units.h"
#include "text/file_path.h"

namespace corvane::driver {

using namespace base;

namespace {

// The part of a file name that Windows compares with its device names.
std::string DeviceStem(const std::string& fileName) {
    std::string stem = fileName.substr(0, fileName.find('.'));
    while (!stem.empty() && stem.back() == ' ') stem.pop_back();
    return stem;
}

// A design named like a device ("NUL.pcb") would give outputs that Windows writes to the device,
// which swallows them or prints them, and the run would look successful: its default names take
// an underscore instead ("NUL_.emn"). The rule holds on every system, since the files are made to
// be carried to Windows machines.
std::string DefaultBase(const HostConnection& host) {
    std::string base = DesignBaseName(host.DesignFileName);
    if (!base.empty() && NamesAWindowsDevice(host.DesignFileName)) base.insert(base.size() - 1, "_");
    return host.DesignDirectory + base;
}

void DefaultNames(const HostConnection& host, OutputFileNames& files, bool withReport) {
    const std::string base = DefaultBase(host);
    files.BoardFileName = base + "emn";
    files.LibraryFileName = base + "emp";
    if (withReport) files.ReportFileName = base + "irp";
}

}  // namespace

std::string DesignBaseName(const std::string& fileName) {
    size_t dot = fileName.find('.');
    return dot == std::string::npos ? std::string() : fileName.substr(0, dot + 1);
}

std::string LeafName(const std::string& path) {
    const size_t pos = path.find_last_of("\\/");
    return pos == std::string::npos ? path : path.substr(pos + 1);
}

bool NamesAWindowsDevice(const std::string& fileName) {
    const std::string stem = DeviceStem(fileName);
    for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
        if (EqualsNoCase(stem, device)) return true;
    if (!StartsWithNoCase(stem, "COM") && !StartsWithNoCase(stem, "LPT")) return false;
    const std::string_view number = std::string_view(stem).substr(3);
    // The superscript digits, in UTF-8, count as the digits they show.
    return (number.size() == 1 && number[0] >= '0' && number[0] <= '9') || number == "\xC2\xB9" ||
           number == "\xC2\xB2" || number == "\xC2\xB3";
}

std::string DeviceNameReportLine(const HostConnection& host, const OutputFileNames& files) {
    if (DesignBaseName(host.DesignFileName).empty() || !NamesAWindowsDevice(host.DesignFileName)) return std::string();
    OutputFileNames defaults;
    DefaultNames(host, defaults, true);
    const std::string names[] = {LeafName(defaults.BoardFileName), LeafName(defaults.LibraryFileName),
                                 LeafName(defaults.ReportFileName)};
    bool used = false;
    for (const std::string* held : {&files.BoardFileName, &files.LibraryFileName, &files.ReportFileName})
        for (const std::string& name : names) used = used || LeafName(*held) == name;
    if (!used) return std::string();
    return "Design name " + host.DesignFileName + " is the Windows device name " + DeviceStem(host.DesignFileName) +
           ", which cannot hold a file: the default output names are " + names[0] + ", " + names[1] + " and " +
           names[2];
}

void LoadDesignDefaults(ExportOptions& options, HostConnection& host, OutputFileNames& files,
                        LayerLists& layers, char separator) {
    DefaultNames(host, files, true);
    layers.IDFLayer.clear();
    design::Design& design = *host.CurrentDesign;
    auto all = design.GetLayers();
    design::Layer* layer = nullptr;
    while (all->Next(layer)) {
        int32_t type = layer->Type();
        int32_t physical = layer->PhysicalLayer();
        if (type == design::kComponentLayerType && physical == design::kTopPhysicalLayer) {
            layers.IDFLayer.push_back(layer->Name());
            options.IDFLayer = layers.IDFLayer.back();
        } else if (type == design::kComponentLayerType && physical > design::kTopPhysicalLayer) {
            layers.BotIDFLayer.push_back(layer->Name());
            options.BotIDFLayer = layers.BotIDFLayer.back();
        } else if (type == design::kBoardLayerType) {
            layers.BoardLayer.push_back(layer->Name());
            layers.SelectedBoardLayer = layers.BoardLayer.back();
            ThicknessFromBoardLayer(options, design, layers.SelectedBoardLayer, separator);
            std::string mm = LayerThicknessText(layer->Thickness(), separator);
            if (!mm.empty()) options.BoardThickness = mm;
        }
    }
}

void ApplyFormatDefaults(ExportOptions& options, const HostConnection& host, OutputFileNames& files) {
    DefaultNames(host, files, false);
    options.IDFSyntax = "2.0";
}

std::string RelocateDefaultOutputs(const HostConnection& host, OutputFileNames& files, const std::string& snapshotFile) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (host.DesignDirectory.empty() || fs::is_directory(text::PathFromUtf8(host.DesignDirectory), ec))
        return std::string();
    // A full path: the names are shown, and a relative one says nothing of where the files went.
    fs::path folder = snapshotFile.empty() ? fs::current_path(ec)
                                           : fs::absolute(text::PathFromUtf8(snapshotFile), ec).parent_path();
    if (ec) folder = snapshotFile.empty() ? fs::path() : text::PathFromUtf8(snapshotFile).parent_path();
    folder = folder.lexically_normal();
    for (std::string* name : {&files.BoardFileName, &files.LibraryFileName, &files.ReportFileName})
        *name = text::Utf8FromPath(folder / text::PathFromUtf8(LeafName(*name)));
    return text::Utf8FromPath(folder);
}

void UnitsChanged(ExportOptions& options, HostConnection& host, const LayerLists& layers, char separator) {
    if (host.CurrentDesign && !layers.SelectedBoardLayer.empty())
        ThicknessFromBoardLayer(options, *host.CurrentDesign, layers.SelectedBoardLayer, separator);
    // The field starts again from 1.6 mm whatever the layer said.
    options.BoardThickness = NumberText(SelectedUnit(options).defaultThickness, separator);
}

void ThicknessFromBoardLayer(ExportOptions& options, design::Design& design,
                             const std::string& boardLayer, char separator) {
    auto layers = design.GetLayers();
    design::Layer* layer = nullptr;
    // No early stop: when several layers carry the name, the last one with a thickness wins.
    while (layers->Next(layer)) {
        if (!EqualsNoCase(layer->Name(), boardLayer)) continue;
        std::string millimetres = LayerThicknessText(layer->Thickness(), separator);
        if (!millimetres.empty()) options.BoardThickness = millimetres;
    }
}

std::string LayerThicknessText(const design::Variant& thickness, char separator) {
    if (VariantText(thickness, separator).empty()) return std::string();
    double value = 0;
    if (!GeneralReadVariant(thickness, separator, value)) throw design::HostError("layer thickness is no number");
    return NumberText(value / kOutputUnits[kUnitsMm].divisor, separator);
}

}  // namespace corvane::driver
