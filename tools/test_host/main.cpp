// corvane-test-host: the automation server of the tests. Loads a design snapshot and serves it as
// the running host, registered in the running object table under "Cadstar.Application", until it
// is told to stop.
//
//   corvane-test-host DESIGN.json --events NAME [--fail KIND:OPERATION]... [--exit-on MEMBER]
//
// NAME-ready (an event, usually made by the caller) is set once the server is registered; setting
// NAME-stop ends it. --fail makes an operation fail on every object of a kind (see fail_switch.h);
// --exit-on ends the process at the first call of a member, as a host that dies mid-export.

#include <windows.h>
#include <objbase.h>
#include <oleauto.h>

#include <cstdio>
#include <string>
#include <vector>

#include "design/snapshot_loader.h"
#include "fail_switch.h"
#include "host_server.h"
#include "text/utf16.h"

namespace {

int Fail(const char* message) {
    std::fprintf(stderr, "corvane-test-host: %s\n", message);
    return 2;
}

}  // namespace

// wmain (linked with -municode): a snapshot path outside the ANSI code page arrives whole.
int wmain(int argc, wchar_t** wideArgv) {
    using namespace corvane;
    std::vector<std::string> argv;
    for (int i = 0; i < argc; ++i) argv.push_back(text::Utf8(std::wstring_view(wideArgv[i])));
    if (argc < 2) return Fail("usage: corvane-test-host DESIGN.json --events NAME [--fail KIND:OP]... [--exit-on MEMBER]");
    std::string events;
    testhost::ServerOptions options;
    std::vector<std::string> fails;
    for (int i = 2; i + 1 < argc; i += 2) {
        std::string flag = argv[i];
        if (flag == "--events") events = argv[i + 1];
        else if (flag == "--fail") fails.push_back(argv[i + 1]);
        else if (flag == "--exit-on") options.exitOn = text::Wide(argv[i + 1]);
        else return Fail("unknown option");
    }
    std::unique_ptr<design::memory::MemApplication> app;
    try {
        app = design::LoadSnapshot(argv[1]);
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
    for (const auto& f : fails)
        if (!testhost::FailEverywhere(*app, f)) return Fail("bad --fail");

    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return Fail("COM did not start");
    if (!testhost::RegisterProgId()) return Fail("the ProgID could not be registered");
    IDispatch* served = testhost::ServeApplication(*app, options);
    DWORD cookie = 0;
    HRESULT hr = RegisterActiveObject(served, testhost::kTestHostClsid, ACTIVEOBJECT_STRONG, &cookie);
    if (FAILED(hr)) return Fail("RegisterActiveObject failed");

    // Made here when the caller has not made them (a server started by hand runs until it is killed).
    HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, (events + "-ready").c_str());
    HANDLE stop = CreateEventA(nullptr, TRUE, FALSE, (events + "-stop").c_str());
    if (!ready || !stop) return Fail("the events could not be made");
    SetEvent(ready);
    // Calls reach this single-threaded apartment as window messages: keep them flowing.
    for (;;) {
        DWORD woken = MsgWaitForMultipleObjects(1, &stop, FALSE, INFINITE, QS_ALLINPUT);
        if (woken == WAIT_OBJECT_0) break;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    RevokeActiveObject(cookie, nullptr);
    CoDisconnectObject(served, 0);
    served->Release();
    CoUninitialize();
    return 0;
}
