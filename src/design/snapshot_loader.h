#pragma once
// Loads a design snapshot file (JSON) into the in-memory design: the stand-in for the running host.

#include <memory>
#include <stdexcept>
#include <string>

#include "design/memory_design.h"

namespace corvane::design {

// A snapshot that cannot be loaded. what() is one line naming the file and the place:
// "FILE:LINE:COLUMN: message" or "FILE: design.components[3].x: expected a number".
class SnapshotError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws SnapshotError. The design's name defaults to the snapshot's own path.
std::unique_ptr<memory::MemApplication> LoadSnapshot(const std::string& path);
// The same from text already in memory; sourceName names it in messages.
std::unique_ptr<memory::MemApplication> LoadSnapshotText(const std::string& text,
                                                         const std::string& sourceName);

}  // namespace corvane::design
