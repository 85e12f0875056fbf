#include "served_design.h"

#include <objbase.h>

#include <atomic>
#include <fstream>
#include <sstream>

#include "design/snapshot_loader.h"
#include "design/win/dispatch_design.h"
#include "text/file_path.h"
#include "text/utf16.h"

namespace corvane::testing_support {

ComApartment::ComApartment() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
ComApartment::~ComApartment() { CoUninitialize(); }

ServedDesign::ServedDesign(const std::filesystem::path& snapshot, const testhost::ServerOptions& options)
    : memory_(design::LoadSnapshot(text::Utf8FromPath(snapshot))),
      dispatch_(testhost::ServeApplication(*memory_, options, &counts)) {}

ServedDesign::~ServedDesign() { dispatch_->Release(); }

std::function<std::unique_ptr<design::Application>()> ServedDesign::Attach() {
    return [this] { return design::win::WrapDispatchApplication(dispatch_); };
}

namespace {

// One command line argument, quoted as the C runtime splits them.
std::string Quote(const std::string& arg) {
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) return arg;
    std::string out = "\"";
    size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            backslashes++;
            continue;
        }
        out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, '\\');
    return out + "\"";
}

// The arguments are UTF-8; the program gets them as the system passes them, in UTF-16.
std::wstring CommandLine(const std::filesystem::path& program, const std::vector<std::string>& args) {
    std::string line = Quote(text::Utf8FromPath(program));
    for (const auto& a : args) line += " " + Quote(a);
    return text::Wide(line);
}

HANDLE KillOnCloseJob() {
    HANDLE job = CreateJobObjectA(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    return job;
}

// Starts a program inside `job`; its output streams go to the files when given.
HANDLE Start(const std::wstring& commandLine, HANDLE job, HANDLE output = nullptr, HANDLE errors = nullptr) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (output) {
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = nullptr;
        startup.hStdOutput = output;
        startup.hStdError = errors;
    }
    PROCESS_INFORMATION info{};
    std::wstring line = commandLine;
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, output != nullptr, CREATE_SUSPENDED, nullptr,
                        nullptr, &startup, &info))
        return nullptr;
    AssignProcessToJobObject(job, info.hProcess);
    ResumeThread(info.hThread);
    CloseHandle(info.hThread);
    return info.hProcess;
}

}  // namespace

HostProcess::HostProcess(const std::filesystem::path& snapshot, const std::vector<std::string>& options) {
    static std::atomic<int> serial{0};
    std::string events = "corvane-test-host-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++serial);
    readyEvent_ = CreateEventA(nullptr, TRUE, FALSE, (events + "-ready").c_str());
    stopEvent_ = CreateEventA(nullptr, TRUE, FALSE, (events + "-stop").c_str());
    job_ = KillOnCloseJob();
    std::vector<std::string> args = {text::Utf8FromPath(snapshot), "--events", events};
    args.insert(args.end(), options.begin(), options.end());
    process_ = Start(CommandLine(CORVANE_TEST_HOST_EXE, args), job_);
    if (!process_) return;
    HANDLE waitFor[] = {readyEvent_, process_};
    ready_ = WaitForMultipleObjects(2, waitFor, FALSE, 60000) == WAIT_OBJECT_0;
}

HostProcess::~HostProcess() {
    if (process_) {
        SetEvent(stopEvent_);
        // It revokes its registration and ends; if it does not, the job ends it.
        if (WaitForSingleObject(process_, 20000) != WAIT_OBJECT_0) TerminateJobObject(job_, 1);
        CloseHandle(process_);
    }
    CloseHandle(job_);
    CloseHandle(readyEvent_);
    CloseHandle(stopEvent_);
}

namespace {

// An inheritable file for a child's output stream.
HANDLE OutputFile(const std::string& name) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileA(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

// The file's text with CR LF read as LF (Wine's console output ends lines with CR LF); the file goes.
std::string TakeOutput(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    in.close();
    DeleteFileA(name.c_str());
    const std::string raw = text.str();
    std::string out;
    for (size_t i = 0; i < raw.size(); i++)
        if (!(raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')) out += raw[i];
    return out;
}

}  // namespace

ProcessResult RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                         unsigned timeoutSeconds) {
    ProcessResult result;
    static std::atomic<int> serial{0};
    std::string stem = "program-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++serial);
    HANDLE output = OutputFile(stem + ".out");
    HANDLE errors = OutputFile(stem + ".err");
    HANDLE job = KillOnCloseJob();
    HANDLE process = Start(CommandLine(program, args), job, output, errors);
    CloseHandle(output);
    CloseHandle(errors);
    if (process) {
        if (WaitForSingleObject(process, timeoutSeconds * 1000) == WAIT_OBJECT_0) {
            DWORD code = 0;
            GetExitCodeProcess(process, &code);
            result.exitCode = static_cast<int>(code);
        } else {
            TerminateJobObject(job, 1);
        }
        CloseHandle(process);
    }
    CloseHandle(job);
    result.output = TakeOutput(stem + ".out");
    result.errors = TakeOutput(stem + ".err");
    return result;
}

}  // namespace corvane::testing_support
