#include "driver/output_commit.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/export_context.h"

namespace corvane::driver {

using namespace base;

namespace {

// The run's outputs that have a file, in channel order.
std::vector<RunOutput> Files(ExportContext& ctx) {
    std::vector<RunOutput> outputs = ctx.out.Outputs();
    std::erase_if(outputs, [](const RunOutput& o) { return !o.channel->HasFile(); });
    return outputs;
}

// The same in the order in which they are put in place: by role, the board last.
std::vector<RunOutput> FilesInPlaceOrder(ExportContext& ctx) {
    std::vector<RunOutput> outputs = Files(ctx);
    std::stable_sort(outputs.begin(), outputs.end(),
                     [](const RunOutput& a, const RunOutput& b) { return a.role < b.role; });
    return outputs;
}

std::string Joined(const std::vector<std::string>& names) {
    if (names.empty()) return "none";
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

// Keeps each output's file as NAME.partial; kept receives the names kept under, lost a line for
// each that could not be kept.
void KeepEach(const std::vector<RunOutput>& outputs, std::vector<std::string>& kept, std::vector<std::string>& lost) {
    for (const RunOutput& o : outputs) {
        std::string keptAs;
        int error = 0;
        if (!o.channel->KeepPartial(keptAs, error))
            lost.push_back(PartialName(o.channel->Name()) + " could not be kept: " + SystemReason(error));
        else if (!keptAs.empty())
            kept.push_back(keptAs);
    }
}

}  // namespace

bool PutOutputsInPlace(ExportContext& ctx) {
    const std::vector<RunOutput> outputs = FilesInPlaceOrder(ctx);
    std::vector<std::string> replaced;
    for (size_t i = 0; i < outputs.size(); ++i) {
        LineWriter& channel = *outputs[i].channel;
        int error = 0;
        if (channel.Replace(error)) {
            replaced.push_back(channel.Name());
            continue;
        }
        const std::vector<RunOutput> rest(outputs.begin() + static_cast<std::ptrdiff_t>(i), outputs.end());
        std::vector<std::string> notReplaced, kept, lost;
        for (const RunOutput& o : rest) notReplaced.push_back(o.channel->Name());
        KeepEach(rest, kept, lost);
        std::string text = channel.Name() + " could not be replaced: " + SystemReason(error) +
                           "\rReplaced: " + Joined(replaced) + "\rNot replaced: " + Joined(notReplaced);
        if (!kept.empty()) text += "\rWhat was written for them is kept as: " + Joined(kept);
        for (const std::string& line : lost) text += "\r" + line;
        ShowMessage(ctx, text, kWriteErrorTitle, MsgIcon::Critical);
        return false;
    }
    return true;
}

void KeepWhatWasWritten(ExportContext& ctx) {
    std::vector<std::string> kept, lost;
    KeepEach(Files(ctx), kept, lost);
    if (kept.empty() && lost.empty()) return;
    std::string text = "Nothing was replaced.";
    if (!kept.empty()) {
        text += " What the export wrote is kept as:";
        for (const std::string& name : kept) text += "\r" + name;
    }
    for (const std::string& line : lost) text += "\r" + line;
    ShowMessage(ctx, text, kAppTitle, MsgIcon::Information);
}

void DropOutputs(ExportContext& ctx) {
    for (const RunOutput& o : Files(ctx)) o.channel->Discard();
}

}  // namespace corvane::driver
