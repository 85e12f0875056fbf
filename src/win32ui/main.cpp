// corvane-idf-gui.exe [DESIGN.json]
// Attaches to the running design system at start-up; a design snapshot given as the argument plays
// the host instead.

#include <windows.h>
#include <objbase.h>

#include <filesystem>
#include <memory>
#include <string>

#include "design/running_host.h"
#include "win32ui/command_line.h"
#include "win32ui/export_window.h"
#include "win32ui/win32_text.h"

using corvane::win32ui::Utf8;

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    corvane::win32ui::WindowEnvironment env;
    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    env.programDirectory = Utf8(std::filesystem::path(exe).parent_path().wstring());
    env.snapshotPath = corvane::win32ui::SnapshotArgument(GetCommandLineW());

    // Attached before the window opens: the window's start-up checks the host's version and reads
    // the open design through it.
    std::unique_ptr<corvane::design::Application> host;
    if (env.snapshotPath.empty()) host = corvane::design::AttachToRunningHost();
    env.runningHost = host.get();

    int status = 0;
    {
        corvane::win32ui::ExportIdfWindow window(env);
        window.Load();
        MSG msg;
        while (!window.Ended() && GetMessageW(&msg, nullptr, 0, 0) > 0) {
            if (window.PreTranslate(msg)) continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    host.reset();
    CoUninitialize();
    return status;
}
