#pragma once
// Reaching the host that is already running: on Windows its automation server, registered in the
// running object table under "Cadstar.Application". The host is never started.

#include <memory>

#include "design/design_model.h"

namespace corvane::design {

// The running host, or null when none is running (or on a platform without one).
std::unique_ptr<Application> AttachToRunningHost();

}  // namespace corvane::design
