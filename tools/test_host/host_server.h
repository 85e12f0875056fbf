#pragma once
// A stand-in for the host's automation server, for tests: serves any design behind the host's
// object model (design_model.h) through hand-written IDispatch objects, by the host's names
// (case-insensitive), with the usual automation error codes. No type library, no generated code.

#include <windows.h>
#include <oaidl.h>

#include <map>
#include <string>

#include "design/design_model.h"

namespace corvane::testhost {

// The class the test server registers in the running object table, and its ProgID.
extern const CLSID kTestHostClsid;
inline constexpr const wchar_t* kProgId = L"Cadstar.Application";

// Makes the ProgID name the test server's class, machine-wide (Wine does not merge the user's
// classes into HKEY_CLASSES_ROOT). Returns false when the registry refuses.
bool RegisterProgId();

struct ServerOptions {
    std::wstring exitOn;  // a member name: the process exits when it is first called; empty: never
    bool nextWithoutItem = false;  // a broken host: Next answers true but writes no item
};

// What the server was asked, by member name and in all.
struct CallCounts {
    std::map<std::wstring, unsigned long long> byName;
    unsigned long long total = 0;
};

// The application object over `design`, with one reference for the caller. The design must
// outlive every object handed out. Calls are counted into `counts` when given.
IDispatch* ServeApplication(design::Application& design, const ServerOptions& options = {},
                            CallCounts* counts = nullptr);

}  // namespace corvane::testhost
