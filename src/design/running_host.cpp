#include "design/running_host.h"

#ifndef _WIN32
namespace corvane::design {

// No host runs here: a design is read from a snapshot instead.
std::unique_ptr<Application> AttachToRunningHost() { return nullptr; }

}  // namespace corvane::design
#endif
