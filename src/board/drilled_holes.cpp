#include "board/drilled_holes.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <utility>

#include "base/export_context.h"
#include "base/number_format.h"
#include "base/output_units.h"
#include "base/section_stop.h"
#include "idf/idf_limits.h"

namespace corvane::board {

namespace {

// Once the via walk has begun nothing may end the placement writer any more: a failing step is
// passed over and the value it would have produced keeps its start value.
template <class Step>
void Skippable(Step&& step) {
    base::CompletesOrStops(std::forward<Step>(step));
}

double Out(double designUnits, const base::ExportRun& run) { return base::OutputLength(designUnits, run.UnitDivisor); }

}  // namespace

void HoleList::Add(HoleEntry entry) {
    if (entries_.size() >= static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        throw base::SectionStop("too many drilled holes");
    entries_.push_back(std::move(entry));
}

void HoleList::RenameOwners(size_t from, const std::string& owner) {
    for (size_t i = from; i < entries_.size(); ++i) entries_[i].Owner = owner;
}

void AddHoleAttributeHole(base::ExportContext& ctx, HoleList& holes, design::Component& component,
                          design::Attribute& attribute, const std::string& componentName) {
    HoleEntry e;
    // The attribute holds the diameter as the user typed it, in output units: no division.
    if (!base::GeneralReadVariant(attribute.Value(), ctx.Separator(), e.Diameter))
        throw base::SectionStop("hole attribute value is no number");
    e.x = Out(component.GetPositionX(), ctx.run);
    e.y = Out(component.GetPositionY(), ctx.run);
    e.Owner = componentName;
    holes.Add(std::move(e));
}

void AddSinglePinHole(base::ExportContext& ctx, HoleList& holes, design::Component& component,
                      design::Collection<design::Pin>& pins, const std::string& componentName) {
    HoleEntry e;
    e.Diameter = Out(pins.GetItem(0)->GetAssign()->DrillSize(), ctx.run);
    e.x = Out(component.GetPositionX(), ctx.run);
    e.y = Out(component.GetPositionY(), ctx.run);
    e.Owner = componentName;
    holes.Add(std::move(e));
}

void AddThroughHolePins(base::ExportContext& ctx, HoleList& holes, design::Component& component,
                        const std::string& componentName) {
    std::unique_ptr<design::Collection<design::Pin>> pins = component.GetPins();
    design::Pin* pin = nullptr;
    int64_t number = 0;  // every pin counts, through-hole or not
    while (pins->Next(pin)) {
        ++number;
        if (pin->GetSide() != design::kThroughHolePinSide) continue;
        HoleEntry e;
        e.Diameter = Out(pin->GetAssign()->DrillSize(), ctx.run);
        e.x = Out(pin->GetPositionX(), ctx.run);
        e.y = Out(pin->GetPositionY(), ctx.run);
        const bool noRefDes = ctx.options.Strict() && componentName == idf::kNoRefDes;
        e.Owner = noRefDes ? componentName : componentName + ":Pin" + std::to_string(number);
        holes.Add(std::move(e));
    }
}

void AddViaHoles(base::ExportContext& ctx, HoleList& holes) {
    if (ctx.options.chkExportVias != 1) return;
    std::unique_ptr<design::Collection<design::Net>> nets;
    Skippable([&] { nets = ctx.Design().GetNets(); });
    if (!nets) return;
    int32_t netCount = 0;
    Skippable([&] { netCount = nets->GetCount(); });
    // Both walks are bounded by the count their collection announced, and a Next that fails uses
    // up one of those steps: a host whose Next keeps failing cannot keep the writer going forever.
    for (int32_t netStep = 0; netStep < netCount; ++netStep) {
        ctx.ui.ShowProgressStep({"Vias", "nets", netStep + 1, netCount});
        design::Net* net = nullptr;
        bool more = true;
        if (!base::CompletesOrStops([&] { more = nets->Next(net); })) continue;
        if (!more || net == nullptr) break;

        std::string owner;
        Skippable([&] {
            owner = net->Name();
            base::CleanName(owner);
            owner += ":Via";
        });
        std::unique_ptr<design::Collection<design::Via>> vias;
        Skippable([&] { vias = net->GetVias(); });
        if (!vias) continue;
        // The count is a 16-bit value; one that does not fit cannot be read, so the net counts as
        // having no vias.
        int16_t viaCount = 0;
        Skippable([&] {
            int32_t count = vias->GetCount();
            if (count > std::numeric_limits<int16_t>::max() || count < std::numeric_limits<int16_t>::min())
                throw base::SectionStop("via count does not fit in 16 bits");
            viaCount = static_cast<int16_t>(count);
        });
        for (int16_t viaStep = 0; viaStep < viaCount; ++viaStep) {
            design::Via* via = nullptr;
            bool viaMore = true;
            if (!base::CompletesOrStops([&] { viaMore = vias->Next(via); })) continue;
            if (!viaMore || via == nullptr) break;
            HoleEntry e;
            e.Owner = owner;
            Skippable([&] { e.Diameter = Out(via->GetAssign()->DrillSize(), ctx.run); });
            Skippable([&] { e.x = Out(via->GetPositionX(), ctx.run); });
            Skippable([&] { e.y = Out(via->GetPositionY(), ctx.run); });
            Skippable([&] { holes.Add(std::move(e)); });
        }
    }
}

namespace {

// A hole line's three numbers as written.
struct HoleTexts {
    std::string diameter, x, y;
};

// Which holes strict IDF writes: a hole smaller than a reader takes is left out, and of the holes
// at one centre (as written) only the largest, the first of equals: it holds the others, and a
// reader would drill the same place twice. Each hole left out gets a report line.
std::vector<bool> StrictHoles(base::ExportContext& ctx, const HoleList& holes, const std::vector<HoleTexts>& texts) {
    const std::vector<HoleEntry>& entries = holes.Entries();
    const double mmPerUnit = base::SelectedUnit(ctx.options).millimetres ? 1.0 : idf::MillimetresPerUnit("THOU");
    const std::string minimum = mmPerUnit == 1.0 ? "0.001 mm" : "0.03937 thou";
    const auto at = [&texts](size_t i) { return "(" + texts[i].x + ", " + texts[i].y + ")"; };
    // The numbers as a reader takes them from the texts: one text gives one value and the writer's
    // texts are canonical, so equal values are equal texts.
    struct Hole {
        double diameter = 0, x = 0, y = 0;
        size_t index = 0;
    };
    std::vector<bool> kept(entries.size(), true);
    std::vector<Hole> drilled;
    drilled.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        Hole h;
        h.index = i;
        base::GeneralRead(texts[i].diameter, '.', h.diameter);
        if (idf::DrillTooSmall(h.diameter, mmPerUnit)) {
            kept[i] = false;
            ctx.out.report.Line("WARNING: Drilled hole of " + entries[i].Owner + " at " + at(i) + " left out: its diameter " +
                                texts[i].diameter + " is below " + minimum);
            continue;
        }
        base::GeneralRead(texts[i].x, '.', h.x);
        base::GeneralRead(texts[i].y, '.', h.y);
        drilled.push_back(h);
    }
    // By centre, the largest first and equals in list order: the first of each centre is kept.
    std::sort(drilled.begin(), drilled.end(), [](const Hole& a, const Hole& b) {
        if (a.x != b.x) return a.x < b.x;
        if (a.y != b.y) return a.y < b.y;
        if (a.diameter != b.diameter) return a.diameter > b.diameter;
        return a.index < b.index;
    });
    std::map<size_t, std::string> leftOut;  // by the hole kept, in list order: the holes left out at its centre
    for (size_t k = 1, keeper = 0; k < drilled.size(); ++k) {
        if (drilled[k].x != drilled[keeper].x || drilled[k].y != drilled[keeper].y) {
            keeper = k;
            continue;
        }
        const size_t i = drilled[k].index;
        kept[i] = false;
        leftOut[drilled[keeper].index] += entries[i].Owner + " (diameter " + texts[i].diameter + "), ";
    }
    for (auto& [keeper, list] : leftOut) {
        list.resize(list.size() - 2);
        ctx.out.report.Line("WARNING: Drilled holes at " + at(keeper) + " share one centre: the largest, diameter " +
                            texts[keeper].diameter + " for " + entries[keeper].Owner + ", is written; left out: " + list);
    }
    return kept;
}

// A hole's owner as a field: strict IDF quotes one that holds a blank.
std::string OwnerField(const std::string& owner, bool strict) {
    return strict && owner.find(' ') != std::string::npos ? "\"" + owner + "\"" : owner;
}

}  // namespace

void WriteDrilledHoles(base::ExportContext& ctx, const HoleList& holes) {
    ctx.ui.ShowProgressStep({"Drilled holes"});
    base::LineWriter& out = ctx.out.board;
    const char sep = ctx.Separator();
    const bool idf3 = ctx.options.IsIdf3();
    const bool strict = ctx.options.Strict();
    const bool commas = ctx.options.ReplaceNumberCommas();
    Skippable([&] { out.Line(".DRILLED_HOLES"); });
    if (!holes.Empty() && ctx.options.chkOutputDrilledHoles == 1) {
        const std::vector<HoleEntry>& entries = holes.Entries();
        std::vector<HoleTexts> texts;
        texts.reserve(entries.size());
        for (const HoleEntry& e : entries)
            texts.push_back({base::NumberText(e.Diameter, sep, commas), base::NumberText(e.x, sep, commas),
                             base::NumberText(e.y, sep, commas)});
        const std::vector<bool> kept = strict ? StrictHoles(ctx, holes, texts) : std::vector<bool>(entries.size(), true);
        for (size_t i = 0; i < entries.size(); ++i) {
            if (!kept[i]) continue;
            Skippable([&] {
                out.Text(texts[i].diameter).Tab(10).Text(texts[i].x).Tab(30).Text(texts[i].y).Tab(50).Text("PTH")
                    .Tab(60).Text(OwnerField(entries[i].Owner, strict));
                // IDF 3.0 wants the hole's type and owner: every hole is a mounting hole of the
                // electrical side, whichever rule added it.
                if (idf3) out.Text(" MTG   ECAD");
                // Strict IDF 2.0 readers want the hole type too, without the owner.
                else if (strict) out.Text(" MTG");
                out.EndLine();
            });
        }
    }
    Skippable([&] { out.Line(".END_DRILLED_HOLES"); });
    Skippable([&] { out.EndLine(); });
}

}  // namespace corvane::board
