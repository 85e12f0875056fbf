#pragma once
// What the main window derives from the design and from its own choices: the default output file
// names, the layer lists, the format defaults and the thickness for the chosen unit. Shared by the
// window and the command line so both start an export from the same values.

#include <string>
#include <vector>

#include "base/export_options.h"
#include "base/run_state.h"

namespace corvane::driver {

struct LayerLists {
    std::vector<std::string> IDFLayer;     // component layers on the top physical layer
    std::vector<std::string> BotIDFLayer;  // component layers on a physical layer below it
    std::vector<std::string> BoardLayer;   // board layers, the hidden list
    std::string SelectedBoardLayer;
};

// The leading part of fileName up to and including its first "."; empty without a ".".
std::string DesignBaseName(const std::string& fileName);

// Default output names and layer lists from the design. Host failures are not caught here.
void LoadDesignDefaults(base::ExportOptions& options, base::HostConnection& host, base::OutputFileNames& files,
                        LayerLists& layers, char separator);
void ApplyFormatDefaults(base::ExportOptions& options, const base::HostConnection& host, base::OutputFileNames& files);
// A layer's Thickness (design units) as millimetre text; empty when the layer gives none. Throws
// HostError when the thickness is no number.
std::string LayerThicknessText(const design::Variant& thickness, char separator);

// Sets options.BoardThickness to the thickness in millimetres of the design layer named
// boardLayer (the last matching layer with a thickness wins); keeps it when none has one. Host
// failures are not caught here; a thickness text that is no number throws HostError.
void ThicknessFromBoardLayer(base::ExportOptions& options, design::Design& design, const std::string& boardLayer,
                             char separator);

// A snapshot taken on another machine names a design folder that does not exist here (such as
// C:\pcb\ of a Windows host). Then the three default names move beside snapshotFile, keeping their
// file names, and the result is true; otherwise nothing changes.
bool PlaceOutputsBesideSnapshot(const base::HostConnection& host, base::OutputFileNames& files,
                                const std::string& snapshotFile);

// Rewrites BoardThickness for the selected unit: 1.6, 62, 0.16 or 0.062.
void UnitsChanged(base::ExportOptions& options, base::HostConnection& host, const LayerLists& layers, char separator);

}  // namespace corvane::driver
