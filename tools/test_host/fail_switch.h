#pragma once
// Failures switched on across a whole design, for the test server's --fail option.

#include <string>

#include "design/memory_design.h"

namespace corvane::testhost {

// "KIND:OPERATION": every object of KIND (application, design, layer, board, component, part,
// attribute, pin, assign, outline, net, via, area, point) fails OPERATION, as FailOn names it
// ("component:GetPositionX", "design:GetNets:Next"). Returns false for an unknown kind.
bool FailEverywhere(design::memory::MemApplication& app, const std::string& spec);

}  // namespace corvane::testhost
