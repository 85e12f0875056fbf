// The running host on Windows: its automation server in the running object table.

#include <windows.h>
#include <objbase.h>
#include <oleauto.h>

#include "design/running_host.h"
#include "design/win/dispatch_design.h"

namespace corvane::design {

std::unique_ptr<Application> AttachToRunningHost() {
    // A single-threaded apartment, as the host's clients usually have; a caller that set up COM
    // already keeps what it chose.
    HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (FAILED(init) && init != RPC_E_CHANGED_MODE) return nullptr;
    CLSID clsid;
    if (FAILED(CLSIDFromProgID(L"Cadstar.Application", &clsid))) return nullptr;
    IUnknown* unknown = nullptr;
    // Attach to the instance that runs; never start one.
    if (FAILED(GetActiveObject(clsid, nullptr, &unknown)) || !unknown) return nullptr;
    IDispatch* dispatch = nullptr;
    HRESULT hr = unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
    unknown->Release();
    if (FAILED(hr) || !dispatch) return nullptr;
    auto app = win::WrapDispatchApplication(dispatch);
    dispatch->Release();
    return app;
}

}  // namespace corvane::design
