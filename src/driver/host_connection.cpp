#include "driver/host_connection.h"

#include <cmath>

#include "base/export_options.h"
#include "base/number_format.h"
#include "base/section_stop.h"

namespace corvane::driver {

namespace {

bool DigitAt(const std::string& text, size_t index, int16_t& value) {
    if (index >= text.size() || text[index] < '0' || text[index] > '9') return false;
    value = static_cast<int16_t>(text[index] - '0');
    return true;
}

// The release number: the text from the fifth character on, as a 16-bit integer; 0 when it is
// missing, no number or too large.
int16_t ReleaseNumber(const std::string& version) {
    if (version.size() < 5) return 0;
    double value = 0;
    if (!base::GeneralRead(std::string_view(version).substr(4), '.', value)) return 0;
    int16_t release = 0;
    // A number too large for 16 bits counts as no release number.
    base::CompletesOrStops([&] { release = base::RoundToInt16(value); });
    return release;
}

}  // namespace

bool SplitDesignPath(const std::string& path, std::string& directory, std::string& fileName) {
    // A snapshot made on Windows names its design with "\", one made here with "/".
    size_t pos = path.find_last_of("\\/");
    if (pos == std::string::npos) return false;
    directory = path.substr(0, pos + 1);
    fileName = path.substr(pos + 1);
    return true;
}

void ConnectToHost(design::HostConnection& host, design::Application* runningHost, base::UserInteraction& ui,
                   bool allSheets) {
    host.HostConnected = false;
    int16_t major = 0, minor = 0;
    try {
        if (!runningHost) throw design::HostError("no running host");
        host.HostApplication = runningHost;
        host.HostVersion = runningHost->GetCadstarVersion();
        if (!DigitAt(host.HostVersion, 0, major) || !DigitAt(host.HostVersion, 2, minor))
            throw design::HostError("version text cannot be read");
    } catch (const design::HostError&) {
        ui.MessageBox("The Cadstar OLE Server could not be found\rPlease check that Cadstar 3.0.1 or later is running",
                      "Cadstar OLE Server Not Found", base::MsgIcon::Information, base::MsgButtons::Ok);
        return;
    }
    int16_t release = ReleaseNumber(host.HostVersion);
    bool accepted = major > 3 || (major == 3 && minor > 0) || (major == 3 && minor == 0 && release >= 1);
    if (!accepted) {
        std::string shown = host.HostVersion;
        try {
            shown = runningHost->GetCadstarVersion();
        } catch (const design::HostError&) {
            // the text already read stands in for it
        }
        ui.MessageBox("This program requires Cadstar for Windows Version 3.0.1 or later\r"
                      "You are currently running Version " + shown + "    Please contact\r"
                      "your distributor to obtain an updated version of Cadstar for Windows",
                      base::kAppTitle, base::MsgIcon::None, base::MsgButtons::Ok);
        return;
    }
    host.HostConnected = true;
    try {
        host.CurrentDesign = runningHost->GetCurrentDesign();
        std::string name = host.CurrentDesign->Name();
        if (!name.empty()) SplitDesignPath(name, host.DesignDirectory, host.DesignFileName);
        if (allSheets) host.CurrentDesign->AllSheets(true);
    } catch (const design::HostError&) {
        // From here on a failure is silent: the window asks the design's type next.
    }
}

}  // namespace corvane::driver
