#include "cli/snapshot_command.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/run_state.h"
#include "cli/console_interaction.h"
#include "design/running_host.h"
#include "design/snapshot_loader.h"
#include "design/snapshot_writer.h"
#include "driver/host_connection.h"

namespace corvane::cli {

std::unique_ptr<design::Application> OpenHost(const std::string& snapshot, const CliEnvironment& env) {
    if (snapshot.empty()) return env.attachToHost ? env.attachToHost() : design::AttachToRunningHost();
    std::error_code ec;
    if (!std::filesystem::exists(snapshot, ec)) return nullptr;  // as a host that is not running
    return design::LoadSnapshot(snapshot);
}

int RunSnapshotCommand(const std::vector<std::string>& args, std::ostream&, std::ostream& err,
                       const CliEnvironment& env) {
    if (args.size() < 2 || args.size() > 3 || args[1].rfind("--", 0) == 0) {
        err << "corvane-idf: snapshot needs an output file: corvane-idf snapshot OUT.json [DESIGN.json]\n";
        return kExitUsage;
    }
    const std::string& target = args[1];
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
    // Written beside the target and renamed, so a failed write leaves no half snapshot.
    std::string partial = target + ".partial";
    {
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        file << text.str();
        file.close();
        if (!file) {
            std::error_code ec;
            std::filesystem::remove(partial, ec);
            err << "corvane-idf: cannot write " << target << '\n';
            return kExitStopped;
        }
    }
    std::error_code ec;
    std::filesystem::rename(partial, target, ec);
    if (ec) {
        std::filesystem::remove(partial, ec);
        err << "corvane-idf: cannot write " << target << '\n';
        return kExitStopped;
    }
    return kExitOk;
}

}  // namespace corvane::cli
