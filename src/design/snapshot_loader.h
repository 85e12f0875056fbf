#pragma once
// Loads a design snapshot file (JSON) into the in-memory design: the stand-in for the running host.

#include <memory>
#include <string>

#include "design/memory_design.h"
#include "design/snapshot_error.h"

namespace corvane::design {

// Throws SnapshotError. The design's name defaults to the snapshot's own path.
std::unique_ptr<memory::MemApplication> LoadSnapshot(const std::string& path);
// The same from text already in memory; sourceName names it in messages.
std::unique_ptr<memory::MemApplication> LoadSnapshotText(const std::string& text,
                                                         const std::string& sourceName);

}  // namespace corvane::design
