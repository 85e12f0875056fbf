#include "library/name_rules.h"

#include <cstdint>

#include "base/export_context.h"
#include "base/number_format.h"
#include "base/section_stop.h"

namespace corvane::library {

namespace {

bool HasSpace(const std::string& name) { return name.find(' ') != std::string::npos; }

std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

// Shows the space message for a name that may neither be changed nor quoted and stops the export.
void StopForSpaces(base::ExportContext& ctx, const std::string& title, const std::string& what,
                   const std::string& name) {
    base::ShowMessage(ctx,
                      what + " " + name + " includes spaces which are not allowed in IDF format\r" +
                         "Please try again with either the 'Replace Spaces with underscores' or 'Wrap names in "
                         "quote marks' options enabled",
                     title, base::MsgIcon::Information);
    ctx.run.ContinueExport = false;
}

// Steps 2 and 5 of the preparation: spaces are either stopped at, replaced, or left for the
// quote marks to protect. Returns false when the export was stopped.
bool HandleSpaces(base::ExportContext& ctx, std::string& name, const std::string& title, const std::string& what) {
    if (!HasSpace(name)) return true;
    const base::ExportOptions& o = ctx.options;
    if (o.chkReplaceSpaces != 1 && o.chkWrapNames != 1) {
        StopForSpaces(ctx, title, what, name);
        return false;
    }
    if (o.chkReplaceSpaces == 1) name = base::ReplaceSpaces(std::move(name));
    return true;
}

}  // namespace

bool PrepareNames(base::ExportContext& ctx, std::string& partName, std::string& refName, const std::string& altName,
                  design::Component& component, std::string& libraryKey) {
    base::ExportOptions& o = ctx.options;
    base::ExportRun& r = ctx.run;

    // 1. A component without a part name gets one of its own, so it also gets its own entry.
    if (partName.empty()) {
        if (r.NoPartCount == INT16_MAX) throw base::SectionStop("too many components without a part name");
        r.NoPartCount = static_cast<int16_t>(r.NoPartCount + 1);
        partName = "NO_PART_";
        partName += std::to_string(r.NoPartCount);
    } else if (o.chkReplaceNames == 1) {
        std::string number = component.GetPart()->GetNumber();
        base::CleanName(number);
        if (!number.empty()) partName = number;
    }

    // 2, 3. Part name spaces and quoting.
    if (!HandleSpaces(ctx, partName, "Space found in Part Name", "Part Name")) return false;
    if (o.chkWrapNames == 1) partName = Quoted(partName);

    // 4. The package name: the footprint with its alternate joined on.
    if (o.IDFCompSeparator.empty()) o.IDFCompSeparator.assign(1, '&');
    if (!altName.empty()) {
        if (o.IDFCompSeparator == "(") refName = refName + "(" + altName + ")";
        else refName = refName + o.IDFCompSeparator + altName;
    }

    // 5, 6. Package name spaces and quoting.
    if (!HandleSpaces(ctx, refName, "Space found in Component Name", "Component Name")) return false;
    if (o.chkWrapNames == 1) refName = Quoted(refName);

    // 7. The key by which a part type already written is recognised.
    libraryKey = partName + refName;
    return true;
}

}  // namespace corvane::library
