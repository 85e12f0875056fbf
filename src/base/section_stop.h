#pragma once
// The two failures a section writer expects: a host call that fails (design::HostError) and data
// the section cannot write (SectionStop: a count past its 16-bit field, a length that does not
// convert, an arc without its end points, a file that cannot be used). Each section turns either
// into its one message; anything else is a fault of the program and goes to the driver.

#include <stdexcept>
#include <utility>

#include "design/design_model.h"

namespace corvane::base {

struct SectionStop : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Runs step; returns false when it ended with an expected failure.
template <class Step>
bool CompletesOrStops(Step&& step) {
    try {
        std::forward<Step>(step)();
        return true;
    } catch (const SectionStop&) {
    } catch (const design::HostError&) {
    }
    return false;
}

}  // namespace corvane::base
