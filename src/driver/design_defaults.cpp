#include "driver/design_defaults.h"

#include <filesystem>

#include "base/number_format.h"
#include "base/output_units.h"

namespace corvane::driver {

using namespace base;

namespace {

void DefaultNames(const HostConnection& host, OutputFileNames& files, bool withReport) {
    std::string base = host.DesignDirectory + DesignBaseName(host.DesignFileName);
    files.BoardFileName = base + "emn";
    files.LibraryFileName = base + "emp";
    if (withReport) files.ReportFileName = base + "irp";
}

}  // namespace

std::string DesignBaseName(const std::string& fileName) {
    size_t dot = fileName.find('.');
    return dot == std::string::npos ? std::string() : fileName.substr(0, dot + 1);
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

bool PlaceOutputsBesideSnapshot(const HostConnection& host, OutputFileNames& files, const std::string& snapshotFile) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (host.DesignDirectory.empty() || fs::is_directory(host.DesignDirectory, ec)) return false;
    const fs::path beside = fs::path(snapshotFile).parent_path();
    for (std::string* name : {&files.BoardFileName, &files.LibraryFileName, &files.ReportFileName}) {
        // The file name after the design's own separator, "\" or "/".
        const size_t pos = name->find_last_of("\\/");
        const std::string leaf = pos == std::string::npos ? *name : name->substr(pos + 1);
        *name = (beside / leaf).string();
    }
    return true;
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
