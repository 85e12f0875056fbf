#include "fail_switch.h"

namespace corvane::testhost {

bool FailEverywhere(design::memory::MemApplication& app, const std::string& spec) {
    size_t colon = spec.find(':');
    if (colon == std::string::npos) return false;
    const std::string kind = spec.substr(0, colon);
    const std::string op = spec.substr(colon + 1);
    if (kind == "application") {
        app.fails.FailOn(op);
        return true;
    }
    auto* d = app.design.get();
    if (!d) return kind == "design";
    bool known = true;
    if (kind == "design") d->fails.FailOn(op);
    else if (kind == "board") d->board.fails.FailOn(op);
    else if (kind == "layer") for (auto& l : d->layers) l.fails.FailOn(op);
    else if (kind == "net") for (auto& n : d->nets) n.fails.FailOn(op);
    else if (kind == "via") for (auto& n : d->nets) for (auto& v : n.vias) v.fails.FailOn(op);
    else if (kind == "area") for (auto& a : d->areas) a.fails.FailOn(op);
    else if (kind == "point") for (auto& p : d->board.points) p.fails.FailOn(op);
    else if (kind == "component" || kind == "part" || kind == "attribute" || kind == "pin" || kind == "assign" ||
             kind == "outline") {
        for (auto& c : d->components) {
            if (kind == "component") c.fails.FailOn(op);
            if (kind == "part") c.part.fails.FailOn(op);
            if (kind == "attribute") for (auto& a : c.attributes) a.fails.FailOn(op);
            if (kind == "pin") for (auto& p : c.pins) p.fails.FailOn(op);
            if (kind == "assign") for (auto& p : c.pins) p.assign.fails.FailOn(op);
            if (kind == "outline") for (auto& o : c.outlines) o.fails.FailOn(op);
        }
    } else {
        known = false;
    }
    return known;
}

}  // namespace corvane::testhost
