#pragma once

#include <stdexcept>

namespace corvane::design {

// A snapshot that cannot be loaded. what() is one line naming the file and the place:
// "FILE:LINE:COLUMN: message" or "FILE: design.components[3].x: expected a number".
class SnapshotError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace corvane::design
