#pragma once
// Test helpers of the Windows tests: a design snapshot served in this process by the test
// automation server, and the test server and the command line run as processes of their own.

#include <windows.h>
#include <oaidl.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "design/memory_design.h"
#include "golden_case.h"
#include "host_server.h"

namespace corvane::testing_support {

// COM for the calling thread, for the life of the object.
struct ComApartment {
    ComApartment();
    ~ComApartment();
};

// A snapshot loaded and served in this process: the provider reads it through IDispatch calls
// with no marshalling between.
class ServedDesign {
public:
    explicit ServedDesign(const std::filesystem::path& snapshot, const testhost::ServerOptions& options = {});
    ~ServedDesign();
    design::memory::MemApplication& Memory() { return *memory_; }
    IDispatch* Dispatch() { return dispatch_; }
    // A host for the command line's attachToHost: the provider over the served object.
    std::function<std::unique_ptr<design::Application>()> Attach();
    testhost::CallCounts counts;

private:
    std::unique_ptr<design::memory::MemApplication> memory_;
    IDispatch* dispatch_ = nullptr;
};

// The test server as a process of its own, registered in the running object table. It is put in
// a job that ends it with this process, so a test that times out leaves nothing running.
class HostProcess {
public:
    HostProcess(const std::filesystem::path& snapshot, const std::vector<std::string>& options = {});
    ~HostProcess();
    bool Ready() const { return ready_; }

private:
    HANDLE job_ = nullptr;
    HANDLE process_ = nullptr;
    HANDLE readyEvent_ = nullptr;
    HANDLE stopEvent_ = nullptr;
    bool ready_ = false;
};

struct ProcessResult {
    int exitCode = -1;
    std::string output;  // standard output, CR LF read as LF
    std::string errors;  // standard error, the same
};

// Runs a program to its end (killed after timeoutSeconds) and returns its exit status and output.
ProcessResult RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                         unsigned timeoutSeconds = 300);

}  // namespace corvane::testing_support
