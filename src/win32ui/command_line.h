#pragma once
// The window's command line: corvane-idf-gui.exe [DESIGN.json].

#include <string>

namespace corvane::win32ui {

// The snapshot a command line names (as GetCommandLineW gives it, the program first), in UTF-8;
// empty when it names none. Read wide: the narrow arguments come in the ANSI code page, which
// turns most names into "?".
std::string SnapshotArgument(const wchar_t* commandLine);

}  // namespace corvane::win32ui
