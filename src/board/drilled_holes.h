#pragma once
// The drilled holes of the board file: the list the placement walk fills, the rules that add to
// it, and the section that writes it after ".END_PLACEMENT".

#include <string>
#include <vector>

#include "base/export_context_fwd.h"
#include "design/design_model.h"

namespace corvane::board {

struct HoleEntry {
    double Diameter = 0;  // output units
    double x = 0, y = 0;  // hole centre, output units
    std::string Owner;    // component name, "U1:Pin3" or "<net>:Via"
};

// Holes in the order the rules add them. Appending is amortised constant, so a design with a very
// large number of vias costs no more per hole than a small one.
class HoleList {
public:
    void Clear() { entries_.clear(); }
    // Throws std::length_error past the 32-bit count the section is specified for.
    void Add(HoleEntry entry);
    const std::vector<HoleEntry>& Entries() const { return entries_; }
    size_t Size() const { return entries_.size(); }
    // Gives every hole from index `from` on the owner `owner` (a renamed part's holes follow it).
    void RenameOwners(size_t from, const std::string& owner);
    bool Empty() const { return entries_.empty(); }

private:
    std::vector<HoleEntry> entries_;
};

// Rule 1: a "hole" attribute. The diameter is the attribute's value read with the user's decimal
// separator, already in output units; the centre is the component's position. Throws when the
// value is no number (a failure of the component walk).
void AddHoleAttributeHole(base::ExportContext& ctx, HoleList& holes, design::Component& component,
                          design::Attribute& attribute, const std::string& componentName);

// Rule 2: a single-pin component: the first pin's drill size at the component's position.
void AddSinglePinHole(base::ExportContext& ctx, HoleList& holes, design::Component& component,
                      design::Collection<design::Pin>& pins, const std::string& componentName);

// Rule 3: every through-hole pin (side code 3) of a placed component, owner "<name>:Pin<n>" with n
// counting every pin from 1 (in strict IDF a part without designator, NOREFDES, owns its pin holes
// as NOREFDES, the keyword of a hole without designator).
void AddThroughHolePins(base::ExportContext& ctx, HoleList& holes, design::Component& component,
                        const std::string& componentName);

// Rule 4, when chkExportVias is set: the vias of every net, owner "<net>:Via". Never throws: a step
// that fails is skipped and leaves the value it would have set at 0 or empty.
void AddViaHoles(base::ExportContext& ctx, HoleList& holes);

// Writes ".DRILLED_HOLES", one line per hole when chkOutputDrilledHoles is set, ".END_DRILLED_HOLES"
// and an empty line. Never throws: a line that cannot be written is skipped.
void WriteDrilledHoles(base::ExportContext& ctx, const HoleList& holes);

}  // namespace corvane::board
