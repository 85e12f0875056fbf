#include "board/placement.h"

#include <cmath>
#include <limits>
#include <unordered_set>

#include "base/export_context.h"
#include "base/invalid_chars.h"
#include "base/number_format.h"
#include "base/output_units.h"
#include "base/section_stop.h"
#include "board/drilled_holes.h"
#include "idf/idf_limits.h"
#include "library/library_entry.h"

namespace corvane::board {

namespace {

const char* const kCleanedText = "WARNING: Control characters or double quotes in the names were replaced";
const char* const kExcludedText =
    "Part has a Not Fitted attribute, Hole attribute, is a Single Pin component or was Excluded by stem name";

struct Placed {
    std::string name, packageName, altName, partName;
    std::string refdes;  // the designator as the placement record carries it
    double x = 0, y = 0, rotation = 0;
    std::string side, status;
    double zOffset = 0;
};

// Steps 2 to 4: the exclusion rules, collecting the hole entries of rules 1 and 2 on the way, owned
// by holeOwner. zOffset receives the component's own "ZOffset" attribute (the last one) under IDF
// 3.0; attributes receives every attribute with its name, for the component's library entry.
bool DecideExclusion(base::ExportContext& ctx, design::Component& c, const std::string& name,
                     const std::string& holeOwner, HoleList& holes, double& zOffset,
                     library::AttributeList& attributes) {
    const base::ExportOptions& o = ctx.options;
    bool excluded = o.chkExcludeNames == 1 && IsExcludedByStem(o, name);
    const bool idf3 = o.IsIdf3();

    std::unique_ptr<design::Collection<design::Attribute>> walk = c.GetAttributes();
    design::Attribute* attribute = nullptr;
    while (walk->Next(attribute)) {
        const std::string attributeName = attribute->GetName();
        attributes.push_back({attributeName, attribute});
        if (base::EqualsNoCase(attributeName, "hole")) {
            // A hole attribute gives a hole even for a component that a stem already excludes.
            if (o.chkExcludeHoleParts == 1) excluded = true;
            AddHoleAttributeHole(ctx, holes, c, *attribute, holeOwner);
        } else if (idf3 && base::EqualsNoCase(attributeName, "ZOffset")) {
            zOffset = base::LenientRead(base::VariantText(attribute->Value(), ctx.Separator()));
        }
    }

    if (o.blnSinglePinCompToHole == 1 && !excluded) {
        std::unique_ptr<design::Collection<design::Pin>> pins = c.GetPins();
        if (pins->GetCount() == 1) {
            if (o.chkExcludeHoleParts == 1) excluded = true;
            AddSinglePinHole(ctx, holes, c, *pins, holeOwner);
        }
    }
    return excluded;
}

// Step 8: one turn is taken off, once; a full turn is no turn. Negative values stay.
double NormalisedRotation(double rotation) {
    if (rotation > 360) rotation -= 360;
    if (rotation == 360) rotation = 0;
    return rotation;
}

// Where the placement records go: the board file, or in strict IDF a held copy that follows the
// drilled holes, since strict readers take the placement section last.
struct PlacementChannel {
    base::LineWriter held{base::ColumnStops::Guarded};
    bool holding = false;

    explicit PlacementChannel(const base::ExportContext& ctx) : holding(ctx.options.Strict()) {
        if (holding) held.OpenInMemory();
    }
    base::LineWriter& Out(base::ExportContext& ctx) { return holding ? held : ctx.out.board; }
    // Appends the held records to the board file, line by line.
    void Release(base::ExportContext& ctx) {
        if (!holding) return;
        holding = false;
        const std::string& text = held.Contents();
        for (size_t start = 0; start < text.size();) {
            size_t end = text.find("\r\n", start);
            if (end == std::string::npos) end = text.size();
            ctx.out.board.Line(std::string_view(text).substr(start, end - start));
            start = end + 2;
        }
        held.Close();
    }
};

// A designator as a field of the names line: strict IDF quotes one that holds a blank.
std::string DesignatorField(const std::string& refdes, bool strict) {
    return strict && refdes.find(' ') != std::string::npos ? "\"" + refdes + "\"" : refdes;
}

void WriteNamesLine(base::ExportContext& ctx, base::LineWriter& out, const Placed& p) {
    const bool swap = ctx.options.chkSwapNames == 1;
    const std::string& first = swap ? p.packageName : p.partName;
    const std::string& second = swap ? p.partName : p.packageName;
    const std::string refdes = DesignatorField(p.refdes, ctx.options.Strict());
    if (base::CharacterCount(first) <= 28) {
        out.Text(first).Tab(30).Text(second).Tab(80).Text(refdes).EndLine();
    } else {
        // A long first name would push the columns apart; the fields are joined instead.
        out.Line(first + " " + second + " " + refdes);
    }
}

void WritePositionLine(base::ExportContext& ctx, base::LineWriter& out, const Placed& p) {
    const char sep = ctx.Separator();
    const bool commas = ctx.options.ReplaceNumberCommas();
    auto text = [&](double value) { return base::NumberText(value, sep, commas); };
    out.Text(text(p.x)).Tab(30).Text(text(p.y));
    if (ctx.options.IsIdf3()) {
        // The offset field is six columns wide; its text is cut rather than rounded.
        std::string offset = base::NumberText(p.zOffset, sep).substr(0, 6);
        if (commas) offset = base::ReplaceCommas(std::move(offset));
        out.Tab(60).Text(offset).Tab(67).Text(text(p.rotation)).Tab(73).Text(p.side).Tab(80).Text(p.status);
    } else {
        out.Tab(60).Text(text(p.rotation)).Tab(70).Text(p.side).Tab(80).Text(p.status);
    }
    out.EndLine();
}

// Strict IDF: every placed part has a designator of its own, as readers key parts by it (a second
// R1 on the other side stops KiCad's: "SIDE value has changed"). A designator placed before gets
// the first free suffix, R1_2, R1_3, ..., free meaning no part of the design has that name and no
// part was written under it.
struct Designators {
    bool strict = false;
    std::unordered_set<std::string> design;  // every component's name, cleaned
    std::unordered_set<std::string> placed;  // the designators written so far

    // The names of the design's components, read once before the walk.
    void ReadDesign(base::ExportContext& ctx) {
        std::unique_ptr<design::Collection<design::Component>> all = ctx.Design().GetComponents();
        design::Component* c = nullptr;
        while (all->Next(c)) {
            std::string name = c->Name();
            base::CleanName(name);
            design.insert(std::move(name));
        }
    }

    // The name that owns the part's holes and heads its record: a part without a name is NOREFDES.
    std::string Owner(const std::string& name) const {
        return strict && name.empty() ? std::string(idf::kNoRefDes) : name;
    }

    // The designator a placed part is written under; empty when it keeps its own.
    std::string Rename(const std::string& owner) {
        if (!strict || owner == idf::kNoRefDes || placed.insert(owner).second) return std::string();
        for (uint32_t k = 2;; ++k) {
            std::string candidate = owner + "_" + std::to_string(k);
            if (design.count(candidate) == 0 && placed.insert(candidate).second) return candidate;
        }
    }
};

// Names with control characters or quotes were cleaned before any rule saw them; the report says
// so for the component, since its names in the files differ from the design's.
void ReportCleanedNames(base::ExportContext& ctx, const std::string& name) {
    ctx.out.report.Text("Component " + name).Tab(20).Text(kCleanedText).EndLine();
}

// One component of the walk. Returns false when the library entry ended the export.
bool PlaceComponent(base::ExportContext& ctx, base::LineWriter& out, design::Component& c, HoleList& holes,
                    double& mountingOffset, Designators& designators) {
    const base::ExportOptions& o = ctx.options;
    Placed p;
    p.name = c.Name();
    const bool nameCleaned = base::CleanName(p.name);
    p.refdes = designators.Owner(p.name);
    library::AttributeList attributes;
    const size_t firstHole = holes.Size();
    if (DecideExclusion(ctx, c, p.name, p.refdes, holes, p.zOffset, attributes)) {
        if (nameCleaned) ReportCleanedNames(ctx, p.name);
        if (o.chkExportIDFReport == 1)
            ctx.out.report.Text("Component " + p.name).Tab(20).Text(kExcludedText).EndLine();
        return true;
    }

    p.packageName = c.GetRefName();
    p.altName = c.GetAltName();
    p.partName = c.GetPartName();
    // Every name is cleaned, whichever held the character.
    const bool packageCleaned = base::CleanName(p.packageName);
    const bool altCleaned = base::CleanName(p.altName);
    const bool partCleaned = base::CleanName(p.partName);
    if (nameCleaned || packageCleaned || altCleaned || partCleaned) ReportCleanedNames(ctx, p.name);
    if (std::string renamed = designators.Rename(p.refdes); !renamed.empty()) {
        ctx.out.report.Text("Component " + p.name)
            .Tab(20)
            .Text("WARNING: Reference designator " + p.refdes + " is placed more than once; this part is written as " +
                  renamed)
            .EndLine();
        p.refdes = std::move(renamed);
        holes.RenameOwners(firstHole, p.refdes);
    }
    p.x = base::OutputLength(c.GetPositionX(), ctx.run.UnitDivisor);
    p.y = base::OutputLength(c.GetPositionY(), ctx.run.UnitDivisor);
    p.rotation = c.GetOrientation() / 10;  // tenths of a degree
    base::CheckInvalidChars(ctx, p.packageName);
    base::CheckInvalidChars(ctx, p.altName);
    base::CheckInvalidChars(ctx, p.partName);
    p.rotation = NormalisedRotation(p.rotation);
    p.side = c.GetMirrored() ? "BOTTOM" : "TOP";
    // IDF 3.0 knows no FIXED: in strict IDF a fixed part is ECAD, whose system owns its position.
    const char* fixedStatus = o.Strict() && o.IsIdf3() ? "ECAD" : "FIXED";
    p.status = (c.GetFixed() || o.chkFixAll == 1) ? fixedStatus : "PLACED";
    if (o.chkReverseMirroredRotation == 1 && base::EqualsNoCase(p.side, "BOTTOM")) {
        p.rotation += 180;
        if (p.rotation >= 360) p.rotation = std::fabs(360 - p.rotation);
    }

    library::WriteLibraryEntry(ctx, p.partName, p.packageName, p.altName, c, attributes, p.side, p.rotation,
                               mountingOffset);
    if (!ctx.run.ContinueExport) return false;

    WriteNamesLine(ctx, out, p);
    WritePositionLine(ctx, out, p);
    if (o.chkExportIDFReport == 1) {
        ctx.out.report.Text("Component " + p.name)
            .Tab(20)
            .Text("Part " + p.partName + ", Package: " + p.packageName + " " + p.altName + " added to Board file")
            .EndLine();
    }
    if (o.chkExportPins == 1) AddThroughHolePins(ctx, holes, c, p.refdes);
    return true;
}

// The start and the component walk up to ".END_PLACEMENT". Returns false when the writer must end
// without the later sections (no components, or the library entry ended the export); failures
// throw.
bool WriteComponents(base::ExportContext& ctx, PlacementChannel& channel, HoleList& holes) {
    base::ExportRun& run = ctx.run;
    library::ResetLibraryParts(run);
    run.GeneratedShapeCount = 0;
    ctx.ui.SetProgress(0);
    holes.Clear();

    std::unique_ptr<design::Collection<design::Component>> components = ctx.Design().GetComponents();
    if (components->GetCount() == 0) {
        base::ShowMessage(ctx, "No components in design", "No Components", base::MsgIcon::Information);
        ctx.out.report.Line("No Components found in design");
        return false;
    }
    Designators designators;
    designators.strict = ctx.options.Strict();
    if (designators.strict) designators.ReadDesign(ctx);
    base::LineWriter& out = channel.Out(ctx);
    out.Line(".PLACEMENT");

    int16_t counter = 0;  // the system counts components in 16 bits
    double mountingOffset = 0;
    design::Component* component = nullptr;
    while (components->Next(component)) {
        if (counter == std::numeric_limits<int16_t>::max()) throw base::SectionStop("more than 32767 components");
        ++counter;
        const int32_t total = components->GetCount();  // asked again: the host may change it
        if (total <= 0) throw base::SectionStop("component count dropped to zero");
        ctx.ui.SetProgress(static_cast<float>(95.0 * counter / total));
        ctx.ui.ShowProgressStep({"Placement", "components", counter, total});
        run.CurrentComponent = component;
        if (!PlaceComponent(ctx, out, *component, holes, mountingOffset, designators)) {
            // What was written stays in the files, the held records too.
            channel.Release(ctx);
            ctx.out.CloseAll();
            run.CurrentComponent = nullptr;
            return false;
        }
    }
    out.Line(".END_PLACEMENT");
    return true;
}

}  // namespace

void WritePlacement(base::ExportContext& ctx) {
    HoleList holes;
    PlacementChannel channel(ctx);
    bool more = true;
    if (!base::CompletesOrStops([&] { more = WriteComponents(ctx, channel, holes); })) {
        base::CompletesOrStops([&] { channel.Release(ctx); });
        ctx.run.ContinueExport = false;
        ctx.ui.SetProgress(0);
        base::ShowMessage(ctx, "An error occurred  reading component information", "OLE Read Error",
                          base::MsgIcon::Information);
        return;
    }
    if (!more) return;
    // From the via walk on nothing ends the writer: each of these skips what fails.
    AddViaHoles(ctx, holes);
    WriteDrilledHoles(ctx, holes);
    if (!base::CompletesOrStops([&] { channel.Release(ctx); })) {
        ctx.run.ContinueExport = false;
        base::ShowMessage(ctx, "Error: Bad file name or Path", base::kAppTitle, base::MsgIcon::Critical);
        return;
    }
    // The completion message follows once the driver has put the files in place.
    ctx.run.CurrentComponent = nullptr;
    ctx.ui.SetProgress(0);
}

bool IsExcludedByStem(const base::ExportOptions& options, const std::string& name) {
    for (const std::string* stem : {&options.Exclusion1, &options.Exclusion2, &options.Exclusion3, &options.Exclusion4}) {
        if (stem->empty()) continue;
        if (base::StartsWithNoCase(name, *stem)) return true;
    }
    return false;
}

}  // namespace corvane::board
