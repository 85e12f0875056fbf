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

// The file name part of a path, after the last separator of either system ("\" or "/"): a design
// captured on Windows names its folders with "\" wherever it is read.
std::string LeafName(const std::string& path);

// Whether Windows takes a file of this name for one of its devices, whatever its extension: CON,
// PRN, AUX, NUL, COM0 to COM9 and LPT0 to LPT9 (with a superscript 1, 2 or 3 too), CONIN$ and
// CONOUT$, in any case, read up to the first "." with trailing blanks left out.
bool NamesAWindowsDevice(const std::string& fileName);

// The report line that says why the default names of a design named like a device ("NUL.pcb")
// carry an underscore ("NUL_.emn"); empty when the design is not so named or none of the held
// names is such a default.
std::string DeviceNameReportLine(const base::HostConnection& host, const base::OutputFileNames& files);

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

// A design whose folder does not exist on this machine cannot have its outputs beside it: a
// snapshot taken on a Windows host names C:\pcb\, and a live design may lie on a drive this machine
// does not have. Then the three default names move, keeping their file names, beside snapshotFile,
// or without a snapshot into the current folder, and the result is that folder as a full path;
// otherwise nothing changes and the result is empty.
std::string RelocateDefaultOutputs(const base::HostConnection& host, base::OutputFileNames& files,
                                   const std::string& snapshotFile);

// Rewrites BoardThickness for the selected unit: 1.6, 62, 0.16 or 0.062.
void UnitsChanged(base::ExportOptions& options, base::HostConnection& host, const LayerLists& layers, char separator);

}  // namespace corvane::driver
