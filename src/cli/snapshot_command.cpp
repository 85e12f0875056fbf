#include "cli/snapshot_command.h"

#include <filesystem>
#include <sstream>

#include "base/file_output.h"
#include "base/run_state.h"
#include "cli/console_interaction.h"
#include "design/running_host.h"
#include "design/snapshot_loader.h"
#include "design/snapshot_writer.h"
#include "driver/host_connection.h"
#include "text/file_path.h"

namespace corvane::cli {

std::unique_ptr<design::Application> OpenHost(const std::string& snapshot, const CliEnvironment& env) {
    if (snapshot.empty()) return env.attachToHost ? env.attachToHost() : design::AttachToRunningHost();
    // Only a snapshot that is not there is a host that is not running; one that is there but
    // cannot be examined or read goes to the loader, which names the file and the reason.
    std::error_code ec;
    if (std::filesystem::status(text::PathFromUtf8(snapshot), ec).type() == std::filesystem::file_type::not_found)
        return nullptr;
    return design::LoadSnapshot(snapshot);
}

int RunSnapshotCommand(const std::vector<std::string>& args, std::ostream&, std::ostream& err,
                       const CliEnvironment& env) {
    if (args.size() < 2 || args.size() > 3 || args[1].rfind("--", 0) == 0) {
        err << "corvane-idf: snapshot needs an output file: corvane-idf snapshot OUT.json [DESIGN.json]\n";
        return kExitUsage;
    }
    const std::string& target = args[1];
    // The snapshot read is never the one written: the writer drops what it does not know.
    if (args.size() == 3 && base::SameFile(target, args[2])) {
        err << "corvane-idf: " << target << " is the same file as the snapshot read, " << args[2]
            << "; nothing was written\n";
        return kExitUsage;
    }
    std::unique_ptr<design::Application> app;
    try {
        app = OpenHost(args.size() == 3 ? args[2] : std::string(), env);
    } catch (const design::SnapshotError& e) {
        err << "corvane-idf: " << e.what() << '\n';
        return kExitNoDesign;
    }
    ConsoleInteraction ui(err, true, false);
    design::HostConnection host;
    driver::ConnectToHost(host, app.get(), ui);
    if (!host.HostConnected) return kExitNoDesign;

    std::ostringstream text;
    try {
        design::WriteSnapshot(*app, text);
    } catch (const std::exception& e) {
        err << "corvane-idf: the design could not be read from the host: " << e.what() << '\n';
        return kExitStopped;
    }
    int error = 0;
    if (!base::WriteWholeFile(target, text.str(), error)) {
        err << "corvane-idf: cannot write " << target << ": " << base::SystemReason(error) << '\n';
        return kExitStopped;
    }
    return kExitOk;
}

}  // namespace corvane::cli
