#pragma once
// Attaching to the running host, the version check, and the design's path split.

#include <string>

#include "base/user_interaction.h"
#include "design/host_state.h"

namespace corvane::driver {

// Fills the connection from the running host (null: no running host) and shows its own messages.
// allSheets is the Options window's All Sheets setting at this moment.
void ConnectToHost(design::HostConnection& host, design::Application* runningHost, base::UserInteraction& ui,
                   bool allSheets = false);

// Splits a design path at its last "\" or "/": directory (with the separator) and file name.
// Returns false, leaving both unchanged, when the path holds neither.
bool SplitDesignPath(const std::string& path, std::string& directory, std::string& fileName);

}  // namespace corvane::driver
