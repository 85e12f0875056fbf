#pragma once
// The shared records of one export: the run state and the held output file names. Plain data; the operations that change them say so.

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "design/design_model.h"
#include "design/host_state.h"

namespace corvane::base {

struct ExportRun {
    bool ContinueExport = true;
    int32_t UnitDivisor = 100000;                    // design units per output unit
    design::Component* CurrentComponent = nullptr;
    std::vector<std::string> LibraryPartNames;       // library keys in writing order
    // The same keys upper-cased, so that a part type is recognised without scanning the list.
    std::unordered_set<std::string> LibraryPartKeys;
    int16_t LibraryPartCount = 0;
    int16_t GeneratedShapeCount = 0;
    int16_t NoPartCount = 0;
    bool InvalidNamesFound = false;
};

// The connection is the design source's record; the run's code names it here too.
using HostConnection = design::HostConnection;

struct OutputFileNames {
    std::string BoardFileName;
    std::string LibraryFileName;
    std::string ReportFileName;
    // The 3D model's file when the run writes one, empty otherwise. It follows the board file's
    // name (see StepFileNameFor) and is set when the run chooses its files.
    std::string StepFileName = {};
};

}  // namespace corvane::base
