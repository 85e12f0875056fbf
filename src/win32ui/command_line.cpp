#include "win32ui/command_line.h"

#include <windows.h>
#include <shellapi.h>

#include "text/utf16.h"

namespace corvane::win32ui {

std::string SnapshotArgument(const wchar_t* commandLine) {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(commandLine, &argc);
    if (!argv) return std::string();
    std::string snapshot = argc > 1 ? text::Utf8(std::wstring_view(argv[1])) : std::string();
    LocalFree(argv);
    return snapshot;
}

}  // namespace corvane::win32ui
