#pragma once
// What every section writer of an export works with: the shared records, the three output
// channels and the two seams to the outside (user interaction, regional settings and clock).

#include <string>
#include <vector>

#include "base/export_options.h"
#include "base/line_writer.h"
#include "base/regional.h"
#include "base/run_state.h"
#include "base/user_interaction.h"

namespace corvane::base {

struct ExportContext {
    ExportOptions& options;
    ExportRun& run;
    HostConnection& host;
    OutputFileNames& files;
    OutputChannels& out;
    UserInteraction& ui;
    const Regional& regional;

    // Report lines raised before the report file is open (the board name is checked while the
    // board header is written); the report's opening lines are followed by them.
    std::vector<std::string> heldReportLines;

    // The file the design was read from (a snapshot), when there is one: no output may be it.
    std::string designFile = {};

    char Separator() const { return regional.DecimalSeparator(); }
    // The open design; a host without one is a host failure.
    design::Design& Design() const {
        if (host.CurrentDesign == nullptr) throw design::HostError("no design is open");
        return *host.CurrentDesign;
    }
};

// Shows a message box with an OK button.
inline void ShowMessage(ExportContext& ctx, const std::string& text, const std::string& title,
                        MsgIcon icon) {
    ctx.ui.MessageBox(text, title, icon, MsgButtons::Ok);
}

}  // namespace corvane::base
