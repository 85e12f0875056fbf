#pragma once
// The host's design object model (design_model.h) read through the host's automation server:
// every operation is a late-bound call by the host's name on an IDispatch object.

#include <windows.h>
#include <oaidl.h>

#include <memory>

#include "design/design_model.h"

namespace corvane::design::win {

// Wraps the host's application object (one reference is taken). Every object handed out later is
// owned by the returned application and lives as long as it. A failing call, an error the host
// reports or a broken connection throws HostError.
std::unique_ptr<Application> WrapDispatchApplication(IDispatch* application);

}  // namespace corvane::design::win
