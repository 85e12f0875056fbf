#pragma once
// The connection state: the attached host, its version text and the current design with its path
// split into folder and file name. Plain data; ConnectToHost fills it.

#include <string>

#include "design/design_model.h"

namespace corvane::design {

struct HostConnection {
    bool HostConnected = false;
    Application* HostApplication = nullptr;
    std::string HostVersion;
    Design* CurrentDesign = nullptr;
    std::string DesignDirectory;  // up to and including the last path separator
    std::string DesignFileName;   // after the last path separator
};

}  // namespace corvane::design
